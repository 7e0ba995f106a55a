#pragma once
// List labels of a Word document: the list definitions (LST, with their level
// formats) and the list overrides (LFO) that paragraphs name, turned into the
// label Word shows before each numbered or bulleted paragraph.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace ql {

struct ListLevel {
  std::int32_t start = 1;
  std::uint8_t nfc = 0;             // number format
  std::u16string text;              // the level text; units 0–8 stand for the levels' numbers
  std::uint8_t restartLimit = 0xFF; // restarts after a level up to this one (0xFF: any higher)
  bool noRestart = false;
};

struct ListDefinition {
  std::uint32_t id = 0;
  std::vector<ListLevel> levels;  // 1 (simple list) or 9
};

// Formats one number as a level's number format shows it.
std::u16string formatListNumber(std::uint32_t n, std::uint8_t nfc);

class ListLabels {
 public:
  ListLabels() = default;
  // fcPlfLst/lcbPlfLst and fcPlfLfo/lcbPlfLfo from the FIB; bad tables give no labels.
  ListLabels(std::span<const std::uint8_t> table, std::uint32_t fcPlfLst, std::uint32_t lcbPlfLst,
             std::uint32_t fcPlfLfo, std::uint32_t lcbPlfLfo);

  // The label of the next paragraph of list override `ilfo` (1-based) at level
  // `ilvl`, counting it; empty when the paragraph is in no list.
  std::u16string next(std::uint16_t ilfo, std::uint8_t ilvl);

 private:
  // A list override: the list it names, and per level a start value or a whole
  // level of its own. One with either numbers on its own, as Word restarts a list.
  struct Override {
    std::uint32_t listId = 0;
    std::array<std::optional<std::int32_t>, 9> start;
    std::array<std::optional<ListLevel>, 9> level;
    bool own = false;
  };
  std::vector<ListDefinition> lists_;
  std::vector<Override> overrides_;
  std::unordered_map<std::uint64_t, std::vector<std::int64_t>> counters_;  // per list (or own override), per level
};

}  // namespace ql
