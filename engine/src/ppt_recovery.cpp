// Reading what a damaged presentation still holds: one flat pass over the
// stream that treats containers as transparent, trusts records while they fit
// inside their container, and after damage steps byte by byte until a record
// of a known type fits again.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "ql/le_reader.hpp"
#include "ql/ppt_persist.hpp"
#include "ql/ppt_reader.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kDocument = 1000, kSlide = 1006, kNotes = 1008, kMainMaster = 1016, kHandout = 0x0FC9;
constexpr std::uint16_t kSlideListWithText = 4080, kSlidePersistAtom = 1011;
constexpr std::uint16_t kTextHeaderAtom = 0x0F9F, kTextCharsAtom = 0x0FA0, kTextBytesAtom = 0x0FA8;
constexpr std::uint16_t kOutlineTextRefAtom = 0x0F9E, kPersistDirectory = 6002;

// Consulted only while resyncing: after damage, a record is trusted again only when its type is in
// this list and it also fits.
bool knownType(std::uint16_t type) {
  switch (type) {
    case 1000: case 1001: case 1006: case 1007: case 1008: case 1016: case 1011: case 4080:
    case 0x0F9E: case 0x0F9F: case 0x0FA0: case 0x0FA1: case 0x0FA8: case 0x0FAA: case 0x040C:
    case 0x1772: case 0x0FF5: case 0xF002: case 0xF003: case 0xF004: case 0xF009: case 0xF00A:
    case 0xF00B: case 0xF00D: case 0xF010: case 0xF011:
      return true;
    default:
      return false;
  }
}

bool isOwner(std::uint16_t type) {
  return type == kDocument || type == kSlide || type == kNotes || type == kMainMaster || type == kHandout;
}

// One slide container found by the scan. off is its header offset, which is matched against
// directory offsets. damaged is set when its stated end lies past the stream.
struct FoundSlide {
  std::uint64_t off = 0;
  bool damaged = false;
  // Lines of the slide's own text atoms, or the index of a slide-list group.
  std::vector<std::variant<std::vector<std::u16string>, std::uint32_t>> items;
};

// persistId comes from a slide persist atom. Each text header atom opens a group, which the next
// text atom fills.
struct FoundListEntry {
  std::uint32_t persistId = 0;
  std::vector<std::optional<TextAtom>> groups;
};

}  // namespace

std::vector<std::vector<std::u16string>> scanForSlides(std::span<const std::uint8_t> stream) {
  const LeReader r{stream};
  std::vector<FoundSlide> slides;
  std::vector<FoundListEntry> list;
  PersistDirectory dir;
  enum class Owner { None, Slide, SlideList, Other };
  Owner owner = Owner::None;
  std::uint64_t ownerEnd = stream.size();
  std::vector<std::uint64_t> ends;  // containers entered, innermost last
  bool resyncing = false;

  // Each pass does one of three things: enters a container (pos = body), steps over a whole atom
  // (pos = end), or, while damaged, advances one byte.
  for (std::uint64_t pos = 0; pos + 8 <= stream.size();) {
    while (!ends.empty() && pos >= ends.back()) ends.pop_back();
    if (pos >= ownerEnd) {
      owner = Owner::None;
      ownerEnd = stream.size();
    }
    // Popping ended containers above keeps limit at the end of the innermost open container.
    const std::uint64_t limit = ends.empty() ? stream.size() : ends.back();
    const bool container = (r.u8(pos) & 0x0F) == 0x0F;
    const std::uint16_t type = r.u16(pos + 2);
    const std::uint64_t body = pos + 8, end = body + r.u32(pos + 4);
    const bool fits = end <= limit;
    if (isOwner(type) && container) {
      // Owners never nest: a new one closes whatever was open, damaged or not.
      ends.clear();
      resyncing = false;
      owner = type == kSlide ? Owner::Slide : Owner::Other;
      ownerEnd = end <= stream.size() ? end : stream.size();
      if (type == kSlide) slides.push_back({pos, end > stream.size(), {}});
      // A slide whose end lies past the stream pushes no end, so only the stream bounds its
      // contents.
      if (end <= stream.size()) ends.push_back(end);
      pos = body;
      continue;
    }
    // Once damaged, records of unknown type keep the scan stepping byte by byte, even when they
    // fit.
    if (!fits || (resyncing && !knownType(type))) {
      resyncing = true;
      ++pos;
      continue;
    }
    resyncing = false;
    if (container) {
      // Only a slide list with instance 0 inside a non-slide owner becomes the slide-list owner;
      // any other container is simply entered.
      if (type == kSlideListWithText && owner == Owner::Other && (r.u16(pos) >> 4) == 0) {
        owner = Owner::SlideList;
        ownerEnd = end;
      }
      ends.push_back(end);
      pos = body;
      continue;
    }
    const std::uint32_t len = r.u32(pos + 4);
    if (type == kPersistDirectory) {
      addPersistEntries(stream, body, len, false, dir);
    } else if (owner == Owner::Slide && (type == kTextCharsAtom || type == kTextBytesAtom)) {
      slides.back().items.emplace_back(textAtomLines(stream, TextAtom{body, len, type}));
    } else if (owner == Owner::Slide && type == kOutlineTextRefAtom && len >= 4) {
      slides.back().items.emplace_back(r.u32(body));
    } else if (owner == Owner::SlideList && type == kSlidePersistAtom && len >= 4) {
      list.push_back({r.u32(body), {}});
    } else if (owner == Owner::SlideList && !list.empty() && type == kTextHeaderAtom) {
      // A new group starts empty (type 0), and only the first text atom after its header fills it,
      // as the type test on the next branch requires.
      list.back().groups.push_back(TextAtom{});
    } else if (owner == Owner::SlideList && !list.empty() && (type == kTextCharsAtom || type == kTextBytesAtom) &&
               !list.back().groups.empty() && list.back().groups.back()->type == 0) {
      list.back().groups.back() = TextAtom{body, len, type};
    }
    pos = end;
  }

  // Slide records an edit left behind are not in the directory; keep them only
  // when the directory names none of the slides found.
  std::unordered_set<std::uint64_t> known;
  // known holds every offset the directory maps a persist id to.
  for (const auto& [id, off] : dir) known.insert(off);
  // The filter is on only when at least one found slide sits at an offset the directory names.
  const bool filter = std::any_of(slides.begin(), slides.end(), [&](const FoundSlide& s) { return known.contains(s.off); });
  std::unordered_map<std::uint64_t, std::size_t> listIndexByOffset;
  // try_emplace keeps the first list entry when two persist ids map to the same offset.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (const auto it = dir.find(list[i].persistId); it != dir.end()) listIndexByOffset.try_emplace(it->second, i);

  std::vector<std::vector<std::u16string>> out;
  std::size_t order = 0;
  for (FoundSlide& slide : slides) {
    if (filter && !known.contains(slide.off)) continue;
    // A slide that overruns the stream and yielded no text is dropped.
    if (slide.damaged && slide.items.empty()) continue;
    // Its slide-list entry by the directory, or else by order.
    const auto byOffset = listIndexByOffset.find(slide.off);
    // order counts only slides that pass both filters, so without a directory match the nth kept
    // slide takes list entry n.
    const std::size_t index = byOffset != listIndexByOffset.end() ? byOffset->second : order;
    ++order;
    // Without a list entry, every outline reference of this slide yields nothing.
    std::vector<std::optional<TextAtom>>* groups = index < list.size() ? &list[index].groups : nullptr;
    std::vector<std::u16string> lines;
    for (auto& item : slide.items) {
      if (auto* own = std::get_if<std::vector<std::u16string>>(&item)) {
        for (auto& line : *own) lines.push_back(std::move(line));
        continue;
      }
      const std::uint32_t ref = std::get<std::uint32_t>(item);
      // A reference past the end of the group list is skipped.
      if (groups == nullptr || ref >= groups->size()) continue;
      std::optional<TextAtom> atom;
      atom.swap((*groups)[ref]);  // each group once
      // A group still empty (a header with no text) or already taken gives no lines.
      if (atom && atom->type != 0)
        for (auto& line : textAtomLines(stream, *atom)) lines.push_back(std::move(line));
    }
    out.push_back(std::move(lines));
  }
  return out;
}

}  // namespace ql
