#include <emscripten/bind.h>

#include "ql/version.hpp"

EMSCRIPTEN_BINDINGS(qlengine) {
  emscripten::function("engineVersion", &ql::engineVersion, emscripten::allow_raw_pointers());
}
