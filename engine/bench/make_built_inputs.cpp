// Writes two inputs no program here can save, built byte by byte with the test
// builders: a presentation laid out as PowerPoint writes it (placeholder texts
// in the slide list, named from each slide by outline reference) and a document
// saved with fast save (its pieces stored out of text order, text inserted into
// paragraphs), with the same document stored in order beside it.
// Usage: make_built_inputs OUTPUT_DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ppt_builder.hpp"
#include "ppt_saved.hpp"
#include "word_builder.hpp"

using namespace ql::testing;

namespace {

const std::u16string kZh = u"青岚办公在本机读取旧版文档，所有解析都在用户的电脑上完成，不上传任何内容。";
const std::u16string kEn = u"The quick brown fox jumps over the lazy dog while the reader keeps every word in order.";

std::u16string number(std::size_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

Bytes powerPointStyle(std::size_t slideCount) {
  // Slides first in the stream (their offsets go into the persist directory),
  // then the document whose slide list holds their texts.
  std::vector<Bytes> slides, listAtoms;
  for (std::size_t s = 0; s < slideCount; ++s) {
    std::u16string body;
    for (int k = 0; k < 6; ++k) body += u"要点 " + number(k) + u"：" + kZh + u" " + kEn + u"\r";
    listAtoms.push_back(slidePersist(static_cast<std::uint32_t>(s + 1)));
    listAtoms.push_back(textHeader(0));
    listAtoms.push_back(textChars(u"第 " + number(s + 1) + u" 张幻灯片 Slide " + number(s + 1)));
    listAtoms.push_back(record(0x0FA1, Bytes(18, 0)));  // the text's style runs
    listAtoms.push_back(textHeader(1));
    listAtoms.push_back(textChars(body));
    listAtoms.push_back(record(0x0FA1, Bytes(18, 0)));
    const Bytes slideAtom = record(0x03EF, Bytes(24, 0));
    const Bytes note = container(0xF004, {container(0xF00D, {textHeader(4), textChars(u"备注框 Note " + number(s))})});
    slides.push_back(slide({slideAtom, container(0x040C, {container(0xF002, {container(0xF003, {placeholder(0), placeholder(1), note})})})}));
  }
  PptStream stream;
  std::vector<std::uint32_t> offsets;
  for (const auto& s : slides) offsets.push_back(stream.add(s));
  const std::uint32_t documentOffset = stream.add(container(1000, {documentAtom(5760, 4320), slideList(listAtoms)}));
  std::vector<std::uint32_t> directory{1 | (static_cast<std::uint32_t>(offsets.size() + 1) << 20)};
  directory.insert(directory.end(), offsets.begin(), offsets.end());
  directory.push_back(documentOffset);
  stream.add(record(6002, words(directory)));
  return packPpt(stream.bytes);
}

// Paragraphs whose pieces are stored as fast save leaves them: each block of
// paragraphs has a word inserted into its first paragraph and a paragraph added
// after it, both stored after all the older text.
WordLayout fastSaved(std::size_t blocks) {
  WordLayout layout;
  std::vector<std::size_t> older, newer;
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::u16string head = u"第 " + number(b + 1) + u" 节 " + kZh.substr(0, 10);
    std::u16string rest = kZh.substr(10) + u" " + kEn + u"\r";
    for (int k = 0; k < 8; ++k) rest += kZh + u" " + kEn + u" (" + number(b) + u"." + number(k) + u")\r";
    older.push_back(layout.pieces.size());
    layout.pieces.push_back({head, false});
    newer.push_back(layout.pieces.size());
    layout.pieces.push_back({u" 插入的文字 inserted words ", false});
    older.push_back(layout.pieces.size());
    layout.pieces.push_back({rest, false});
    newer.push_back(layout.pieces.size());
    layout.pieces.push_back({u"新增段落 " + number(b) + u"：" + kEn + u"\r", false});
  }
  layout.storedOrder = older;
  layout.storedOrder.insert(layout.storedOrder.end(), newer.begin(), newer.end());
  layout.runsPerPage = 24;
  return layout;
}

void write(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Presentations no program here writes: saved twice (two user edits), kept in
// a dual-format file, and damaged; each with the text a reader should find.
void writeSavedPresentations(const std::string& out) {
  const Saved saved = twiceSaved();
  const std::string expected = "列表里的标题\n第一页正文\n新的第二页\n组里\n";
  write(out + "/incremental.ppt",
        buildCompoundFile({{u"PowerPoint Document", saved.stream}, {u"Current User", currentUser(saved.currentEdit)}}).bytes);
  writeText(out + "/incremental.ppt.expected.txt", expected);
  write(out + "/dual-storage.ppt",
        buildCompoundFile({{u"PowerPoint Document", Bytes(64, 0xEE)},
                           {u"PowerPoint Document", saved.stream, u"PP97_DUALSTORAGE"},
                           {u"Current User", currentUser(saved.currentEdit), u"PP97_DUALSTORAGE"}})
            .bytes);
  writeText(out + "/dual-storage.ppt.expected.txt", expected);
  Bytes cut = saved.stream;
  put32(cut, 4, 0x7FFFFFF0);
  write(out + "/damaged.ppt",
        buildCompoundFile({{u"PowerPoint Document", cut}, {u"Current User", currentUser(saved.currentEdit)}}).bytes);
  writeText(out + "/damaged.ppt.expected.txt", expected);
  write(out + "/no-current-user.ppt", buildCompoundFile({{u"PowerPoint Document", saved.stream}}).bytes);
  writeText(out + "/no-current-user.ppt.expected.txt", expected);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_built_inputs OUTPUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  write(out + "/powerpoint-style.ppt", powerPointStyle(60));
  writeSavedPresentations(out);
  WordLayout layout = fastSaved(100);
  write(out + "/fast-saved.doc", buildWordFile(layout));
  std::u16string text;
  for (const auto& piece : layout.pieces) text += piece.text;
  write(out + "/fast-saved-in-order.doc", buildWordFile({{{text, false}}, {}, 24}));
  return 0;
}
