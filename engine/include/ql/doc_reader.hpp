#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ql/doc_formatting.hpp"

namespace ql {

struct DocRun {
  std::u16string text;
  CharFormat look;
  bool operator==(const DocRun&) const = default;
};

struct DocBlock {
  enum class Type { Paragraph, Table };
  Type type = Type::Paragraph;
  std::u16string text;                           // Paragraph: trimmed, never empty
  std::vector<std::vector<std::u16string>> rows;  // Table: equal-length rows
  ParaFormat para;            // Paragraph: its look
  std::vector<DocRun> runs;   // Paragraph: its text as formatted, together `text`; empty when unknown
  // The same text in the same places; the look is compared apart.
  bool operator==(const DocBlock& o) const { return type == o.type && text == o.text && rows == o.rows; }
};

// Drops field instructions and control characters; U+001E becomes "-". With
// `kept`, the index in `text` of each unit of the result.
std::u16string stripFieldCodes(std::u16string_view text, std::vector<std::uint32_t>* kept = nullptr);

// How much a reading keeps: plain text needs no character formatting, which
// costs more than the text itself to work out.
enum class DocDetail { TextOnly, TextAndLooks };

// A Word 97-2003 binary document as paragraphs and tables; with TextOnly every
// paragraph's runs are empty. Throws ReadError.
std::vector<DocBlock> readDoc(std::span<const std::uint8_t> bytes, DocDetail detail = DocDetail::TextAndLooks);

}  // namespace ql
