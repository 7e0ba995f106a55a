// The page's entry points. Each takes the file's bytes (copied into the module's
// memory by the caller) and returns a malloc'd UTF-8 JSON text the caller frees:
// the reader's result, or {"error": message}.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>

#include "ql/doc_reader.hpp"
#include "ql/json_output.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/version.hpp"

namespace {

char* toHeap(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

template <typename Read>
char* guarded(Read read) {
  try {
    return toHeap(read());
  } catch (const std::bad_alloc&) {
    return toHeap(ql::errorJson("文件过大，内存不足"));
  } catch (const std::exception& e) {
    return toHeap(ql::errorJson(e.what()));
  }
}

}  // namespace

extern "C" {

char* ql_read_doc(const std::uint8_t* bytes, std::size_t size) {
  return guarded([&] { return ql::docJson(ql::readDoc(std::span(bytes, size))); });
}

char* ql_read_ppt(const std::uint8_t* bytes, std::size_t size) {
  return guarded([&] { return ql::pptJson(ql::readPpt(std::span(bytes, size))); });
}

const char* ql_engine_version() { return ql::engineVersion(); }

}  // extern "C"
