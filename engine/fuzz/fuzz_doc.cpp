// readDoc on any bytes: it either returns blocks or fails with a ReadError.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ql/doc_reader.hpp"
#include "ql/json_output.hpp"
#include "ql/read_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)ql::docJson(ql::readDoc(std::span(data, size)));
  } catch (const ql::ReadError&) {
  }
  return 0;
}
