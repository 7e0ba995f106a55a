// The page's entry points. Each takes the file's bytes (copied into the module's
// memory by the caller) and returns a malloc'd block the caller frees: a 32-bit
// little-endian length, then that many bytes of UTF-8 JSON (the reader's result,
// or {"error": message}). The length spares the caller a scan for a terminator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>

#include "ql/doc_reader.hpp"
#include "ql/json_output.hpp"
#include "ql/ppt_reader.hpp"

namespace {

char* toHeap(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 4));
  if (out == nullptr) return nullptr;
  const auto size = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  std::memcpy(out + 4, text.data(), text.size());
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

}  // extern "C"
