#pragma once
// Builds the two streams of a small Word 97-2003 document: a FIB, the text of
// each piece from offset 1024, PAPX FKP pages after it, and a table stream with
// the CLX (one Prc, then the piece table) and the PlcBtePapx.
#include <string>
#include <vector>

#include "compound_file_builder.hpp"

namespace ql::testing {

struct WordPiece {
  std::u16string text;  // compressed pieces: each unit (< 0x100) is stored as one byte
  bool compressed = false;
  bool deleted = false;  // stored in the stream, as fast save leaves deleted text, but in no piece
  std::uint16_t prm = 0;  // the piece's own formatting, as fast save leaves it
};

struct RunFlags {
  bool inTable = false;
  bool ttp = false;
};

struct WordLayout {
  std::vector<WordPiece> pieces;
  std::vector<RunFlags> flags;  // per paragraph run, in order; missing ones are plain
  std::size_t runsPerPage = 16;
  // The order in which the pieces' bytes follow each other in the stream (fast
  // save appends new text after the old); empty: the order of the text.
  std::vector<std::size_t> storedOrder;
  bool oneTable = true;  // the FIB names "1Table"
  std::vector<Bytes> propertyLists;  // the piece table's sprm lists; none: one of two stray bytes
};

struct WordStreams {
  Bytes wordDocument;
  Bytes table;
  std::size_t firstPageOffset = 0;  // first FKP page in the WordDocument stream
};

inline WordStreams buildWordStreams(const WordLayout& layout) {
  WordStreams out;
  Bytes& w = out.wordDocument;
  w.assign(1024, 0);
  put16(w, 0, 0xA5EC);
  put16(w, 10, layout.oneTable ? 0x0200 : 0);

  // Paragraph runs follow the stored bytes: each ends after a paragraph or cell
  // mark, whichever pieces its bytes belong to.
  struct Run { std::uint32_t fcA, fcB; };
  std::vector<Run> runs;
  std::vector<std::uint32_t> pieceFc(layout.pieces.size());
  std::vector<std::size_t> order = layout.storedOrder;
  if (order.empty())
    for (std::size_t i = 0; i < layout.pieces.size(); ++i) order.push_back(i);
  bool runOpen = false;
  std::uint32_t lastPer = 1;
  for (const std::size_t p : order) {
    const auto& piece = layout.pieces[p];
    const auto offset = static_cast<std::uint32_t>(w.size());
    const std::uint32_t per = lastPer = piece.compressed ? 1 : 2;
    pieceFc[p] = piece.compressed ? (offset * 2) | 0x40000000 : offset;
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      const char16_t c = piece.text[i];
      const auto fc = static_cast<std::uint32_t>(offset + i * per);
      if (piece.compressed) {
        w.push_back(static_cast<std::uint8_t>(c));
      } else {
        w.push_back(c & 0xFF);
        w.push_back(c >> 8);
      }
      if (!runOpen) runs.push_back({fc, fc});
      runOpen = true;
      runs.back().fcB = fc + per;
      if (c == 0x0D || c == 0x07) runOpen = false;
    }
  }
  // A run left open by text stored last reaches past it, as Word's pages let a
  // paragraph go on in the piece that follows in the text.
  if (runOpen) runs.back().fcB += lastPer;
  std::vector<std::uint32_t> cps{0};
  std::vector<std::uint32_t> listedFc;
  std::vector<std::uint16_t> listedPrm;
  for (std::size_t p = 0; p < layout.pieces.size(); ++p) {
    if (layout.pieces[p].deleted) continue;
    cps.push_back(cps.back() + static_cast<std::uint32_t>(layout.pieces[p].text.size()));
    listedFc.push_back(pieceFc[p]);
    listedPrm.push_back(layout.pieces[p].prm);
  }
  put32(w, 24, 1024);
  put32(w, 28, static_cast<std::uint32_t>(w.size()));
  w.resize((w.size() + 511) / 512 * 512, 0);
  out.firstPageOffset = w.size();

  std::vector<std::uint32_t> pageNumbers, pageFirstFc;
  for (std::size_t first = 0; first < runs.size(); first += layout.runsPerPage) {
    const std::size_t crun = std::min(layout.runsPerPage, runs.size() - first);
    const std::size_t page = w.size();
    w.resize(page + 512, 0);
    pageNumbers.push_back(static_cast<std::uint32_t>(page / 512));
    pageFirstFc.push_back(runs[first].fcA);
    put32(w, page, runs[first].fcA);
    std::size_t papxAt = 510;
    for (std::size_t i = 0; i < crun; ++i) {
      const RunFlags f = first + i < layout.flags.size() ? layout.flags[first + i] : RunFlags{};
      put32(w, page + 4 * (i + 1), runs[first + i].fcB);
      Bytes grpprl{0, 0};  // istd
      if (f.inTable) grpprl.insert(grpprl.end(), {0x16, 0x24, 1});
      if (f.ttp) grpprl.insert(grpprl.end(), {0x17, 0x24, 1});
      Bytes papx;
      if (grpprl.size() % 2 == 1) {
        papx.push_back(static_cast<std::uint8_t>((grpprl.size() + 1) / 2));
      } else {
        papx.push_back(0);
        papx.push_back(static_cast<std::uint8_t>(grpprl.size() / 2));
      }
      papx.insert(papx.end(), grpprl.begin(), grpprl.end());
      papxAt = (papxAt - papx.size()) & ~std::size_t{1};
      std::copy(papx.begin(), papx.end(), w.begin() + static_cast<std::ptrdiff_t>(page + papxAt));
      w[page + 4 * (crun + 1) + 13 * i] = static_cast<std::uint8_t>(papxAt / 2);
    }
    w[page + 511] = static_cast<std::uint8_t>(crun);
  }

  Bytes& t = out.table;
  t.clear();
  for (const Bytes& list : layout.propertyLists.empty() ? std::vector<Bytes>{{0xAA, 0xBB}} : layout.propertyLists) {
    t.push_back(0x01);  // each a Prc, then the Pcdt
    put16(t, t.size(), static_cast<std::uint16_t>(list.size()));
    t.insert(t.end(), list.begin(), list.end());
  }
  t.push_back(0x02);
  const std::size_t n = listedFc.size();
  const auto lcb = static_cast<std::uint32_t>(4 * (n + 1) + 8 * n);
  put32(t, t.size(), lcb);
  for (const auto cp : cps) put32(t, t.size(), cp);
  for (std::size_t i = 0; i < n; ++i) {
    put16(t, t.size(), 0);
    put32(t, t.size(), listedFc[i]);
    put16(t, t.size(), listedPrm[i]);
  }
  put32(w, 418, 0);
  put32(w, 422, static_cast<std::uint32_t>(t.size()));
  const auto plcAt = static_cast<std::uint32_t>(t.size());
  for (const auto fc : pageFirstFc) put32(t, t.size(), fc);
  put32(t, t.size(), runs.empty() ? 0 : runs.back().fcB);
  for (const auto pn : pageNumbers) put32(t, t.size(), pn);
  put32(w, 258, plcAt);
  put32(w, 262, static_cast<std::uint32_t>(t.size()) - plcAt);
  return out;
}

inline Bytes packWord(const WordStreams& s, bool oneTable = true) {
  return buildCompoundFile({{u"WordDocument", s.wordDocument}, {oneTable ? u"1Table" : u"0Table", s.table}}).bytes;
}

inline Bytes buildWordFile(const WordLayout& layout) { return packWord(buildWordStreams(layout), layout.oneTable); }

}  // namespace ql::testing
