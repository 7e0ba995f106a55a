#pragma once
#include <string>
#include <vector>

#include "ql/doc_reader.hpp"

namespace ql {

// How a paragraph looks: its format, where in its raw text the character
// formatting changes, and its list label (drawn in the look of its mark).
struct ParagraphLook {
  ParaFormat para;
  std::vector<std::pair<std::size_t, CharFormat>> changes;  // ascending; empty: formatting unknown
  CharFormat mark;
  std::u16string label;
};

// Turns paragraph texts, in run order, into paragraphs and tables.
class BlockAssembler {
 public:
  // x: the run's raw text (before field stripping).
  void run(const std::u16string& x, bool fInTable, bool fTtp, const ParagraphLook& look = {});
  std::vector<DocBlock> finish();

 private:
  void closeTable();

  std::vector<DocBlock> blocks_;
  bool tableOpen_ = false;
  std::vector<std::vector<std::u16string>> rows_;
  std::vector<std::u16string> row_;
};

// Without paragraph runs: one paragraph per line of the whole text.
std::vector<DocBlock> splitParagraphs(const std::u16string& text);

}  // namespace ql
