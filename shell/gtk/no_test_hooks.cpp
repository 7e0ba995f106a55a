#include "host_parts.h"

namespace ql::host {

// The executable users run has no hooks at all.
void installTestHooks(GtkWindow*, WebKitWebView*) {}

}  // namespace ql::host
