/*
 * Removes Word field instructions from text while keeping the field results. Fields open with
 * 0x13, switch from instruction to result at 0x14 and close at 0x15, nesting allowed. Example:
 * "a\x13 PAGE \x14 3\x15b" becomes "a 3b".
 */
#include <cstdint>
#include <vector>

#include "ql/doc_reader.hpp"

namespace ql {

std::u16string stripFieldCodes(std::u16string_view text, std::vector<std::uint32_t>* kept) {
  std::u16string out(text.size(), u'\0');
  std::size_t n = 0;
  std::vector<std::uint8_t> separatorSeen;  // one flag per open field, innermost last
  if (kept != nullptr) kept->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const std::size_t before = n;
    // Any character outside a field that is at least 0x20 is kept at once.
    if (c >= 0x20 && separatorSeen.empty()) {  // the common case: plain text outside fields
      out[n++] = c;
    } else if (c == 0x13) {
      separatorSeen.push_back(0);
    } else if (c == 0x14) {
      if (!separatorSeen.empty()) separatorSeen.back() = 1;
    } else if (c == 0x15) {
      if (!separatorSeen.empty()) separatorSeen.pop_back();
    } else if (!separatorSeen.empty() && !separatorSeen.back()) {
      // inside a field instruction
    } else if (c == 0x1E) {
      out[n++] = u'-';
    } else if (c == 0x09 || c >= 0x20) {
      out[n++] = c;
    }
    // Records, for each kept character, its index in `text`.
    if (kept != nullptr && n > before) kept->push_back(static_cast<std::uint32_t>(i));
  }
  out.resize(n);
  return out;
}

}  // namespace ql
