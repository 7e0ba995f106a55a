// readPpt on any bytes: it either returns slides or fails with a ReadError.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ql/json_output.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)ql::pptJson(ql::readPpt(std::span(data, size)));
  } catch (const ql::ReadError&) {
  }
  return 0;
}
