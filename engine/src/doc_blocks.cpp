#include "ql/doc_blocks.hpp"

#include <algorithm>

#include "ql/text_codec.hpp"

namespace ql {

void BlockAssembler::run(const std::u16string& x, bool fInTable, bool fTtp) {
  if (fInTable && fTtp) {
    if (tableOpen_ && !row_.empty()) rows_.push_back(std::move(row_));
    row_.clear();
    return;
  }
  if (!x.empty() && x.back() == 0x07) {
    tableOpen_ = true;
    std::size_t end = x.size();
    while (end > 0 && (x[end - 1] == 0x07 || x[end - 1] == 0x0D || x[end - 1] == 0x0C || x[end - 1] == 0x0B)) --end;
    row_.push_back(stripFieldCodes(std::u16string_view(x).substr(0, end)));
    return;
  }
  std::u16string s = trim(stripFieldCodes(x));
  if (tableOpen_ && s.empty()) return;
  closeTable();
  if (!s.empty()) blocks_.push_back({DocBlock::Type::Paragraph, std::move(s), {}});
}

void BlockAssembler::closeTable() {
  if (tableOpen_ && !row_.empty()) rows_.push_back(std::move(row_));
  if (tableOpen_ && !rows_.empty()) {
    std::size_t width = 0;
    for (const auto& r : rows_) width = std::max(width, r.size());
    for (auto& r : rows_) r.resize(width);
    blocks_.push_back({DocBlock::Type::Table, {}, std::move(rows_)});
  }
  tableOpen_ = false;
  rows_.clear();
  row_.clear();
}

std::vector<DocBlock> BlockAssembler::finish() {
  closeTable();
  return std::move(blocks_);
}

std::vector<DocBlock> splitParagraphs(const std::u16string& text) {
  std::vector<DocBlock> blocks;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != 0x0D && text[i] != 0x0A) continue;
    std::u16string s = trim(stripFieldCodes(std::u16string_view(text).substr(start, i - start)));
    if (!s.empty()) blocks.push_back({DocBlock::Type::Paragraph, std::move(s), {}});
    start = i + 1;
  }
  return blocks;
}

}  // namespace ql
