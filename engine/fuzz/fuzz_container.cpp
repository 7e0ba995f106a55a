// Opens any bytes as a compound file and reads every stream the readers ask for.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ql/compound_file.hpp"
#include "ql/read_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const ql::CompoundFile container{std::span(data, size)};
    for (const auto* name : {u"WordDocument", u"1Table", u"0Table", u"PowerPoint Document", u"Root Entry",
                             u"EncryptedPackage", u"EncryptionInfo", u"EncryptedSummary"})
      (void)container.stream(name);
  } catch (const ql::ReadError&) {
  }
  return 0;
}
