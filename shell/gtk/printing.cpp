// Printing: the page's window.print() opens the desktop's print dialog over the window. 打印… and
// 导出为 PDF… ask the page to print, so that it lays out its print view first; the page learns no
// printer and no path.
#include <cmath>
#include <cstdio>
#include <string>

#include "host_parts.h"
#include "page_print.h"

namespace ql::host {

namespace {

constexpr char kStateKey[] = "ql-printing";

struct PrintState {
  GtkWindow* window;
  // Set by 导出为 PDF…, taken by the next print the page starts.
  bool nextToFile = false;
  // The paper the page asked for just before printing, in millimetres; 0 when it asked for none.
  double nextWidthMm = 0;
  double nextHeightMm = 0;
};

// Sizes this close to a known paper are that paper (documents store sizes rounded).
constexpr double kSamePaperMm = 1;

bool near(double a, double b) { return std::fabs(a - b) < kSamePaperMm; }

}  // namespace

// The page setup for a document's page size: a known paper when one matches (so the dialog
// names it, A4 rather than a custom size) in whichever orientation fits, else a custom paper;
// no margin, because the page lays out the whole sheet itself, margins included.
GtkPageSetup* pageSetupFor(double widthMm, double heightMm) {
  GtkPaperSize* paper = nullptr;
  GtkPageOrientation orientation = widthMm > heightMm ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
  GList* known = gtk_paper_size_get_paper_sizes(FALSE);
  for (GList* item = known; item != nullptr && paper == nullptr; item = item->next) {
    auto* candidate = static_cast<GtkPaperSize*>(item->data);
    const double w = gtk_paper_size_get_width(candidate, GTK_UNIT_MM), h = gtk_paper_size_get_height(candidate, GTK_UNIT_MM);
    if (near(w, widthMm) && near(h, heightMm)) orientation = GTK_PAGE_ORIENTATION_PORTRAIT;
    else if (near(w, heightMm) && near(h, widthMm)) orientation = GTK_PAGE_ORIENTATION_LANDSCAPE;
    else continue;
    paper = gtk_paper_size_copy(candidate);
  }
  g_list_free_full(known, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
  if (paper == nullptr) {
    const double shortSide = std::fmin(widthMm, heightMm), longSide = std::fmax(widthMm, heightMm);
    g_autofree char* name = g_strdup_printf("custom_%.1fx%.1fmm", shortSide, longSide);
    g_autofree char* shown = g_strdup_printf("%.0f × %.0f 毫米", shortSide, longSide);
    paper = gtk_paper_size_new_custom(name, shown, shortSide, longSide, GTK_UNIT_MM);
  }
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_page_setup_set_orientation(setup, orientation);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  gtk_paper_size_free(paper);
  return setup;
}

namespace {

// The paper the page asked for goes to this print only; a later print asks again.
void applyPageSize(WebKitPrintOperation* operation, PrintState* state) {
  if (state->nextWidthMm > 0 && state->nextHeightMm > 0) {
    g_autoptr(GtkPageSetup) setup = pageSetupFor(state->nextWidthMm, state->nextHeightMm);
    webkit_print_operation_set_page_setup(operation, setup);
  }
  state->nextWidthMm = state->nextHeightMm = 0;
}

}  // namespace

// GTK names its file printer in the user's language; the dialog selects a printer by that name.
const char* filePrinterName() { return g_dgettext("gtk40", "Print to File"); }

// A file name for the exported PDF from the page's title (the document's name while it prints):
// path separators and control characters become spaces, a name that is left empty becomes 文档.
std::string pdfFileName(const char* title) {
  std::string name = title != nullptr ? title : "";
  for (char& c : name) {
    if (c == '/' || c == '\\' || (static_cast<unsigned char>(c) < 0x20)) c = ' ';
  }
  g_autofree char* trimmed = g_strstrip(g_strdup(name.c_str()));
  name = trimmed;
  if (name.empty() || name == "." || name == "..") name = "文档";
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);  // 报告.docx → 报告.pdf
  return name + ".pdf";
}

// Print-to-file as PDF, into the downloads folder (created when absent), named after the document.
GtkPrintSettings* fileOutputSettings(const char* title) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, filePrinterName());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  g_autofree char* folder =
      downloads != nullptr ? g_strdup(downloads) : g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  g_mkdir_with_parents(folder, 0700);
  g_autofree char* path = g_build_filename(folder, pdfFileName(title).c_str(), nullptr);
  g_autofree char* uri = g_filename_to_uri(path, nullptr, nullptr);
  if (uri != nullptr) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  return settings;
}

#ifdef QL_TEST_HOOKS
std::string testPrintPath() {
  const char* folder = g_getenv("QL_TEST_PRINT_FOLDER");
  if (folder == nullptr || *folder == '\0') return {};
  static int count = 0;
  g_autofree char* name = g_strdup_printf("print-%d.pdf", ++count);
  g_autofree char* path = g_build_filename(folder, name, nullptr);
  return path;
}

GtkPrintSettings* testPrintSettings(const std::string& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, filePrinterName());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  return settings;
}
#endif

namespace {

#ifdef QL_TEST_HOOKS
// The test host prints without a dialog into $QL_TEST_PRINT_FOLDER (print-1.pdf, print-2.pdf, …)
// and reports "printed <path> <file|printer> <finished|failed>" on stdout.
bool printWithoutDialog(WebKitPrintOperation* operation, bool toFile) {
  const std::string path = testPrintPath();
  if (path.empty()) return false;
  g_autoptr(GtkPrintSettings) settings = testPrintSettings(path);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_set_data_full(G_OBJECT(operation), "ql-report",
                         g_strdup_printf("%s %s", path.c_str(), toFile ? "file" : "printer"), g_free);
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer) {
                     const char* line = static_cast<const char*>(g_object_get_data(G_OBJECT(op), "ql-report"));
                     if (line != nullptr) {
                       std::printf("printed %s finished\n", line);
                       std::fflush(stdout);
                     }
                   }), nullptr);
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation* op, GError*, gpointer) {
                     const char* line = static_cast<const char*>(g_object_get_data(G_OBJECT(op), "ql-report"));
                     if (line != nullptr) {
                       std::printf("printed %s failed\n", line);
                       std::fflush(stdout);
                     }
                     // "finished" follows "failed": report once.
                     g_object_set_data(G_OBJECT(op), "ql-report", nullptr);
                   }), nullptr);
  g_object_ref(operation);  // kept until the pages are written
  g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
  webkit_print_operation_print(operation);
  return true;
}
#endif

gboolean onPrint(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  const bool toFile = state->nextToFile;
  state->nextToFile = false;
  applyPageSize(operation, state);
#ifdef QL_TEST_HOOKS
  if (printWithoutDialog(operation, toFile)) return TRUE;
#endif
  if (toFile) {
    g_autoptr(GtkPrintSettings) settings = fileOutputSettings(webkit_web_view_get_title(view));
    webkit_print_operation_set_print_settings(operation, settings);
  }
  // Returns when the dialog closes; the pages are then drawn while the window stays usable, so
  // the operation is kept until it finishes. A cancelled dialog changes nothing; a missing
  // printer is the dialog's to say.
  if (webkit_print_operation_run_dialog(operation, state->window) == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    g_object_ref(operation);
    g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
  }
  return TRUE;
}

}  // namespace

void installPrinting(WebKitWebView* view, GtkWindow* window) {
  auto* state = g_new0(PrintState, 1);
  state->window = window;
  g_object_set_data_full(G_OBJECT(view), kStateKey, state, g_free);
  g_signal_connect(view, "print", G_CALLBACK(onPrint), state);
}

namespace {

// The page cancels the event when a print follows; when it does not (nothing open, a view that
// cannot print, a print already under way), the file output is not left for a later print.
void requestAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  const bool taken = value != nullptr && jsc_value_is_boolean(value) && !jsc_value_to_boolean(value);
  if (!taken) state->nextToFile = false;
}

}  // namespace

bool takeNextToFile(WebKitWebView* view) {
  auto* state = static_cast<PrintState*>(g_object_get_data(G_OBJECT(view), kStateKey));
  if (state == nullptr) return false;
  const bool toFile = state->nextToFile;
  state->nextToFile = false;
  return toFile;
}

bool setNextPrintPage(WebKitWebView* view, double widthMm, double heightMm) {
  auto* state = static_cast<PrintState*>(g_object_get_data(G_OBJECT(view), kStateKey));
  if (state == nullptr || !paperSideFits(widthMm) || !paperSideFits(heightMm)) {
    if (state != nullptr) state->nextWidthMm = state->nextHeightMm = 0;
    return false;
  }
  state->nextWidthMm = widthMm;
  state->nextHeightMm = heightMm;
  return true;
}

void requestPagePrint(WebKitWebView* view, bool toFile) {
  auto* state = static_cast<PrintState*>(g_object_get_data(G_OBJECT(view), kStateKey));
  if (state == nullptr) return;
  // Set before asking: the page may print before its answer arrives.
  state->nextToFile = toFile;
  const char* script =
      toFile ? "window.dispatchEvent(new CustomEvent('ql-print', {detail: {toFile: true}, cancelable: true}))"
             : "window.dispatchEvent(new CustomEvent('ql-print', {detail: {toFile: false}, cancelable: true}))";
  webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, requestAnswered, state);
}

}  // namespace ql::host
