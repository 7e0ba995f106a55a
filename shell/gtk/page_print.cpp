// Printing a document page by page in the host: the page names each page's paper, the host runs
// GTK's print operation (its dialog, then the pages) and, for each page it draws, asks the page for
// that one page's picture at the printer's resolution. One page is in flight at a time, so neither
// process holds more than one page's picture, however long the document. Everything the page
// sends is checked; a page that fails or answers garbage ends the print with an alert.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <glib/gstdio.h>

#include "host_parts.h"
#include "page_print.h"

namespace ql::host {

namespace {

constexpr char kStateKey[] = "ql-page-print";

enum class Outcome { Printed, Cancelled, Failed };

struct PagePrint {
  WebKitWebView* view = nullptr;  // a reference, released with the print
  GtkWindow* window = nullptr;
  GtkPrintOperation* operation = nullptr;  // owned
  WebKitScriptMessageReply* reply = nullptr;  // answered once the print is over
  JSCContext* context = nullptr;
  std::vector<PaperMm> pages;
  // The page asked for now, while its picture is on its way.
  GCancellable* inFlight = nullptr;
  GtkPrintContext* pageContext = nullptr;
  int pageNumber = -1;
  PixelSize asked{};
  bool cancelRequested = false;
  std::string failure;  // set once a page failed: the alert's text
  bool answered = false;
  bool over = false;
#ifdef QL_TEST_HOOKS
  std::string report;  // "<path> <file|printer>" for the test's "printed" line
#endif
};

struct HostState {
  GtkWindow* window;
  PagePrint* running = nullptr;
};

HostState* stateOf(WebKitWebView* view) { return static_cast<HostState*>(g_object_get_data(G_OBJECT(view), kStateKey)); }

void freePrint(PagePrint* print) {
  g_object_set_data(G_OBJECT(print->operation), kStateKey, nullptr);  // an answer still on its way finds no print
  g_clear_object(&print->operation);
  g_clear_object(&print->context);
  g_clear_object(&print->view);
  if (print->reply != nullptr) webkit_script_message_reply_unref(print->reply);
  delete print;
}

void answer(PagePrint* print, const char* text) {
  if (print->answered) return;
  print->answered = true;
  g_autoptr(JSCValue) value = jsc_value_new_string(print->context, text);
  webkit_script_message_reply_return_value(print->reply, value);
}

// The print is over: the page hears how, a failed page is told in an alert, and the operation is
// let go once GTK is done with it.
void onDone(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer data) {
  auto* print = static_cast<PagePrint*>(data);
  if (print->over) return;
  print->over = true;
  Outcome outcome = result == GTK_PRINT_OPERATION_RESULT_APPLY ? Outcome::Printed : Outcome::Cancelled;
  if (!print->failure.empty() || result == GTK_PRINT_OPERATION_RESULT_ERROR) outcome = Outcome::Failed;
  if (outcome == Outcome::Printed && print->cancelRequested) outcome = Outcome::Cancelled;
  answer(print, outcome == Outcome::Printed ? "printed" : outcome == Outcome::Cancelled ? "cancelled" : "failed");
  if (outcome == Outcome::Failed) {
    std::string message = print->failure;
    if (message.empty()) {
      g_autoptr(GError) error = nullptr;
      gtk_print_operation_get_error(operation, &error);
      message = std::string("无法打印：") + (error != nullptr ? error->message : "打印未能完成。");
    }
    showMessagePanel(print->window, message.c_str());
  }
  if (HostState* state = stateOf(print->view); state != nullptr && state->running == print) state->running = nullptr;
#ifdef QL_TEST_HOOKS
  // "printed <path> <file|printer> <finished|failed|cancelled>": the file is complete by now.
  if (!print->report.empty()) {
    // As with a printer's spool file, a print that did not finish leaves nothing behind.
    if (outcome != Outcome::Printed) g_remove(print->report.substr(0, print->report.rfind(' ')).c_str());
    const char* how = outcome == Outcome::Printed ? "finished" : outcome == Outcome::Cancelled ? "cancelled" : "failed";
    std::printf("printed %s %s\n", print->report.c_str(), how);
    std::fflush(stdout);
  }
#endif
  // GTK still holds the operation while it emits this signal: let go afterwards.
  g_idle_add_once([](gpointer data) { freePrint(static_cast<PagePrint*>(data)); }, print);
}

void onRequestPageSetup(GtkPrintOperation*, GtkPrintContext*, int pageNumber, GtkPageSetup* setup, gpointer data) {
  auto* print = static_cast<PagePrint*>(data);
  if (pageNumber < 0 || static_cast<std::size_t>(pageNumber) >= print->pages.size()) return;
  const PaperMm paper = print->pages[static_cast<std::size_t>(pageNumber)];
  g_autoptr(GtkPageSetup) own = pageSetupFor(paper.width, paper.height);
  gtk_page_setup_set_paper_size(setup, gtk_page_setup_get_paper_size(own));
  gtk_page_setup_set_orientation(setup, gtk_page_setup_get_orientation(own));
  for (auto set : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin, gtk_page_setup_set_left_margin,
                   gtk_page_setup_set_right_margin})
    set(setup, 0, GTK_UNIT_MM);
}

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* rest = static_cast<std::span<const std::uint8_t>*>(closure);
  if (rest->size() < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(rest->begin(), length, data);
  *rest = rest->subspan(length);
  return CAIRO_STATUS_SUCCESS;
}

// The page's answer drawn over the whole sheet; false when it is not the picture asked for.
bool paintAnswer(PagePrint* print, JSCValue* value) {
  if (value == nullptr || !jsc_value_is_string(value)) return false;
  g_autoptr(GBytes) text = jsc_value_to_string_as_bytes(value);
  gsize length = 0;
  const auto* chars = static_cast<const char*>(g_bytes_get_data(text, &length));
  if (length == 0 || length > kLongestPictureAnswer) return false;
  const std::optional<std::vector<std::uint8_t>> png = decodeBase64({chars, length});
  if (!png || pngSize(*png) != print->asked) return false;
  std::span<const std::uint8_t> rest(*png);
  cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(readBytes, &rest);
  const bool readable = cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS &&
                        cairo_image_surface_get_width(picture) == print->asked.width &&
                        cairo_image_surface_get_height(picture) == print->asked.height;
  if (readable) {
    cairo_t* cr = gtk_print_context_get_cairo_context(print->pageContext);
    cairo_save(cr);
    cairo_scale(cr, gtk_print_context_get_width(print->pageContext) / print->asked.width,
                gtk_print_context_get_height(print->pageContext) / print->asked.height);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(picture);
  return readable;
}

void pageAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* operation = static_cast<GtkPrintOperation*>(data);  // a reference, held while the page was asked
  auto* print = static_cast<PagePrint*>(g_object_get_data(G_OBJECT(operation), kStateKey));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (print == nullptr) {
    g_object_unref(operation);
    return;
  }
  const bool pageCancelled = value != nullptr && jsc_value_is_string(value) && [&] {
    g_autofree char* text = jsc_value_to_string(value);
    return g_strcmp0(text, "cancelled") == 0;
  }();
  if (pageCancelled) print->cancelRequested = true;
  if (!print->cancelRequested && !paintAnswer(print, value)) {
    print->failure = "无法打印：第 " + std::to_string(print->pageNumber + 1) + " 页未能绘制，打印已停止。";
  }
  g_clear_object(&print->inFlight);
  g_clear_object(&print->pageContext);
  gtk_print_operation_draw_page_finish(operation);
  if (print->cancelRequested || !print->failure.empty()) gtk_print_operation_cancel(operation);
  g_object_unref(operation);
}

// Asks the page for this page's picture; the page is finished when the answer comes.
void onDrawPage(GtkPrintOperation* operation, GtkPrintContext* context, int pageNumber, gpointer data) {
  auto* print = static_cast<PagePrint*>(data);
  if (print->cancelRequested || !print->failure.empty() || pageNumber < 0 ||
      static_cast<std::size_t>(pageNumber) >= print->pages.size()) {
    gtk_print_operation_cancel(operation);
    return;
  }
  gtk_print_operation_set_defer_drawing(operation);
  print->pageNumber = pageNumber;
  print->pageContext = GTK_PRINT_CONTEXT(g_object_ref(context));
  print->asked = picturePixels(print->pages[static_cast<std::size_t>(pageNumber)], gtk_print_context_get_dpi_x(context));
  print->inFlight = g_cancellable_new();
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "index", g_variant_new_int32(pageNumber));
  g_variant_builder_add(&arguments, "{sv}", "width", g_variant_new_int32(print->asked.width));
  g_variant_builder_add(&arguments, "{sv}", "height", g_variant_new_int32(print->asked.height));
  webkit_web_view_call_async_javascript_function(
      print->view, "return await window.qlPrintPage(index, width, height);", -1, g_variant_builder_end(&arguments),
      nullptr, nullptr, print->inFlight, pageAnswered, g_object_ref(operation));
}

// The pages member: a list of {width_mm, height_mm}, each side on a paper the host prints.
bool readPages(JSCValue* message, std::vector<PaperMm>& pages) {
  if (!jsc_value_is_object(message)) return false;
  g_autoptr(JSCValue) list = jsc_value_object_get_property(message, "pages");
  if (!jsc_value_is_array(list)) return false;
  g_autoptr(JSCValue) count = jsc_value_object_get_property(list, "length");
  const double n = jsc_value_is_number(count) ? jsc_value_to_double(count) : 0;
  if (!(n >= 1 && n <= static_cast<double>(kMostPrintedPages))) return false;
  for (guint i = 0; i < static_cast<guint>(n); ++i) {
    g_autoptr(JSCValue) page = jsc_value_object_get_property_at_index(list, i);
    if (!jsc_value_is_object(page)) return false;
    g_autoptr(JSCValue) width = jsc_value_object_get_property(page, "width_mm");
    g_autoptr(JSCValue) height = jsc_value_object_get_property(page, "height_mm");
    if (!jsc_value_is_number(width) || !jsc_value_is_number(height)) return false;
    const PaperMm paper{jsc_value_to_double(width), jsc_value_to_double(height)};
    if (!paperSideFits(paper.width) || !paperSideFits(paper.height)) return false;
    pages.push_back(paper);
  }
  return true;
}

std::string stringMember(JSCValue* message, const char* name) {
  g_autoptr(JSCValue) member = jsc_value_object_get_property(message, name);
  if (!jsc_value_is_string(member)) return {};
  g_autofree char* text = jsc_value_to_string(member);
  return text;
}

}  // namespace

void installPagePrint(WebKitWebView* view, GtkWindow* window) {
  auto* state = g_new0(HostState, 1);
  state->window = window;
  g_object_set_data_full(G_OBJECT(view), kStateKey, state, g_free);
}

void printPages(WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply) {
  JSCContext* context = jsc_value_get_context(message);
  HostState* state = stateOf(view);
  std::vector<PaperMm> pages;
  if (state == nullptr || state->running != nullptr || !readPages(message, pages)) {
    g_autoptr(JSCValue) refused = jsc_value_new_string(context, state != nullptr && state->running ? "busy" : "refused");
    webkit_script_message_reply_return_value(reply, refused);
    return;
  }
  g_autoptr(JSCValue) toFileMember = jsc_value_object_get_property(message, "to_file");
  const bool asked = jsc_value_is_boolean(toFileMember) && jsc_value_to_boolean(toFileMember);
  const bool toFile = takeNextToFile(view) || asked;  // both taken, so neither lingers for a later print
  const std::string title = stringMember(message, "title");

  auto* print = new PagePrint;
  print->view = WEBKIT_WEB_VIEW(g_object_ref(view));
  print->window = state->window;
  print->reply = webkit_script_message_reply_ref(reply);
  print->context = JSC_CONTEXT(g_object_ref(context));
  print->pages = std::move(pages);
  print->operation = gtk_print_operation_new();
  state->running = print;

  GtkPrintOperation* operation = print->operation;
  g_object_set_data(G_OBJECT(operation), kStateKey, print);
  gtk_print_operation_set_n_pages(operation, static_cast<int>(print->pages.size()));
  gtk_print_operation_set_use_full_page(operation, TRUE);
  gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
  gtk_print_operation_set_allow_async(operation, TRUE);
  gtk_print_operation_set_embed_page_setup(operation, FALSE);
  if (!title.empty()) gtk_print_operation_set_job_name(operation, title.c_str());
  const PaperMm first = print->pages.front();
  g_autoptr(GtkPageSetup) setup = pageSetupFor(first.width, first.height);
  gtk_print_operation_set_default_page_setup(operation, setup);
  g_signal_connect(operation, "request-page-setup", G_CALLBACK(onRequestPageSetup), print);
  g_signal_connect(operation, "draw-page", G_CALLBACK(onDrawPage), print);
  g_signal_connect(operation, "done", G_CALLBACK(onDone), print);

  GtkPrintOperationAction action = GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG;
#ifdef QL_TEST_HOOKS
  // The test host writes the PDF itself, without a dialog (GTK's search for a printer by name
  // does not end under the test's display).
  if (const std::string path = testPrintPath(); !path.empty()) {
    gtk_print_operation_set_export_filename(operation, path.c_str());
    print->report = path + (toFile ? " file" : " printer");
    action = GTK_PRINT_OPERATION_ACTION_EXPORT;
  }
#endif
  if (action == GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG && toFile) {
    g_autoptr(GtkPrintSettings) settings = fileOutputSettings(title.c_str());
    gtk_print_operation_set_print_settings(operation, settings);
  }
  g_autoptr(GError) error = nullptr;
  // Returns at once: the dialog, then the pages, run while the window stays usable; "done" ends it.
  const GtkPrintOperationResult result = gtk_print_operation_run(operation, action, state->window, &error);
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR && !print->answered) {
    print->failure = std::string("无法打印：") + (error != nullptr ? error->message : "打印未能开始。");
    onDone(operation, result, print);
  }
}

bool cancelPagePrint(WebKitWebView* view) {
  HostState* state = stateOf(view);
  PagePrint* print = state != nullptr ? state->running : nullptr;
  if (print == nullptr) return false;
  print->cancelRequested = true;
  // A page on its way is finished first (GTK must not end the print while it waits for it).
  if (print->inFlight != nullptr) g_cancellable_cancel(print->inFlight);
  else gtk_print_operation_cancel(print->operation);
  return true;
}

}  // namespace ql::host
