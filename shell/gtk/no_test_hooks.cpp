#include "host_parts.h"

namespace ql::host {

// The executable users run has no hooks at all.
void installTestHooks(WebKitWebView*) {}

}  // namespace ql::host
