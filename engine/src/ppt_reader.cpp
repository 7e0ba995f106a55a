/*
 * Reads a PowerPoint 97 presentation out of a compound file into slide text lines, notes,
 * drawings, pictures and slide size. readPpt picks the streams, rejects encrypted and older files,
 * and prefers the edit chain: when its directory leads to a document record of version 0x0F,
 * readThroughDirectory walks the slide, notes and master lists. Otherwise the content is marked
 * recovered and readTopLevel walks the top-level records, with scanForSlides as a fallback when
 * that walk meets damage. Either way, a zero slide size falls back to the default.
 */
#include <unordered_map>
#include <unordered_set>

#include "ql/compound_file.hpp"
#include "ql/encrypted_files.hpp"
#include "ql/le_reader.hpp"
#include "ql/ppt_persist.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/ppt_slide_drawing.hpp"
#include "ql/read_error.hpp"

namespace ql {
namespace {

constexpr std::uint16_t kDocument = 1000;
constexpr std::uint16_t kDocumentAtom = 1001;
constexpr std::uint16_t kSlide = 1006;
constexpr std::uint16_t kNotes = 1008;
constexpr std::uint16_t kSlidePersistAtom = 1011;
constexpr std::uint16_t kSlideListWithText = 4080;
constexpr std::uint16_t kTextHeaderAtom = 0x0F9F;
constexpr std::uint16_t kTextCharsAtom = 0x0FA0;
constexpr std::uint16_t kTextBytesAtom = 0x0FA8;
constexpr std::uint16_t kStyleTextPropAtom = 0x0FA1;
constexpr std::uint16_t kMainMaster = 1016;
constexpr std::uint16_t kPersistDirectory = 6002;
constexpr std::uint16_t kPersistDirectoryPairs = 6001;
constexpr std::uint64_t kDefaultW = 9144000, kDefaultH = 6858000;
constexpr std::uint16_t kSlidesList = 0, kMastersList = 1, kNotesList = 2;  // instances of RT_SlideListWithText

constexpr const char* kOldPowerPoint = "这是 PowerPoint 95 或更早版本的文件，暂不支持打开";
constexpr const char* kWrongKind = "文件内容与扩展名不符";

// Without a usable edit chain: every top-level directory record in stream order,
// a later entry replacing an earlier one.
PersistDirectory directoryInStreamOrder(std::span<const std::uint8_t> stream, const std::vector<PptRecord>& top) {
  const LeReader r{stream};
  PersistDirectory dir;
  // Directories are merged in stream order without keepExisting, so a later record's entry for an
  // identifier replaces an earlier one.
  for (const PptRecord& rec : top) {
    if (rec.type == kPersistDirectory) {
      addPersistEntries(stream, rec.body, rec.len, false, dir);
    } else if (rec.type == kPersistDirectoryPairs) {
      // This record holds plain pairs of a 4-byte identifier and a 4-byte offset; a trailing
      // partial pair is ignored.
      for (std::uint32_t i = 0; i < rec.len / 8; ++i)
        dir[r.u32(rec.body + 8 * std::uint64_t{i})] = r.u32(rec.body + 8 * std::uint64_t{i} + 4);
    }
  }
  return dir;
}

// The instance is the high 12 bits of the record header's first word.
std::uint16_t instanceOf(const LeReader& r, const PptRecord& rec) { return static_cast<std::uint16_t>(r.u16(rec.off) >> 4); }

// The record a persist identifier names, when it is a whole record of `type`.
std::optional<PptRecord> persistRecord(std::span<const std::uint8_t> stream, const PersistDirectory& dir,
                                       std::uint32_t id, std::uint16_t type) {
  const auto entry = dir.find(id);
  if (entry == dir.end()) return std::nullopt;
  const LeReader r{stream};
  const std::uint64_t off = entry->second;
  // A record header keeps the version in the low 4 bits of byte 0, the type at +2 and the body
  // length at +4; the body starts at +8.
  PptRecord rec{off, static_cast<std::uint8_t>(r.u8(off) & 0x0F), r.u16(off + 2), r.u32(off + 4), off + 8};
  // Rejects a wrong type or a body running past the stream.
  if (rec.type != type || rec.body + rec.len > stream.size()) return std::nullopt;
  return rec;
}

// One entry of a slide list: the persist atom's identifiers and the text groups
// (RT_TextHeaderAtom, then its first text atom) that follow it.
struct ListEntry {
  std::uint32_t persistId = 0;
  std::uint32_t slideId = 0;
  std::vector<std::optional<TextAtom>> groups;
};

// Text records before the first persist atom are skipped. A header atom opens an empty group (type
// 0), and the first text atom after it fills that group. The first style atom after the text atom
// attaches to it, so any further text or style atoms in a group are ignored.
std::vector<ListEntry> readSlideList(std::span<const std::uint8_t> stream, const PptRecord& list) {
  const LeReader r{stream};
  std::vector<ListEntry> entries;
  for (const PptRecord& rec : readRecords(stream, list.body, list.body + list.len)) {
    if (rec.type == kSlidePersistAtom) {
      if (rec.len < 4) continue;
      // The slide identifier is read only when the atom reaches 16 bytes; otherwise it stays 0.
      entries.push_back({r.u32(rec.body), rec.len >= 16 ? r.u32(rec.body + 12) : 0, {}});
    } else if (entries.empty()) {
      continue;
    } else if (rec.type == kTextHeaderAtom) {
      entries.back().groups.push_back(TextAtom{});
    } else if ((rec.type == kTextCharsAtom || rec.type == kTextBytesAtom) && !entries.back().groups.empty() &&
               entries.back().groups.back()->type == 0) {
      entries.back().groups.back() = TextAtom{rec.body, rec.len, rec.type};
    } else if (rec.type == kStyleTextPropAtom && !entries.back().groups.empty() &&
               entries.back().groups.back()->type != 0 && entries.back().groups.back()->styleLen == 0) {
      entries.back().groups.back()->style = rec.body;
      entries.back().groups.back()->styleLen = rec.len;
    }
  }
  return entries;
}

std::vector<std::u16string> pageLines(std::span<const std::uint8_t> stream, const PptRecord& page,
                                      std::vector<std::optional<TextAtom>> groups) {
  std::vector<std::u16string> lines;
  collectSlideText(stream, page.body, page.body + page.len, 0, lines, std::span(groups));
  return lines;
}

// Master units (576 per inch) to EMU, halves rounded up.
std::uint64_t toEmu(std::uint64_t masterUnits) { return (masterUnits * 12700 + 4) / 8; }

void readSlideSize(std::span<const std::uint8_t> stream, const std::vector<PptRecord>& children, PptContent& content) {
  const LeReader r{stream};
  for (const PptRecord& child : children) {
    if (child.type != kDocumentAtom) continue;
    if (child.len >= 8) {
      const std::uint64_t w = r.u32(child.body), h = r.u32(child.body + 4);
      // Values below 100000 are taken as master units and converted; larger ones are taken as EMU
      // already. E.g. 5760 by 4320 becomes 9144000 by 6858000, which is 10 by 7.5 inches.
      const bool masterUnits = w > 0 && h > 0 && w < 100000;
      content.W = masterUnits ? toEmu(w) : w;
      content.H = masterUnits ? toEmu(h) : h;
    }
    // Only the first document atom counts. A short one leaves the size unset, and readPpt then
    // applies the default.
    break;
  }
}

// The slides of a document reached through the edit chain: the slide list
// names each slide, and each slide's atom names its notes.
void readThroughDirectory(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> pictures,
                          const PersistDirectory& dir, const PptRecord& document, PptContent& content) {
  const LeReader r{stream};
  const auto children = readRecords(stream, document.body, document.body + document.len);
  readSlideSize(stream, children, content);
  std::vector<ListEntry> slides, notes, masters;
  for (const PptRecord& list : children) {
    if (list.type != kSlideListWithText) continue;
    const std::uint16_t instance = instanceOf(r, list);
    if (instance != kSlidesList && instance != kNotesList && instance != kMastersList) continue;
    // Each list goes into its own vector by instance; other instances were skipped above.
    auto& into = instance == kNotesList ? notes : instance == kMastersList ? masters : slides;
    for (auto& e : readSlideList(stream, list)) into.push_back(std::move(e));
  }
  // Each master's drawing (background and the shapes that are not
  // placeholders), read once and shared by the slides that show it.
  PictureStore store{stream, children, pictures};
  const DrawingInput drawingInput{stream, &store, &content.pictures};
  std::unordered_map<std::uint32_t, SlideDrawing> masterDrawings;
  // Masters are keyed by their slide identifier. A persist id naming neither a main master nor a
  // slide record is skipped, and a repeated identifier keeps its first drawing.
  for (const ListEntry& m : masters) {
    auto page = persistRecord(stream, dir, m.persistId, kMainMaster);
    if (!page) page = persistRecord(stream, dir, m.persistId, kSlide);  // a title master
    if (!page || masterDrawings.contains(m.slideId)) continue;
    SlideDrawing drawing;
    readDrawing(drawingInput, *page, {}, true, drawing);
    masterDrawings.emplace(m.slideId, std::move(drawing));
  }
  std::unordered_map<std::uint32_t, const ListEntry*> notesById;
  // Notes are keyed by the notes list's slide identifier, which a slide's atom names as notesId;
  // the first entry for an identifier wins.
  for (const ListEntry& e : notes) notesById.try_emplace(e.slideId, &e);

  std::unordered_set<std::uint64_t> taken;
  for (const ListEntry& entry : slides) {
    const auto slide = persistRecord(stream, dir, entry.persistId, kSlide);
    // taken stops a slide record named twice in the list from being read twice.
    if (!slide || !taken.insert(slide->off).second) continue;
    content.slides.push_back(pageLines(stream, *slide, entry.groups));
    const SlideAtomFields atom = readSlideAtom(stream, *slide);
    std::vector<std::u16string> noteLines;
    if (const auto it = notesById.find(atom.notesId); atom.notesId != 0 && it != notesById.end()) {
      if (const auto page = persistRecord(stream, dir, it->second->persistId, kNotes))
        noteLines = pageLines(stream, *page, it->second->groups);
    }
    // A notes entry is pushed for every slide, empty when none is found, so slides, notes and
    // drawings stay index-aligned.
    content.notes.push_back(std::move(noteLines));

    SlideDrawing drawing, own;
    // readDrawing gets a span over a copy, leaving the entry's groups as they were.
    auto groups = entry.groups;
    readDrawing(drawingInput, *slide, std::span(groups), false, own);
    const auto master = masterDrawings.find(atom.masterId);
    if (master != masterDrawings.end()) {
      // Flag 0x04 takes the master's background. Without it the slide's own background wins, and
      // the master's fills in only when the slide has none. Flag 0x01 puts the master's shapes in
      // ahead of the slide's own.
      if ((atom.flags & 0x04) || !own.background) drawing.background = master->second.background;
      if (atom.flags & 0x01) drawing.shapes = master->second.shapes;
    }
    if (own.background && !(atom.flags & 0x04)) drawing.background = own.background;
    for (auto& s : own.shapes) drawing.shapes.push_back(std::move(s));
    content.drawings.push_back(std::move(drawing));
  }
}

// Without a usable edit chain, as far as the top-level records go: directories
// in stream order, the slide list, then slide records the directory knows.
// Returns false when the walk stopped at damage or found no document.
bool readTopLevel(std::span<const std::uint8_t> stream, PptContent& content) {
  const LeReader r{stream};
  const auto top = readRecords(stream, 0, stream.size());
  // whole holds when the top-level records end exactly at the stream's end; an empty stream with
  // no records counts as whole.
  const bool whole = top.empty() ? stream.empty() : top.back().body + top.back().len == stream.size();
  const PersistDirectory dir = directoryInStreamOrder(stream, top);
  const PptRecord* document = nullptr;
  for (const PptRecord& rec : top)
    if (rec.type == kDocument) { document = &rec; break; }
  const auto children =
      document != nullptr ? readRecords(stream, document->body, document->body + document->len) : std::vector<PptRecord>{};
  readSlideSize(stream, children, content);

  // Text groups from the slide list, keyed by the slide record's offset.
  std::unordered_map<std::uint64_t, std::vector<std::optional<TextAtom>>> groups;
  std::vector<std::uint64_t> listed;
  for (const PptRecord& list : children) {
    if (list.type != kSlideListWithText || instanceOf(r, list) != kSlidesList) continue;
    for (auto& entry : readSlideList(stream, list)) {
      const auto slide = persistRecord(stream, dir, entry.persistId, kSlide);
      if (!slide) continue;
      listed.push_back(slide->off);
      groups.try_emplace(slide->off, std::move(entry.groups));
    }
  }
  std::unordered_set<std::uint64_t> directoryOffsets;
  for (const auto& [id, off] : dir) directoryOffsets.insert(off);
  std::unordered_map<std::uint64_t, const PptRecord*> slideAt;
  for (const PptRecord& rec : top) {
    if (rec.type != kSlide) continue;
    slideAt.emplace(rec.off, &rec);
    // Top-level slide records follow the listed ones in stream order. Only those the directory
    // knows are added, or all of them when there is no directory. taken then drops repeats, so the
    // first appearance decides a slide's place.
    if (dir.empty() || directoryOffsets.contains(rec.off)) listed.push_back(rec.off);
  }
  std::unordered_set<std::uint64_t> taken;
  for (const std::uint64_t off : listed) {
    const auto it = slideAt.find(off);
    if (it == slideAt.end() || !taken.insert(off).second) continue;
    const auto g = groups.find(off);
    content.slides.push_back(pageLines(stream, *it->second, g != groups.end() ? g->second : decltype(g->second){}));
  }
  // No notes are read on this path; one empty entry per slide keeps notes aligned with slides.
  content.notes.assign(content.slides.size(), {});
  return whole && document != nullptr;
}

// The stream holding the presentation: the 97 copy of a dual-format file when
// there is one, else the root's; the Current User stream beside it.
struct PresentationStreams {
  std::span<const std::uint8_t> document;
  std::optional<std::span<const std::uint8_t>> currentUser;
  std::optional<std::span<const std::uint8_t>> pictures;
  bool dual = false;
};

constexpr std::u16string_view kDualStorage = u"PP97_DUALSTORAGE";

PresentationStreams findStreams(const CompoundFile& container, std::vector<std::uint8_t>& documentStorage,
                                std::vector<std::uint8_t>& userStorage, std::vector<std::uint8_t>& pictureStorage) {
  PresentationStreams found;
  // The root's Pictures stream is taken first and replaced by the dual storage's own when it has
  // one.
  found.pictures = container.streamView(u"Pictures", pictureStorage);
  if (const auto dual = container.streamView(kDualStorage, u"PowerPoint Document", documentStorage)) {
    found.document = *dual;
    found.dual = true;
    found.currentUser = container.streamView(kDualStorage, u"Current User", userStorage);
    // Current User is looked for beside the dual copy first, then at the root.
    if (!found.currentUser) found.currentUser = container.streamView(u"Current User", userStorage);
    if (auto pictures = container.streamView(kDualStorage, u"Pictures", pictureStorage)) found.pictures = pictures;
    return found;
  }
  const auto main = container.streamView(u"PowerPoint Document", documentStorage);
  if (!main) {
    // The reasons are tried in order: an encrypted package, then an older PowerPoint, then another
    // Office file kind, and finally plain damage.
    if (holdsEncryptedPackage(container)) throw ReadError(kPasswordProtected);
    // PowerPoint 4 and 95 files keep their slides under other names.
    if (container.hasStream(u"PP40") || container.hasStorage(u"PP40")) throw ReadError(kOldPowerPoint);
    if (container.hasStream(u"WordDocument") || container.hasStream(u"Workbook") || container.hasStream(u"Book"))
      throw ReadError(kWrongKind);
    throw ReadError("文件已损坏或不完整（缺少 PowerPoint Document 流）");
  }
  found.document = *main;
  found.currentUser = container.streamView(u"Current User", userStorage);
  return found;
}

}  // namespace

PptContent readPpt(std::span<const std::uint8_t> bytes) {
  const CompoundFile container{bytes};
  std::vector<std::uint8_t> documentStorage, userStorage, pictureStorage;
  // The storages are declared before the views that may point into them and stay alive for the
  // whole read.
  const PresentationStreams streams = findStreams(container, documentStorage, userStorage, pictureStorage);
  // An encrypted presentation keeps its summary apart and scrambles its records.
  if (container.hasStream(u"EncryptedSummary")) throw ReadError(kPasswordProtected);
  // The old Current User layout is checked only when there is no dual-format copy.
  if (!streams.dual && streams.currentUser && isOldCurrentUser(*streams.currentUser)) throw ReadError(kOldPowerPoint);
  const std::span<const std::uint8_t> stream = streams.document;

  PptContent content;
  const auto edit = streams.currentUser ? currentEditOffset(*streams.currentUser) : std::nullopt;
  const auto chain = edit ? readPersistChain(stream, *edit) : std::nullopt;
  const auto document = chain ? persistRecord(stream, chain->directory, chain->documentId, kDocument) : std::nullopt;
  // The edit chain is used only when its directory leads to a document record whose version nibble
  // is 0x0F. recovered then marks a chain that was cut short.
  if (chain && document && (document->ver == 0x0F)) {
    readThroughDirectory(stream, streams.pictures.value_or(std::span<const std::uint8_t>{}), chain->directory,
                         *document, content);
    content.recovered = !chain->complete;
  } else {
    content.recovered = true;
    if (!readTopLevel(stream, content)) {
      // Damage hides records from the walk: scan for the slides instead, when
      // that finds more of them.
      auto scanned = scanForSlides(stream);
      std::size_t lines = 0, scannedLines = 0;
      for (const auto& s : content.slides) lines += s.size();
      for (const auto& s : scanned) scannedLines += s.size();
      // E.g. a walk giving 3 slides and 10 lines against a scan giving 4 slides and 10 lines: the
      // lines tie and the scan has more slides, so it wins, and notes are reset to match.
      if (scannedLines > lines || (scannedLines == lines && scanned.size() > content.slides.size())) {
        content.slides = std::move(scanned);
        content.notes.assign(content.slides.size(), {});
      }
    }
  }

  // If either size is missing, both take the default.
  if (content.W == 0 || content.H == 0) {
    content.W = kDefaultW;
    content.H = kDefaultH;
  }
  return content;
}

}  // namespace ql
