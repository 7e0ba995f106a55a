#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

struct DocBlock {
  enum class Type { Paragraph, Table };
  Type type = Type::Paragraph;
  std::u16string text;                           // Paragraph: trimmed, never empty
  std::vector<std::vector<std::u16string>> rows;  // Table: equal-length rows
  bool operator==(const DocBlock&) const = default;
};

// Drops field instructions and control characters; U+001E becomes "-".
std::u16string stripFieldCodes(std::u16string_view text);

// A Word 97-2003 binary document as paragraphs and tables. Throws ReadError.
std::vector<DocBlock> readDoc(std::span<const std::uint8_t> bytes);

}  // namespace ql
