/*
 * Converts between byte encodings and UTF-16 text. Windows-1252 and little-endian UTF-16 bytes are
 * appended to a u16string, and UTF-16 is turned into UTF-8 and back. A trim removes a fixed set of
 * Unicode spaces from both ends. Unpaired surrogates become U+FFFD when decoding UTF-16LE and when
 * encoding UTF-8. The functions share only the surrogate tests and keep no state.
 */
#include "ql/text_codec.hpp"

#include <array>
#include <vector>

namespace ql {
namespace {

// 0x80..0x9F; the five bytes the encoding leaves undefined map to the C1 control
// of the same value, as the WHATWG index does.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// High surrogates D800–DBFF open a pair and low surrogates DC00–DFFF close it; the converters
// below keep a pair only in that order.
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char16_t windows1252(std::uint8_t byte) {
  // Bytes outside 0x80–0x9F keep their own value as the code point, so 0xE9 gives U+00E9.
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
}

void appendWindows1252(std::span<const std::uint8_t> bytes, std::u16string& out) {
  out.reserve(out.size() + bytes.size());
  for (const auto b : bytes) out.push_back(windows1252(b));
}

void appendUtf16Le(std::span<const std::uint8_t> bytes, std::u16string& out) {
  const std::size_t units = bytes.size() / 2;
  // The extra unit is room for the U+FFFD that an odd trailing byte adds.
  out.reserve(out.size() + units + 1);
  // Units are read low byte first, so bytes 3D D8 give unit 0xD83D.
  auto unit = [&](std::size_t i) { return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t c = unit(i);
    // A high unit followed by a low one, such as D83D DE00, is copied as a pair, and the loop
    // steps past the low unit.
    if (isHigh(c) && i + 1 < units && isLow(unit(i + 1))) {
      out.push_back(c);
      out.push_back(unit(++i));
    } else {
      // A surrogate with no partner on the correct side becomes U+FFFD.
      out.push_back(isHigh(c) || isLow(c) ? u'\uFFFD' : c);
    }
  }
  if (bytes.size() % 2 != 0) out.push_back(u'\uFFFD');
}

bool isTrimSpace(char16_t c) {
  // The set includes the byte-order mark U+FEFF, so trim also strips a leading BOM.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Text made only of trim spaces comes back empty, because begin meets end before the second loop
// runs.
std::u16string trim(std::u16string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isTrimSpace(text[begin])) ++begin;
  while (end > begin && isTrimSpace(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

void appendUtf8(std::u16string_view text, std::vector<char>& out) {
  // Each unit yields at most three bytes. A surrogate pair is two units giving four bytes, so
  // three per unit is always enough.
  out.reserve(out.size() + text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which the branch below
      // writes as F0 9F 98 80.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (isHigh(text[i]) || isLow(text[i])) {
      // A lone surrogate is encoded as U+FFFD, the three bytes EF BF BD.
      cp = 0xFFFD;
    }
    if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
}

std::string toUtf8(std::u16string_view text) {
  std::vector<char> out;
  appendUtf8(text, out);
  return std::string(out.begin(), out.end());
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Lead bytes below 0x80 stand alone, below 0xE0 start two bytes, below 0xF0 three, and the
    // rest four. The lead keeps 7, 5, 4 or 3 payload bits.
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // Each following byte adds its low six bits, so E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    // The loop stops at the end of text.
    for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += 1 + extra;
    // Code points from 0x10000 are split into a pair: 0x1F600 minus 0x10000 is 0xF600, which gives
    // D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace ql
