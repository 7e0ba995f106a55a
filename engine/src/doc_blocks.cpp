/*
 * Turns Word paragraphs into output blocks. BlockAssembler::run is called once per paragraph with
 * its table flags and look: cell paragraphs collect into the current row, row marks move that row
 * into a pending table, and any other paragraph closes the table and adds a paragraph block, with
 * formatted runs when the look has format changes. finish closes a table still open and hands over
 * the blocks. splitParagraphs is a plain-text path that splits on CR or LF, with no tables and no
 * formatting.
 */
#include "ql/doc_blocks.hpp"

#include <algorithm>

#include "ql/text_codec.hpp"

namespace ql {

namespace {

// The paragraph's text as runs of one look each, label first.
std::vector<DocRun> formattedRuns(const std::u16string& s, const std::vector<std::uint32_t>& kept, std::size_t begin,
                                  std::size_t end, const ParagraphLook& look) {
  std::vector<DocRun> runs;
  const auto add = [&](std::u16string_view text, const CharFormat& format) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().look == format) runs.back().text += text;
    else runs.push_back({std::u16string(text), format});
  };
  // The label takes the mark's format, and a trailing space only when text follows it.
  if (!look.label.empty()) add(end > begin ? look.label + u" " : look.label, look.mark);
  std::size_t change = 0;
  for (std::size_t i = begin; i < end;) {
    while (change + 1 < look.changes.size() && look.changes[change + 1].first <= kept[i]) ++change;
    std::size_t j = i + 1;
    const std::size_t next = change + 1 < look.changes.size() ? look.changes[change + 1].first : ~std::size_t{0};
    while (j < end && kept[j] < next) ++j;
    add(std::u16string_view(s).substr(i, j - i), look.changes[change].second);
    i = j;
  }
  return runs;
}

}  // namespace

void BlockAssembler::run(const std::u16string& raw, bool fInTable, bool fTtp, const ParagraphLook& look) {
  // A row-end paragraph closes the current row; before the first cell the row is discarded.
  if (fInTable && fTtp) {
    if (tableOpen_ && !row_.empty()) rows_.push_back(std::move(row_));
    row_.clear();
    return;
  }
  // A cell ends with 0x07; the trailing cell, paragraph, page and line marks are stripped before
  // the field codes.
  if (!raw.empty() && raw.back() == 0x07) {
    const std::u16string x = look.label.empty() ? raw : look.label + u" " + raw;
    tableOpen_ = true;
    std::size_t end = x.size();
    while (end > 0 && (x[end - 1] == 0x07 || x[end - 1] == 0x0D || x[end - 1] == 0x0C || x[end - 1] == 0x0B)) --end;
    row_.push_back(stripFieldCodes(std::u16string_view(x).substr(0, end)));
    return;
  }
  std::vector<std::uint32_t> kept;
  std::u16string s = stripFieldCodes(raw, look.changes.empty() ? nullptr : &kept);
  std::size_t begin = 0, end = s.size();
  while (begin < end && isTrimSpace(s[begin])) ++begin;
  while (end > begin && isTrimSpace(s[end - 1])) --end;
  // An empty, unlabelled paragraph inside a table is dropped without closing the table; any other
  // paragraph closes it first.
  if (tableOpen_ && begin == end && look.label.empty()) return;
  closeTable();
  if (begin == end && look.label.empty()) return;
  DocBlock block{DocBlock::Type::Paragraph, {}, {}, look.para, {}};
  if (!look.changes.empty()) block.runs = formattedRuns(s, kept, begin, end, look);
  // The label is trimmed by its maker, so the text is the runs' text.
  block.text = s.substr(begin, end - begin);
  if (!look.label.empty()) block.text = begin == end ? look.label : look.label + u" " + block.text;
  blocks_.push_back(std::move(block));
}

// Rows are padded with empty cells to the widest row. Example: rows of 2 and 3 cells give the
// first row an empty third cell.
void BlockAssembler::closeTable() {
  if (tableOpen_ && !row_.empty()) rows_.push_back(std::move(row_));
  if (tableOpen_ && !rows_.empty()) {
    std::size_t width = 0;
    for (const auto& r : rows_) width = std::max(width, r.size());
    for (auto& r : rows_) r.resize(width);
    blocks_.push_back({DocBlock::Type::Table, {}, std::move(rows_), {}, {}});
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
  // The pass with i equal to the size ends the last paragraph; a CR LF pair yields an empty piece
  // in between, which is dropped.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != 0x0D && text[i] != 0x0A) continue;
    std::u16string s = trim(stripFieldCodes(std::u16string_view(text).substr(start, i - start)));
    if (!s.empty()) blocks.push_back({DocBlock::Type::Paragraph, std::move(s), {}, {}, {}});
    start = i + 1;
  }
  return blocks;
}

}  // namespace ql
