#pragma once
// Presentations as PowerPoint saves them, byte by byte: the Current User
// stream, user edits with their persist directories, slide lists per kind,
// and a presentation saved twice (the second save rewrote one slide).
#include "ppt_builder.hpp"

namespace ql::testing {

inline Bytes persistDirectory(std::uint32_t first, const std::vector<std::uint32_t>& offsets) {
  std::vector<std::uint32_t> w{first | (static_cast<std::uint32_t>(offsets.size()) << 20)};
  w.insert(w.end(), offsets.begin(), offsets.end());
  return record(6002, words(w));
}
inline Bytes userEdit(std::uint32_t lastEdit, std::uint32_t directory, std::uint32_t documentId) {
  Bytes b = words({0, 0x03000000, lastEdit, directory, documentId, 10, 0});
  put16(b, 4, 0);  // version
  b[6] = 0;
  b[7] = 3;  // major version
  return record(0x0FF5, b);
}
inline Bytes currentUser(std::uint32_t editOffset) {
  Bytes body = words({20, 0xE391C05F, editOffset});
  put16(body, 12, 0);        // user name length
  put16(body, 14, 0x03F4);   // file version
  body.push_back(3);
  body.push_back(0);
  put16(body, 18, 0);
  return record(0x0FF6, body);
}
inline Bytes slideAtom(std::uint32_t notesId) { return record(1007, words({0, 0, 0, 0x80000000, notesId, 0})); }
inline Bytes slidePersistWithId(std::uint32_t persistId, std::uint32_t slideId) {
  return record(1011, words({persistId, 0, 0, slideId, 0}));
}
inline Bytes listOf(std::uint16_t instance, const std::vector<Bytes>& atoms) {
  Bytes c = container(4080, atoms);
  put16(c, 0, static_cast<std::uint16_t>(0x0F | (instance << 4)));
  return c;
}
inline Bytes textBox(const std::u16string& text) { return container(0xF004, {container(0xF00D, {textHeader(4), textChars(text)})}); }

// A presentation saved twice: the second save rewrote slide 2 and appended
// its own directory and user edit after the first save's records.
struct Saved {
  Bytes stream;
  std::uint32_t currentEdit = 0;
};
inline Saved twiceSaved() {
  PptStream s;
  const Bytes doc = container(1000, {documentAtom(5760, 4320),
                                     listOf(1, {slidePersistWithId(5, 0x80000000)}),
                                     listOf(0, {slidePersistWithId(2, 256), textHeader(0), textChars(u"列表里的标题"),
                                                slidePersistWithId(3, 257)}),
                                     listOf(2, {slidePersistWithId(4, 0x100)})});
  const std::uint32_t docOff = s.add(doc);
  const std::uint32_t oneOff = s.add(slide({slideAtom(0x100), container(0x040C, {placeholder(0), textBox(u"第一页正文")})}));
  const std::uint32_t twoOld = s.add(slide({slideAtom(0), textBox(u"旧的第二页")}));
  const std::uint32_t notesOff = s.add(container(1008, {textBox(u"演讲者备注")}));
  const std::uint32_t masterOff = s.add(container(1016, {textBox(u"Click to edit Master title style")}));
  const std::uint32_t dir1 = s.add(persistDirectory(1, {docOff, oneOff, twoOld, notesOff, masterOff}));
  const std::uint32_t edit1 = s.add(userEdit(0, dir1, 1));
  const std::uint32_t twoNew = s.add(slide({slideAtom(0), container(0xF003, {textBox(u"新的第二页"), textBox(u"组里")})}));
  const std::uint32_t dir2 = s.add(persistDirectory(3, {twoNew}));
  const std::uint32_t edit2 = s.add(userEdit(edit1, dir2, 1));
  return {s.bytes, edit2};
}

}  // namespace ql::testing
