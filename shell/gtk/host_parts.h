#pragma once
// The thin GTK/WebKit wiring around the display-free contract in shell/src.
// Each install function attaches one service to the window or its web view; what each
// service promises the page is written down in shell/CONTRACT.md.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

namespace ql::host {

// Sets the environment defaults that make start-up fast and light (software
// rendering); values the user has set are kept.
void applyRuntimeDefaults();

// Once the page has loaded and settled, hands the memory freed during start-up back to
// the system (glibc otherwise keeps it in the heap).
void releaseStartupMemoryWhenLoaded(WebKitWebView* view);

// The persistent data store under $XDG_DATA_HOME/qinglan-office (cache under the cache home).
WebKitNetworkSession* createPersistentSession();

// The web view with the runtime settings start-up was measured with (persistent session,
// document-viewer cache model, no acceleration), showing the app-private scheme.
WebKitWebView* createAppWebView();

// Puts the desktop's own Chinese sans-serif family first in the page's font stack.
void installPlatformFonts(WebKitWebView* view);

// Registers the app-private scheme, served from the embedded asset table, on `context`.
void registerAppScheme(WebKitWebContext* context);

// The desktop's Chinese face for the PDF engine (shell/CONTRACT.md, service 12): answers a request
// of the app scheme for its fixed path, returning false for every other path.
bool serveEngineFont(WebKitURISchemeRequest* request, const char* path);

// Files named on the command line or by the desktop go to the page as if chosen in the open
// dialog (shell/CONTRACT.md). handFilesToPage waits until the page has loaded;
// serveHandedFile answers a request of the app scheme for one of them, returning false
// for paths that are not its own.
void installFileHandOver(WebKitWebView* view);
void handFilesToPage(WebKitWebView* view, GFile** files, int count);
bool serveHandedFile(WebKitURISchemeRequest* request, const char* path);

// The page stays on the app origin: other navigations and new windows are refused; files
// dropped on the window are handed over like files named on the command line.
void installNavigationGuard(WebKitWebView* view);

// The page's file input opens a native open dialog without a type filter.
void installFileChooser(WebKitWebView* view, GtkWindow* window);

// Downloads are accepted without a question into ~/Downloads, never overwriting; the page hears
// the name written or the failure (event ql-download).
void installDownloads(WebKitNetworkSession* session);

// The page's alert() shows a modal message dialog; the page waits until it is dismissed.
void installAlerts(WebKitWebView* view, GtkWindow* window);

// A modal panel over `window` with the message and one button, 确定; returned shown.
GtkWidget* showMessagePanel(GtkWindow* window, const char* message);

// A web process that crashes or runs out of memory leaves a blank window: the page is loaded
// again (once in a while, not in a loop) and the user is told that unsaved edits are lost.
void installPageRecovery(WebKitWebView* view, GtkWindow* window);

// The standard menu bar and its actions (Edit commands go to the web view).
void installAppMenu(GtkApplication* app, GtkWindow* window, WebKitWebView* view);

// Undo and redo keys for the page's text fields and editable surfaces, which WebKit does
// not bind itself; they act only when the page leaves the key alone.
void installUndoKeys(GtkWindow* window, WebKitWebView* view);

// The page's questions to the host (reveal a download, reopen or forget a remembered file, the
// open dialog's ids) through the script message handler qlHost; tellPage dispatches an event
// with `detail` (a floating GVariant, taken) on the page's window.
void installPageConversation(WebKitWebView* view);
void tellPage(WebKitWebView* view, const char* event, GVariant* detail);

// A link from a document, opened by the desktop's default program when it is an http, https or
// mailto address; `reply` gets true once a program took it, false when refused or none could.
// externalLink is the address to open, or empty when it is refused.
std::string externalLink(const std::string& url);
void openExternalLink(WebKitWebView* view, const std::string& url, WebKitScriptMessageReply* reply, JSCContext* context);

// The page asks the window to cover the screen or to leave it; the page hears every change
// (event ql-fullscreen), also one made by F11 or by the desktop.
void installWindowFullscreen(GtkWindow* window, WebKitWebView* view);
bool setWindowFullscreen(WebKitWebView* view, bool on);

// Before the window closes the page is asked (it may hold unsaved edits); Ctrl+Q and the menu's
// quit close the window the same way.
void installCloseQuestion(GtkWindow* window, WebKitWebView* view);

// Shows a download written in this run in the desktop's file manager; false for an unknown id.
bool revealDownload(const std::string& id);

// The open dialog's last answer: each file's name and its remembered id, in order.
struct ChosenFile {
  std::string name;
  std::string file;
};
const std::vector<ChosenFile>& lastChosenFiles();

// Files the page opened, remembered under opaque ids in the host's data folder.
std::string rememberFile(GFile* file);
GFile* rememberedFile(const std::string& id);  // new reference, or nullptr
void forgetFile(const std::string& id);

// The window's size and maximised state across starts.
void restoreWindowState(GtkWindow* window);
void keepWindowState(GtkWindow* window);
// The page's window.print() opens the desktop's print dialog over `window`.
// requestPagePrint asks the page to print (event ql-print) so that it lays out its print view
// first; toFile preselects the dialog's print-to-file output as PDF.
void installPrinting(WebKitWebView* view, GtkWindow* window);
void requestPagePrint(WebKitWebView* view, bool toFile);
// The paper the page's next print asks for (the first page's size; orientation follows from
// it), since WebKit does not apply CSS page sizes; false for sizes no paper has.
bool setNextPrintPage(WebKitWebView* view, double widthMm, double heightMm);
// True once after 导出为 PDF… that the page took: its print goes to a file. Taken by the print.
bool takeNextToFile(WebKitWebView* view);
// Shared by both ways of printing: the page setup for a document page of that size (a known paper
// when one matches, no margin), GTK's print-to-file printer, the exported file's name from a
// document's title, and print-to-file settings as PDF into the downloads folder under that name.
GtkPageSetup* pageSetupFor(double widthMm, double heightMm);
const char* filePrinterName();
std::string pdfFileName(const char* title);
GtkPrintSettings* fileOutputSettings(const char* title);
#ifdef QL_TEST_HOOKS
// The test host's next print file in $QL_TEST_PRINT_FOLDER (empty when unset: print as users do),
// and print-to-file settings writing it.
std::string testPrintPath();
GtkPrintSettings* testPrintSettings(const std::string& path);
#endif

// Prints a document page by page in the host (service 10, print-pages): the page draws each page's
// picture when asked, one at a time. Answers `reply` once the print is over.
void printPages(WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply);
bool cancelPagePrint(WebKitWebView* view);
void installPagePrint(WebKitWebView* view, GtkWindow* window);

// Test-only hooks; compiled into the test host only.
void installTestHooks(WebKitWebView* view);

}  // namespace ql::host
