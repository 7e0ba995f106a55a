#include <unordered_map>
#include <unordered_set>

#include "ql/compound_file.hpp"
#include "ql/encrypted_files.hpp"
#include "ql/le_reader.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kDocument = 1000;
constexpr std::uint16_t kDocumentAtom = 1001;
constexpr std::uint16_t kSlide = 1006;
constexpr std::uint16_t kSlidePersistAtom = 1011;
constexpr std::uint16_t kSlideListWithText = 4080;
constexpr std::uint16_t kTextHeaderAtom = 0x0F9F;
constexpr std::uint16_t kTextCharsAtom = 0x0FA0;
constexpr std::uint16_t kTextBytesAtom = 0x0FA8;
constexpr std::uint16_t kPersistDirectory = 6002;
constexpr std::uint16_t kPersistDirectoryPairs = 6001;
constexpr std::uint64_t kDefaultW = 9144000, kDefaultH = 6858000;

using PersistDirectory = std::unordered_map<std::uint32_t, std::uint32_t>;

PersistDirectory readPersistDirectory(const LeReader& r, const std::vector<PptRecord>& top) {
  PersistDirectory dir;
  for (const PptRecord& rec : top) {
    if (rec.type == kPersistDirectory) {
      if (rec.len < 4 || (rec.len - 4) % 4 != 0) continue;
      const std::uint32_t first = r.u32(rec.body) & 0xFFFFF;
      for (std::uint32_t i = 0; i < (rec.len - 4) / 4; ++i) dir[first + i] = r.u32(rec.body + 4 + 4 * std::uint64_t{i});
    } else if (rec.type == kPersistDirectoryPairs) {
      for (std::uint32_t i = 0; i < rec.len / 8; ++i)
        dir[r.u32(rec.body + 8 * std::uint64_t{i})] = r.u32(rec.body + 8 * std::uint64_t{i} + 4);
    }
  }
  return dir;
}

// Per slide record (by offset): the RT_TextHeaderAtom groups that follow its
// RT_SlidePersistAtom in a slide list, each with its first text atom. A slide
// named by two persist atoms keeps the groups of the first.
using OutlineGroups = std::unordered_map<std::uint64_t, std::vector<std::optional<TextAtom>>>;

void readOutlineGroups(std::span<const std::uint8_t> stream, const PersistDirectory& dir, const PptRecord& list,
                       OutlineGroups& groups) {
  const LeReader r{stream};
  std::vector<std::optional<TextAtom>>* slide = nullptr;
  for (const PptRecord& rec : readRecords(stream, list.body, list.body + list.len)) {
    if (rec.type == kSlidePersistAtom) {
      slide = nullptr;
      if (rec.len < 4) continue;
      const auto entry = dir.find(r.u32(rec.body));
      if (entry == dir.end()) continue;
      const auto [it, added] = groups.try_emplace(entry->second);
      if (added) slide = &it->second;  // elements keep their address when the map grows
    } else if (slide == nullptr) {
      continue;
    } else if (rec.type == kTextHeaderAtom) {
      slide->push_back(TextAtom{});
    } else if ((rec.type == kTextCharsAtom || rec.type == kTextBytesAtom) && !slide->empty() &&
               slide->back()->type == 0) {
      slide->back() = TextAtom{rec.body, rec.len, rec.type};
    }
  }
}

// Master units (576 per inch) to EMU, halves rounded up.
std::uint64_t toEmu(std::uint64_t masterUnits) { return (masterUnits * 12700 + 4) / 8; }

}  // namespace

PptContent readPpt(std::span<const std::uint8_t> bytes) {
  const CompoundFile container{bytes};
  std::vector<std::uint8_t> storage;
  const auto found = container.streamView(u"PowerPoint Document", storage);
  if (!found) throw ReadError(holdsEncryptedPackage(container) ? kPasswordProtected : "缺少 PowerPoint Document 流");
  // An encrypted presentation keeps its summary apart and scrambles its records.
  if (container.hasStream(u"EncryptedSummary")) throw ReadError(kPasswordProtected);
  const std::span<const std::uint8_t> stream = *found;
  const LeReader r{stream};

  const auto top = readRecords(stream, 0, stream.size());
  const PersistDirectory dir = readPersistDirectory(r, top);

  const PptRecord* document = nullptr;
  for (const PptRecord& rec : top)
    if (rec.type == kDocument) { document = &rec; break; }
  const auto children =
      document != nullptr ? readRecords(stream, document->body, document->body + document->len) : std::vector<PptRecord>{};
  OutlineGroups groups;
  for (const PptRecord& list : children)
    if (list.type == kSlideListWithText) readOutlineGroups(stream, dir, list, groups);

  std::unordered_map<std::uint64_t, std::vector<std::u16string>> slideLines;
  for (const PptRecord& rec : top) {
    if (rec.type != kSlide) continue;
    std::vector<std::u16string> lines;
    const auto outline = groups.find(rec.off);
    collectSlideText(stream, rec.body, rec.body + rec.len, 0, lines,
                     outline != groups.end() ? std::span(outline->second) : std::span<std::optional<TextAtom>>{});
    slideLines.emplace(rec.off, std::move(lines));
  }

  PptContent content;
  std::unordered_set<std::uint64_t> taken;
  auto take = [&](std::uint64_t off) {
    const auto it = slideLines.find(off);
    if (it == slideLines.end() || !taken.insert(off).second) return;
    content.slides.push_back(std::move(it->second));
  };

  for (const PptRecord& child : children) {
    if (child.type != kDocumentAtom) continue;
    if (child.len >= 8) {
      const std::uint64_t w = r.u32(child.body), h = r.u32(child.body + 4);
      const bool masterUnits = w > 0 && h > 0 && w < 100000;
      content.W = masterUnits ? toEmu(w) : w;
      content.H = masterUnits ? toEmu(h) : h;
    }
    break;
  }
  for (const PptRecord& list : children) {
    if (list.type != kSlideListWithText) continue;
    for (const PptRecord& atom : readRecords(stream, list.body, list.body + list.len)) {
      if (atom.type != kSlidePersistAtom || atom.len < 4) continue;
      const auto entry = dir.find(r.u32(atom.body));
      if (entry == dir.end() || r.u16(std::uint64_t{entry->second} + 2) != kSlide) continue;
      take(entry->second);
    }
  }

  std::unordered_set<std::uint64_t> directoryOffsets;
  for (const auto& [id, off] : dir) directoryOffsets.insert(off);
  for (const PptRecord& rec : top) {
    if (rec.type != kSlide) continue;
    if (!dir.empty() && !directoryOffsets.contains(rec.off)) continue;
    take(rec.off);
  }

  if (content.W == 0 || content.H == 0) {
    content.W = kDefaultW;
    content.H = kDefaultH;
  }
  return content;
}

}  // namespace ql
