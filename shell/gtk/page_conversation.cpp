// The host's side of the page's questions (shell/CONTRACT.md, service 10): one script message
// handler, qlHost, whose messages are answered at once, and the events the host sends the page.
#include <cmath>
#include <string>

#include "host_parts.h"

namespace ql::host {

namespace {

// Yields an empty string when the message is not an object or the member is missing or not a
// string, so a message without "request" falls through to "unknown request" and one without "file"
// reopens nothing.
std::string stringMember(JSCValue* message, const char* name) {
  if (!jsc_value_is_object(message)) return {};
  g_autoptr(JSCValue) member = jsc_value_object_get_property(message, name);
  if (!jsc_value_is_string(member)) return {};
  g_autofree char* text = jsc_value_to_string(member);
  // The std::string copy is made on return, before g_autofree releases the JavaScriptCore text.
  return text;
}

// A number member, or NaN when absent or not a number.
double numberMember(JSCValue* message, const char* name) {
  if (!jsc_value_is_object(message)) return NAN;
  g_autoptr(JSCValue) member = jsc_value_object_get_property(message, name);
  return jsc_value_is_number(member) ? jsc_value_to_double(member) : NAN;
}

// A missing or non-boolean member counts as false, so a "fullscreen" request without "on" asks to
// leave fullscreen.
bool booleanMember(JSCValue* message, const char* name) {
  if (!jsc_value_is_object(message)) return false;
  g_autoptr(JSCValue) member = jsc_value_object_get_property(message, name);
  return jsc_value_is_boolean(member) && jsc_value_to_boolean(member);
}

// Returns a new array of {name, file} records in lastChosenFiles order, empty when nothing was
// chosen; the caller owns it, and messageReceived's g_autoptr releases it after replying.
JSCValue* chosenFilesValue(JSCContext* context) {
  const std::vector<ChosenFile>& chosen = lastChosenFiles();
  JSCValue* list = jsc_value_new_array(context, G_TYPE_NONE);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    g_autoptr(JSCValue) record = jsc_value_new_object(context, nullptr, nullptr);
    g_autoptr(JSCValue) name = jsc_value_new_string(context, chosen[i].name.c_str());
    g_autoptr(JSCValue) file = jsc_value_new_string(context, chosen[i].file.c_str());
    jsc_value_object_set_property(record, "name", name);
    jsc_value_object_set_property(record, "file", file);
    jsc_value_object_set_property_at_index(list, static_cast<guint>(i), record);
  }
  return list;
}

// Opens a remembered file again through the hand-over, as if named on the command line.
const char* reopen(WebKitWebView* view, const std::string& id) {
  // An empty id gives "unknown" without consulting rememberedFile.
  g_autoptr(GFile) file = id.empty() ? nullptr : rememberedFile(id);
  if (file == nullptr) return "unknown";
  // Only the file type is queried: a file that can no longer be queried, or a directory, answers
  // "missing" rather than being handed over.
  g_autoptr(GFileInfo) info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  if (info == nullptr || g_file_info_get_file_type(info) != G_FILE_TYPE_REGULAR) return "missing";
  GFile* files[] = {file};
  handFilesToPage(view, files, 1);
  return "opened";
}

// Every request answers its reply exactly once: most branches fall through to the shared reply at
// the end, while the "open-external" and "print-pages" branches pass the reply on and return early
// so that it is not answered twice here.
gboolean messageReceived(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  JSCContext* context = jsc_value_get_context(message);
  const std::string request = stringMember(message, "request");
  g_autoptr(JSCValue) answer = nullptr;
  if (request == "reveal") {
    answer = jsc_value_new_boolean(context, revealDownload(stringMember(message, "download")));
  } else if (request == "reopen") {
    answer = jsc_value_new_string(context, reopen(view, stringMember(message, "file")));
  } else if (request == "forget") {
    forgetFile(stringMember(message, "file"));
    answer = jsc_value_new_boolean(context, TRUE);
  } else if (request == "chosen-files") {
    answer = chosenFilesValue(context);
  } else if (request == "open-external") {
    openExternalLink(view, stringMember(message, "url"), reply, context);  // answers once the desktop has
    return TRUE;
  } else if (request == "fullscreen") {
    answer = jsc_value_new_boolean(context, setWindowFullscreen(view, booleanMember(message, "on")));
  } else if (request == "page-setup") {
    answer = jsc_value_new_boolean(
        context, setNextPrintPage(view, numberMember(message, "width_mm"), numberMember(message, "height_mm")));
  } else if (request == "print-pages") {
    printPages(view, message, reply);  // answers once the print is over
    return TRUE;
  } else if (request == "print-cancel") {
    answer = jsc_value_new_boolean(context, cancelPagePrint(view));
  } else {
    // A request the host does not know, or a message with no string "request", rejects the page's
    // promise instead of returning a value.
    webkit_script_message_reply_return_error_message(reply, "unknown request");
    return TRUE;
  }
  webkit_script_message_reply_return_value(reply, answer);
  return TRUE;
}

// Completion of tellPage's dispatch; the script's result is discarded, and only a failure is
// logged.
void told(GObject* source, GAsyncResult* result, gpointer) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) g_warning("telling the page failed: %s", error->message);  // a bug, never the user
}

}  // namespace

// The handler name and the signal detail must both be qlHost; the view is passed as user data so
// each request can act on it.
void installPageConversation(WebKitWebView* view) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "qlHost", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::qlHost", G_CALLBACK(messageReceived), view);
}

// The event name and detail reach the script as its parameters name and detail; the detail
// GVariant becomes the CustomEvent's detail object, so a vardict with key "x" arrives as
// event.detail.x.
void tellPage(WebKitWebView* view, const char* event, GVariant* detail) {
  static const char kDispatch[] = "window.dispatchEvent(new CustomEvent(name, { detail }));";
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string(event));
  g_variant_builder_add(&arguments, "{sv}", "detail", detail);
  // Fire and forget: there is no cancellable, and the callback only reports failures.
  webkit_web_view_call_async_javascript_function(view, kDispatch, -1, g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, told, nullptr);
}

}  // namespace ql::host
