// Slides laid out as their drawings say: a shape's anchor, type, fill, line,
// flips, picture crop and text look; groups placed through their coordinates; pictures from the
// Pictures stream; the master's background and its shapes that are not
// placeholders. Built byte by byte.
#include <gtest/gtest.h>

#include "ppt_builder.hpp"
#include "ppt_saved.hpp"
#include "ql/ppt_reader.hpp"

using namespace ql::testing;

namespace {

Bytes withInstance(Bytes rec, std::uint16_t instance) {
  put16(rec, 0, static_cast<std::uint16_t>((rec[0] & 0x0F) | (instance << 4)));
  return rec;
}
Bytes fsp(std::uint16_t type, std::uint32_t flags) { return withInstance(record(0xF00A, words({1024, flags})), type); }
Bytes fopt(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& props) {
  Bytes b;
  for (const auto& [id, value] : props) {
    put16(b, b.size(), id);
    put32(b, b.size(), value);
  }
  return withInstance(record(0xF00B, b, 3), static_cast<std::uint16_t>(props.size()));
}
Bytes anchor(std::int16_t top, std::int16_t left, std::int16_t right, std::int16_t bottom) {
  Bytes b;
  for (const std::int16_t v : {top, left, right, bottom}) put16(b, b.size(), static_cast<std::uint16_t>(v));
  return record(0xF010, b);
}
Bytes rect32(std::uint16_t type, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return record(type, words({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c),
                             static_cast<std::uint32_t>(d)}));
}
// Paragraph runs: one run (centred); character runs: one run, bold, 28 pt, red.
Bytes style(std::uint32_t chars) {
  Bytes b = words({chars});
  put16(b, 4, 0);           // indent level
  put32(b, 6, 0x800);       // alignment
  put16(b, 10, 1);          // centred
  put32(b, 12, chars);
  put32(b, 16, 0x60001);    // bold, size, colour
  put16(b, 20, 1);          // font style: bold
  put16(b, 22, 28);         // size
  put32(b, 24, 0xFE0000FF); // red, as an RGB value
  return record(0x0FA1, b);
}
Bytes placeholderData(std::uint8_t kind) {
  Bytes b = words({0, 0});
  b[4] = kind;
  return container(0xF011, {record(0x0BC3, b)});
}

}  // namespace

TEST(PptDrawing, ShapesGroupsPicturesAndTheMaster) {
  // Pictures stream: one PNG blip (instance 0x6E0: one identifier and a tag byte).
  Bytes png{0x89, 'P', 'N', 'G', 1, 2, 3};
  Bytes blipBody(17, 0);
  blipBody.insert(blipBody.end(), png.begin(), png.end());
  const Bytes pictures = withInstance(record(0xF01E, blipBody), 0x6E0);
  Bytes fbse(36, 0);
  put32(fbse, 28, 0);  // the blip's offset in the Pictures stream
  const Bytes drawingGroup = container(0x040B, {container(0xF000, {container(0xF001, {record(0xF007, fbse)})})});

  const Bytes title = container(0xF004, {fsp(1, 0xA00), fopt({{0x0181, 0x00336699}, {0x01BF, 0x100010}}),
                                         anchor(100, 200, 600, 300), placeholderData(13),
                                         container(0xF00D, {textHeader(0), textChars(u"标题\r第二段"), style(6)})});
  // A group whose children are given in 0..1000 coordinates over the box 0,0–800,400.
  const Bytes group = container(0xF003, {container(0xF004, {fsp(0, 0x201), rect32(0xF009, 0, 0, 1000, 1000), anchor(0, 0, 800, 400)}),
                                         container(0xF004, {fsp(3, 0xA42), rect32(0xF00F, 500, 500, 1000, 1000),
                                                            container(0xF00D, {textChars(u"组内")})})});
  const Bytes picture = container(0xF004, {fsp(75, 0xA00), fopt({{0x4104, 1}, {0x0100, 0x4000}, {0x0103, 0xFFFF8000}, {0x01CB, 25400}, {0x01D1, 1}}),
                                           anchor(400, 0, 100, 500)});
  const Bytes background = container(0xF004, {fsp(1, 0xC00), fopt({{0x0181, 0x00FFEEDD}})});
  const Bytes drawing = container(0x040C, {container(0xF002, {container(0xF003, {container(0xF004, {fsp(0, 0x5)}), title, group, picture}), background})});
  const Bytes slideRec = slide({record(1007, words({0, 0, 0, 0x80000000, 0, 0x0001})), drawing});  // master's shapes, own background

  const Bytes masterLogo = container(0xF004, {fsp(1, 0xA00), anchor(0, 0, 50, 50), fopt({{0x0181, 0x000000FF}})});
  const Bytes masterPrompt = container(0xF004, {fsp(1, 0xA00), anchor(0, 0, 50, 50), placeholderData(1),
                                                container(0xF00D, {textChars(u"Click to edit Master title style")})});
  const Bytes masterRec = container(1016, {container(0x040C, {container(0xF002, {container(0xF003, {masterLogo, masterPrompt})})})});

  PptStream s;
  const Bytes doc = container(1000, {documentAtom(5760, 4320), drawingGroup, listOf(1, {slidePersistWithId(3, 0x80000000)}),
                                     listOf(0, {slidePersistWithId(2, 256)})});
  const std::uint32_t docOff = s.add(doc), slideOff = s.add(slideRec), masterOff = s.add(masterRec);
  const std::uint32_t dir = s.add(persistDirectory(1, {docOff, slideOff, masterOff}));
  const std::uint32_t edit = s.add(userEdit(0, dir, 1));
  const auto content = ql::readPpt(buildCompoundFile({{u"PowerPoint Document", s.bytes},
                                                      {u"Current User", currentUser(edit)},
                                                      {u"Pictures", pictures}})
                                       .bytes);
  ASSERT_EQ(content.drawings.size(), 1u);
  const ql::SlideDrawing& d = content.drawings[0];
  EXPECT_EQ(d.background, 0xDDEEFFu);
  ASSERT_EQ(d.shapes.size(), 4u);  // the master's logo, the title, the group's child, the picture

  EXPECT_TRUE(d.shapes[0].fromMaster);
  EXPECT_EQ(d.shapes[0].fill, 0xFF0000u);

  const ql::DrawnShape& t = d.shapes[1];
  EXPECT_EQ((std::vector<std::int64_t>{t.x, t.y, t.cx, t.cy}), (std::vector<std::int64_t>{200 * 1587, 100 * 1587, 400 * 1587, 200 * 1587}));
  EXPECT_EQ(t.fill, 0x996633u);
  EXPECT_EQ(t.placeholder, 't');
  ASSERT_EQ(t.paragraphs.size(), 2u);
  EXPECT_EQ(t.paragraphs[0], (ql::DrawnParagraph{u"标题", 'c', 28, true, false, false, 0xFF0000}));
  EXPECT_EQ(t.paragraphs[1].text, u"第二段");

  const ql::DrawnShape& child = d.shapes[2];
  EXPECT_EQ(child.type, 3);
  EXPECT_EQ((std::vector<std::int64_t>{child.x, child.y, child.cx, child.cy}),
            (std::vector<std::int64_t>{400 * 1587, 200 * 1587, 400 * 1587, 200 * 1587}));
  EXPECT_EQ(child.paragraphs[0].text, u"组内");
  EXPECT_TRUE(child.flipH);
  EXPECT_FALSE(child.flipV);

  ASSERT_EQ(d.shapes[3].picture, 0);
  EXPECT_EQ(d.shapes[3].crop, (std::array<std::int32_t, 4>{0x4000, 0, 0, -0x8000}));  // a quarter off the top, padding right
  EXPECT_EQ(d.shapes[3].lineWidth, 25400);
  EXPECT_EQ(d.shapes[3].lineEnd, 1);
  ASSERT_EQ(content.pictures.size(), 1u);
  EXPECT_EQ(content.pictures[0].kind, "png");
  EXPECT_EQ(content.pictures[0].data, png);
  EXPECT_EQ(content.slides[0], (std::vector<std::u16string>{u"标题", u"第二段", u"组内"}));
}
