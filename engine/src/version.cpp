#include "ql/version.hpp"

namespace ql {
const char* engineVersion() { return "1.0.8"; }
}  // namespace ql
