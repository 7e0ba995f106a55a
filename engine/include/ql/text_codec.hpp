#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// windows-1252 as the WHATWG Encoding Standard defines it (one code unit per byte).
char16_t windows1252(std::uint8_t byte);
void appendWindows1252(std::span<const std::uint8_t> bytes, std::u16string& out);

// UTF-16LE; an unpaired surrogate or an odd last byte becomes U+FFFD.
void appendUtf16Le(std::span<const std::uint8_t> bytes, std::u16string& out);

// The white space that trimming removes everywhere in the system.
bool isTrimSpace(char16_t c);
std::u16string trim(std::u16string_view text);

// UTF-8 for output; an unpaired surrogate becomes U+FFFD. (The vector form is
// the fast one: the WebAssembly toolchain's std::string does not inline push_back.)
void appendUtf8(std::u16string_view text, std::vector<char>& out);
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);  // for tests and literals

}  // namespace ql
