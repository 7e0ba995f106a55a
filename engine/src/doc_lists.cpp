/*
 * Turns the list definitions and list overrides in the table stream into the labels shown before
 * list paragraphs. The constructor parses both into lists_ and overrides_. next is then called
 * once per list paragraph, in text order, and its counters_ carry numbers from call to call, so
 * the order of calls decides the numbers. formatListNumber renders one number in the style picked
 * by nfc, using the roman, letter, Chinese and decimal helpers.
 */
#include "ql/doc_lists.hpp"

#include <algorithm>

#include "ql/le_reader.hpp"

namespace ql {
namespace {

constexpr std::size_t kLstfSize = 28, kLvlfSize = 28, kLfoSize = 16;
constexpr std::uint8_t kBullet = 23, kNone = 0xFF;

std::u16string roman(std::uint32_t n, bool upper) {
  static constexpr std::pair<std::uint32_t, const char*> kDigits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::u16string out;
  for (const auto& [value, digits] : kDigits)
    for (; n >= value && out.size() < 64; n -= value)
      for (const char* d = digits; *d; ++d) out.push_back(static_cast<char16_t>(upper ? *d - 32 : *d));
  return out;
}

std::u16string letters(std::uint32_t n, bool upper) {
  // Word repeats the letter: a … z, aa … zz, aaa …
  if (n == 0) return u"";
  const char16_t letter = static_cast<char16_t>((upper ? u'A' : u'a') + (n - 1) % 26);
  // 28 gives "bb": the letter is (27 % 26) = b, repeated 27 / 26 + 1 = 2 times, and never more
  // than 32 times.
  return std::u16string(std::min<std::uint32_t>((n - 1) / 26 + 1, 32), letter);
}

std::u16string chineseCounting(std::uint32_t n) {
  static constexpr char16_t kDigit[] = u"〇一二三四五六七八九";
  if (n == 0) return u"〇";
  if (n >= 10000) return std::u16string(1, kDigit[n % 10]);  // beyond what lists reach
  std::u16string out;
  // 105 gives 一百〇五, with a zero standing for the empty tens; 1005 gives 一千〇五. 12 gives 十二, because
  // the leading one before 十 is dropped only when nothing higher precedes it.
  const std::uint32_t thousands = n / 1000, hundreds = n / 100 % 10, tens = n / 10 % 10, ones = n % 10;
  if (thousands) out += std::u16string{kDigit[thousands], u'千'};
  if (hundreds) out += std::u16string{kDigit[hundreds], u'百'};
  else if (thousands && (tens || ones)) out += u'〇';
  if (tens) {
    if (tens != 1 || thousands || hundreds) out += kDigit[tens];
    out += u'十';
  } else if (hundreds && ones) {
    out += u'〇';
  }
  if (ones) out += kDigit[ones];
  return out;
}

std::u16string decimal(std::uint32_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// A level's fixed part, its property groups and its level text, from `pos`;
// moves `pos` past it.
ListLevel readLevel(const LeReader& r, std::uint64_t& pos, std::uint64_t end) {
  ListLevel level;
  level.start = static_cast<std::int32_t>(r.u32(pos));
  level.nfc = r.u8(pos + 4);
  level.noRestart = (r.u8(pos + 5) & 0x08) != 0;
  const std::uint8_t cbChpx = r.u8(pos + 24), cbPapx = r.u8(pos + 25);
  level.restartLimit = r.u8(pos + 26);
  // Both property groups are skipped unread by their two sizes, and a 16-bit count of level text
  // units follows them.
  pos += kLvlfSize + cbPapx + cbChpx;
  const std::uint16_t cch = r.u16(pos);
  pos += 2;
  for (std::uint16_t c = 0; c < cch && pos + 2 <= end; ++c, pos += 2) level.text.push_back(static_cast<char16_t>(r.u16(pos)));
  return level;
}

}  // namespace

std::u16string formatListNumber(std::uint32_t n, std::uint8_t nfc) {
  switch (nfc) {
    case 1: return roman(n, true);
    case 2: return roman(n, false);
    case 3: return letters(n, true);
    case 4: return letters(n, false);
    case 5: {
      const std::uint32_t t = n % 100;
      // Tens of 11 to 13 always take th, so 22 gives 22nd and 113 gives 113th.
      const char* suffix = (t >= 11 && t <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
      return decimal(n) + std::u16string(suffix, suffix + 2);
    }
    case 22: return n < 10 ? u"0" + decimal(n) : decimal(n);
    case 10: case 11: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 30: case 31:
      return chineseCounting(n);
    case 18: return n >= 1 && n <= 20 ? std::u16string(1, static_cast<char16_t>(0x2460 + n - 1)) : decimal(n);  // ①
    case kBullet: case kNone: return u"";
    default: return decimal(n);
  }
}

ListLabels::ListLabels(std::span<const std::uint8_t> table, std::uint32_t fcPlfLst, std::uint32_t lcbPlfLst,
                       std::uint32_t fcPlfLfo, std::uint32_t lcbPlfLfo) {
  const LeReader r{table};
  const std::uint64_t lstEnd = std::uint64_t{fcPlfLst} + lcbPlfLst;
  if (lcbPlfLst >= 2 && lstEnd <= table.size()) {
    // The stored count is used only as far as the size can hold 28-byte definitions after the
    // two-byte count.
    const std::uint64_t count = std::min<std::uint64_t>(r.u16(fcPlfLst), (lcbPlfLst - 2) / kLstfSize);
    std::vector<bool> simple;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t at = fcPlfLst + 2 + kLstfSize * i;
      lists_.push_back({r.u32(at), {}});
      // Bit 0 of byte 26 marks a definition that is read with one level instead of nine.
      simple.push_back((r.u8(at + 26) & 0x01) != 0);
    }
    // The levels follow the definitions (outside the table's own size), each
    // a fixed part, its property groups and its level text.
    std::uint64_t pos = fcPlfLst + 2 + kLstfSize * count;
    const std::uint64_t levelsEnd = table.size();
    for (std::uint64_t i = 0; i < count && pos < levelsEnd; ++i) {
      const int levels = simple[i] ? 1 : 9;
      for (int k = 0; k < levels && pos + kLvlfSize <= levelsEnd; ++k) lists_[i].levels.push_back(readLevel(r, pos, levelsEnd));
    }
  }
  const std::uint64_t lfoEnd = std::uint64_t{fcPlfLfo} + lcbPlfLfo;
  if (lcbPlfLfo >= 4 && lfoEnd <= table.size()) {
    // This count is likewise capped by how many 16-byte entries follow the four-byte count; byte
    // 12 of each entry gives its number of level overrides.
    const std::uint64_t count = std::min<std::uint64_t>(r.u32(fcPlfLfo), (lcbPlfLfo - 4) / kLfoSize);
    std::vector<std::uint8_t> levelCounts;
    for (std::uint64_t i = 0; i < count; ++i) {
      overrides_.push_back({r.u32(fcPlfLfo + 4 + kLfoSize * i), {}, {}, false});
      levelCounts.push_back(r.u8(fcPlfLfo + 4 + kLfoSize * i + 12));
    }
    // After the overrides, each one's data: a position, then its level
    // overrides, each a start value, the level and flags, and maybe a whole level.
    std::uint64_t pos = fcPlfLfo + 4 + kLfoSize * count;
    const std::uint64_t end = table.size();
    for (std::uint64_t i = 0; i < count && pos < end; ++i) {
      pos += 4;
      // At most nine eight-byte level overrides are read per entry.
      for (std::uint8_t k = 0; k < std::min<std::uint8_t>(levelCounts[i], 9) && pos + 8 <= end; ++k) {
        const auto start = static_cast<std::int32_t>(r.u32(pos));
        const std::uint32_t flags = r.u32(pos + 4);
        pos += 8;
        const std::size_t ilvl = flags & 0x0F;
        const bool startAt = (flags & 0x10) != 0, formatting = (flags & 0x20) != 0;
        std::optional<ListLevel> level;
        // The whole level is read before the ilvl check, so pos moves past it even when the
        // override is then dropped for an out-of-range level.
        if (formatting) level = readLevel(r, pos, end);
        if (ilvl > 8) continue;
        Override& o = overrides_[i];
        // With both flags set, the start comes from the level just read; own marks an override
        // that keeps counters of its own.
        if (startAt) o.start[ilvl] = formatting ? level->start : start;
        if (formatting) o.level[ilvl] = std::move(level);
        o.own = o.own || startAt || formatting;
      }
    }
  }
}

std::u16string ListLabels::next(std::uint16_t ilfo, std::uint8_t ilvl) {
  // ilfo counts from 1, so 0, an unknown override or a level above 8 gives no label.
  if (ilfo == 0 || ilfo > overrides_.size() || ilvl > 8) return u"";
  const Override& o = overrides_[ilfo - 1];
  const std::uint32_t id = o.listId;
  const auto list = std::find_if(lists_.begin(), lists_.end(), [&](const ListDefinition& l) { return l.id == id; });
  if (list == lists_.end() || list->levels.empty()) return u"";
  const std::size_t count = list->levels.size();
  // The level as this override shows it: its own level, or the list's with its start value.
  const auto levelOf = [&](std::size_t k) {
    // Levels past the list's count use its last level, so a one-level list numbers every ilvl as
    // level 0.
    ListLevel level = o.level[k] ? *o.level[k] : list->levels[std::min(k, count - 1)];
    if (o.start[k]) level.start = *o.start[k];
    return level;
  };
  const std::size_t level = std::min<std::size_t>(ilvl, count - 1);
  // An override with its own changes counts alone, under a key with bit 32 set so that it never
  // meets a 32-bit list id. Other overrides share counters by list id and continue one another's
  // numbering.
  auto& counters = counters_[o.own ? (std::uint64_t{1} << 32) | ilfo : id];
  counters.resize(9, 0);
  const ListLevel def = levelOf(level);
  // Zero means the level is not yet counted, so the first call gives start and each later call
  // adds 1.
  counters[level] = counters[level] == 0 ? def.start : counters[level] + 1;
  // A number restarts when a level above it goes on.
  for (std::size_t deeper = level + 1; deeper < count; ++deeper) {
    const ListLevel& d = list->levels[deeper];
    // A deeper level resets unless noRestart is set, or unless its restartLimit is a value other
    // than 0 and 0xFF that is at most level.
    if (!d.noRestart && (d.restartLimit == 0xFF || d.restartLimit == 0 || level < d.restartLimit)) counters[deeper] = 0;
  }
  if (def.nfc == kBullet) return u"•";
  std::u16string label;
  for (const char16_t c : def.text) {
    // Units below 9 stand for a level's number, and an unstarted level shows its start value; text
    // {0, '.', 1} with counters 3 and 2 in decimal gives "3.2".
    if (c < 9) {
      const std::size_t of = std::min<std::size_t>(c, count - 1);
      const ListLevel shown = of == level ? def : levelOf(of);
      const std::int64_t value = counters[of] == 0 ? shown.start : counters[of];
      label += formatListNumber(static_cast<std::uint32_t>(std::max<std::int64_t>(value, 0)), shown.nfc);
    } else if (c >= 0x20 && c != 0xF0B7 && c != 0xF0A7 && c != 0xF06C && c != 0xF0D8 && c != 0xF076) {
      label.push_back(c);
    } else if (c >= 0xF000) {
      label.push_back(u'•');  // a symbol-font bullet
    }
  }
  return label;
}

}  // namespace ql
