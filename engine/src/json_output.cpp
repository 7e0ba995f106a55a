/*
 * Serialises parsed documents into JSON text: docJson for word-processing blocks, pptJson for
 * presentations and errorJson for a failure message. All three build through JsonWriter, whose
 * methods append to one string and return the writer so calls chain; take() hands the string out
 * at the end. Paragraph looks are written inline, while run looks are deduplicated into a shared
 * list that runs name by index. Sizes are estimated up front only to reserve room, so a wrong
 * estimate changes allocation, not output.
 */
#include "ql/json_output.hpp"

#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>


namespace ql {
namespace {

// Builds the text in the string it returns: long stretches (texts, pictures)
// are written through an index into room made up front, since the WebAssembly
// toolchain's std::string calls out of line for every character appended.
class JsonWriter {
 public:
  // expected only reserves capacity; the output may grow past it.
  explicit JsonWriter(std::size_t expected = 0) { out_.reserve(expected); }

  // Appends s as is. Callers use it for punctuation, keys and prebuilt JSON such as looks, so s
  // must already be valid JSON.
  JsonWriter& raw(std::string_view s) {
    out_.append(s);
    return *this;
  }

  JsonWriter& string(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    for (const char ch : utf8) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out_.push_back('\\');
        out_.push_back(ch);
      } else if (c < 0x20) {
        raw("\\u00");
        out_.push_back(kHex[c >> 4]);
        out_.push_back(kHex[c & 15]);
      } else {
        out_.push_back(ch);
      }
    }
    out_.push_back('"');
    return *this;
  }

  // UTF-16 straight to an escaped UTF-8 string, written through an index into
  // room made up front (at most 6 bytes per code unit).
  JsonWriter& text(std::u16string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t n = out_.size();
    // Worst case is six bytes per unit, for a control-character escape, plus both quotes. The
    // string is cut back to the bytes used at the end.
    out_.resize(n + 6 * text.size() + 2);
    char* o = out_.data();
    o[n++] = '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
      char32_t cp = text[i];
      if (cp < 0x80) {
        if (cp == '"' || cp == '\\') {
          o[n++] = '\\';
          o[n++] = static_cast<char>(cp);
        } else if (cp < 0x20) {
          o[n++] = '\\';
          o[n++] = 'u';
          o[n++] = '0';
          o[n++] = '0';
          o[n++] = kHex[cp >> 4];
          o[n++] = kHex[cp & 15];
        } else {
          o[n++] = static_cast<char>(cp);
        }
        continue;
      }
      // A high surrogate followed by a low one combines: D83D DE00 gives 0x1F600, written as F0 9F
      // 98 80. A lone half becomes U+FFFD, three bytes.
      const bool high = cp >= 0xD800 && cp <= 0xDBFF, low = cp >= 0xDC00 && cp <= 0xDFFF;
      if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else if (high || low) {
        cp = 0xFFFD;  // an unpaired surrogate
      }
      // The lead byte is chosen by range: two bytes below 0x800 (U+00E9 gives C3 A9), three below
      // 0x10000, four above. The last continuation byte is written for all three.
      if (cp < 0x800) {
        o[n++] = static_cast<char>(0xC0 | (cp >> 6));
      } else if (cp < 0x10000) {
        o[n++] = static_cast<char>(0xE0 | (cp >> 12));
        o[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      } else {
        o[n++] = static_cast<char>(0xF0 | (cp >> 18));
        o[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        o[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      }
      o[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    o[n++] = '"';
    out_.resize(n);
    return *this;
  }

  // A JSON array of UTF-16 strings, each escaped by text().
  JsonWriter& list(const std::vector<std::u16string>& items) {
    out_.push_back('[');
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out_.push_back(',');
      text(items[i]);
    }
    out_.push_back(']');
    return *this;
  }

  JsonWriter& number(std::int64_t v) { return raw(std::to_string(v)); }

  // Writes null when absent, else the low 24 bits as a quoted "#RRGGBB": 0x00FF8000 gives
  // "#FF8000". Any higher bits are ignored.
  JsonWriter& colour(const std::optional<std::uint32_t>& c) {
    if (!c) return raw("null");
    static constexpr char kHex[] = "0123456789ABCDEF";
    char s[9] = {'"', '#'};
    for (int i = 0; i < 6; ++i) s[2 + i] = kHex[(*c >> (20 - 4 * i)) & 15];
    s[8] = '"';
    return raw(std::string_view(s, 9));
  }

  // Standard base64 with = padding, written into room sized exactly: 4 characters per started
  // group of 3 bytes, plus the quotes. E.g. the two bytes "Ma" give "TWE=".
  JsonWriter& base64(const std::vector<std::uint8_t>& data) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t n = out_.size();
    out_.resize(n + 4 * ((data.size() + 2) / 3) + 2);
    char* o = out_.data();
    o[n++] = '"';
    for (std::size_t i = 0; i < data.size(); i += 3) {
      const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0) |
                              (i + 2 < data.size() ? data[i + 2] : 0);
      o[n++] = kAlphabet[(v >> 18) & 63];
      o[n++] = kAlphabet[(v >> 12) & 63];
      o[n++] = i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
      o[n++] = i + 2 < data.size() ? kAlphabet[v & 63] : '=';
    }
    o[n++] = '"';
    return *this;
  }

  // The text, handed over without a copy; the writer is done.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// A paragraph's look: only what differs from plain left-aligned single-spaced text.
void writeParagraphLook(JsonWriter& w, const ParaFormat& p) {
  // Every field leads with a comma, so the caller must already have opened an object and written a
  // field in it.
  if (!p.style.empty()) w.raw(R"(,"style":)").text(p.style);
  if (p.outline != 0) w.raw(R"(,"outline":)").number(p.outline);
  if (p.align != 0) w.raw(R"(,"align":)").number(p.align);
  if (p.left != 0) w.raw(R"(,"left":)").number(p.left);
  if (p.right != 0) w.raw(R"(,"right":)").number(p.right);
  if (p.firstLine != 0) w.raw(R"(,"first":)").number(p.firstLine);
  if (p.before != 0) w.raw(R"(,"before":)").number(p.before);
  if (p.after != 0) w.raw(R"(,"after":)").number(p.after);
  // Line spacing is written, as a pair, unless it is 240 as a multiple. An exact 240 still writes
  // both fields, since lineMultiple is false there.
  if (p.line != 240 || !p.lineMultiple) w.raw(R"(,"line":)").number(p.line).raw(R"(,"lineMult":)").raw(p.lineMultiple ? "true" : "false");
  if (p.pageBreakBefore) w.raw(R"(,"pageBreak":true)");
}

// A run's look as its own object; runs name looks by index, so a document's
// few looks are written once however many runs share them.
std::string lookJson(const CharFormat& c) {
  JsonWriter w;
  // hps always comes first, which lets every later field lead with a comma.
  w.raw(R"({"hps":)").number(c.halfPoints);
  if (!c.font.empty()) w.raw(R"(,"font":)").text(c.font);
  if (!c.fontEastAsia.empty()) w.raw(R"(,"fontEa":)").text(c.fontEastAsia);
  if (c.bold) w.raw(R"(,"b":true)");
  if (c.italic) w.raw(R"(,"i":true)");
  if (c.strike) w.raw(R"(,"strike":true)");
  if (c.caps) w.raw(R"(,"caps":true)");
  if (c.smallCaps) w.raw(R"(,"smallCaps":true)");
  if (c.hidden) w.raw(R"(,"hidden":true)");
  if (c.underline != 0) w.raw(R"(,"u":)").number(c.underline);
  if (c.vertAlign != 0) w.raw(R"(,"va":)").number(c.vertAlign);
  if (c.highlight != 0) w.raw(R"(,"hl":)").number(c.highlight);
  if (c.color) w.raw(R"(,"color":)").colour(c.color);
  if (c.shading) w.raw(R"(,"shading":)").colour(c.shading);
  return w.raw("}").take();
}

// Room for a document's JSON: its text (mostly one to three bytes per UTF-16
// unit) and a few dozen bytes of properties per paragraph and run.
std::size_t expectedDocSize(const std::vector<DocBlock>& blocks) {
  // 64 covers the wrapper. Each block adds two bytes per text unit, 48 for properties and 8 per
  // run. Each table cell adds two bytes per unit plus 4.
  std::size_t size = 64;
  for (const DocBlock& b : blocks) {
    size += 2 * b.text.size() + 48 + 8 * b.runs.size();
    for (const auto& row : b.rows)
      for (const auto& cell : row) size += 2 * cell.size() + 4;
  }
  return size;
}

}  // namespace

std::string docJson(const std::vector<DocBlock>& blocks) {
  JsonWriter w(expectedDocSize(blocks));
  // lookIndex maps each look's JSON to its index. looks points at the map's keys, which keep their
  // address as the map grows, so each look's text is stored once and written in index order at the
  // end.
  std::unordered_map<std::string, std::size_t> lookIndex;
  std::vector<const std::string*> looks;
  // Most runs repeat one of the last few looks: comparing with those spares
  // writing each run's look out just to find its index.
  std::vector<std::pair<const CharFormat*, std::size_t>> recent;
  // Checks the recent looks by value first, newest first. On a miss the look is serialised and
  // added to the map if new. recent holds pointers into blocks, which outlive this call.
  const auto indexOf = [&](const CharFormat& look) {
    for (const auto& [seen, index] : recent)
      if (*seen == look) return index;
    const auto [it, added] = lookIndex.try_emplace(lookJson(look), looks.size());
    if (added) looks.push_back(&it->first);
    // Drops the oldest entry, so recent never holds more than eight.
    if (recent.size() == 8) recent.pop_back();
    recent.insert(recent.begin(), {&look, it->second});
    return it->second;
  };
  // Output shape is {"type":"doc","blocks":[...],"looks":[...]}. A paragraph block has text, its
  // look fields and runs; a table block has an array of rows of cell strings.
  w.raw(R"({"type":"doc","blocks":[)");
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) w.raw(",");
    if (blocks[i].type == DocBlock::Type::Paragraph) {
      w.raw(R"({"type":"p","text":)").text(blocks[i].text);
      writeParagraphLook(w, blocks[i].para);
      if (!blocks[i].runs.empty()) {
        // Each run as its look's index and its length in the paragraph's text (UTF-16 units).
        w.raw(R"(,"runs":[)");
        for (std::size_t r = 0; r < blocks[i].runs.size(); ++r) {
          // Runs form one flat array of pairs, look index then length, e.g. [0,12,1,5].
          w.raw(r > 0 ? "," : "").number(static_cast<std::int64_t>(indexOf(blocks[i].runs[r].look))).raw(",");
          w.number(static_cast<std::int64_t>(blocks[i].runs[r].text.size()));
        }
        w.raw("]");
      }
    } else {
      w.raw(R"({"type":"table","rows":[)");
      for (std::size_t r = 0; r < blocks[i].rows.size(); ++r) {
        if (r > 0) w.raw(",");
        w.list(blocks[i].rows[r]);
      }
      w.raw("]");
    }
    w.raw("}");
  }
  w.raw(R"(],"looks":[)");
  for (std::size_t i = 0; i < looks.size(); ++i) w.raw(i > 0 ? "," : "").raw(*looks[i]);
  return w.raw("]}").take();
}

std::string pptJson(const PptContent& content) {
  // Pictures dominate: four bytes of base64 for every three.
  std::size_t expected = 256;
  for (const DrawnPicture& p : content.pictures) expected += 4 * (p.data.size() / 3) + 32;
  for (const SlideDrawing& d : content.drawings) expected += 256 * d.shapes.size();
  JsonWriter w(expected);
  w.raw(R"({"type":"ppt","W":)").raw(std::to_string(content.W)).raw(R"(,"H":)").raw(std::to_string(content.H));
  w.raw(R"(,"slides":[)");
  for (std::size_t i = 0; i < content.slides.size(); ++i) {
    if (i > 0) w.raw(",");
    w.list(content.slides[i]);
  }
  w.raw(R"(],"notes":[)");
  for (std::size_t i = 0; i < content.notes.size(); ++i) {
    if (i > 0) w.raw(",");
    w.list(content.notes[i]);
  }
  w.raw(R"(],"recovered":)").raw(content.recovered ? "true" : "false");
  w.raw(R"(,"drawings":[)");
  for (std::size_t i = 0; i < content.drawings.size(); ++i) {
    const SlideDrawing& d = content.drawings[i];
    if (i > 0) w.raw(",");
    w.raw(R"({"bg":)").colour(d.background).raw(R"(,"shapes":[)");
    for (std::size_t k = 0; k < d.shapes.size(); ++k) {
      const DrawnShape& s = d.shapes[k];
      if (k > 0) w.raw(",");
      w.raw(R"({"x":)").number(s.x).raw(R"(,"y":)").number(s.y).raw(R"(,"cx":)").number(s.cx);
      w.raw(R"(,"cy":)").number(s.cy).raw(R"(,"type":)").number(s.type);
      w.raw(R"(,"fill":)").colour(s.fill).raw(R"(,"line":)").colour(s.line);
      // The placeholder and the alignment are single characters written unescaped inside quotes; a
      // zero placeholder gives an empty string.
      w.raw(R"(,"pic":)").number(s.picture).raw(R"(,"ph":")");
      if (s.placeholder != 0) w.raw(std::string_view(&s.placeholder, 1));
      w.raw(R"(","master":)").raw(s.fromMaster ? "true" : "false");
      // Written only where set, so plain shapes stay short.
      if (s.lineWidth > 0) w.raw(R"(,"lw":)").number(s.lineWidth);
      if (s.lineStart != 0) w.raw(R"(,"head":)").number(s.lineStart);
      if (s.lineEnd != 0) w.raw(R"(,"tail":)").number(s.lineEnd);
      if (s.flipH) w.raw(R"(,"flipH":true)");
      if (s.flipV) w.raw(R"(,"flipV":true)");
      // Crop is written only when any of its four values is non-zero, and insets only when they
      // differ from a default-constructed shape's.
      if (s.crop != std::array<std::int32_t, 4>{}) {
        w.raw(R"(,"crop":[)");
        for (std::size_t k2 = 0; k2 < 4; ++k2) w.raw(k2 > 0 ? "," : "").number(s.crop[k2]);
        w.raw("]");
      }
      if (s.rotation != 0) w.raw(R"(,"rot":)").number(s.rotation);
      if (s.dash != 0) w.raw(R"(,"dash":)").number(s.dash);
      if (s.textAnchor != 0) w.raw(R"(,"anchor":)").number(s.textAnchor);
      if (s.insets != DrawnShape{}.insets) {
        w.raw(R"(,"insets":[)");
        for (std::size_t k2 = 0; k2 < 4; ++k2) w.raw(k2 > 0 ? "," : "").number(s.insets[k2]);
        w.raw("]");
      }
      if (s.adjust) w.raw(R"(,"adj":)").number(*s.adjust);
      if (s.path) {
        // Path extents are rounded to whole numbers; the path data goes through string(), which
        // escapes it.
        w.raw(R"(,"path":{"w":)").number(std::llround(s.path->w)).raw(R"(,"h":)").number(std::llround(s.path->h));
        w.raw(R"(,"d":)").string(s.path->d).raw("}");
      }
      w.raw(R"(,"paras":[)");
      for (std::size_t p = 0; p < s.paragraphs.size(); ++p) {
        const DrawnParagraph& para = s.paragraphs[p];
        if (p > 0) w.raw(",");
        w.raw(R"({"text":)").text(para.text).raw(R"(,"align":")").raw(std::string_view(&para.align, 1));
        w.raw(R"(","size":)").number(para.size).raw(R"(,"bold":)").raw(para.bold ? "true" : "false");
        w.raw(R"(,"italic":)").raw(para.italic ? "true" : "false");
        w.raw(R"(,"underline":)").raw(para.underline ? "true" : "false").raw(R"(,"color":)").colour(para.color).raw("}");
      }
      w.raw("]}");
    }
    w.raw("]}");
  }
  w.raw(R"(],"pictures":[)");
  for (std::size_t i = 0; i < content.pictures.size(); ++i) {
    if (i > 0) w.raw(",");
    w.raw(R"({"kind":)").string(content.pictures[i].kind).raw(R"(,"data":)").base64(content.pictures[i].data).raw("}");
  }
  w.raw("]");
  return w.raw("}").take();
}

// Yields {"error":"..."}, with the message escaped byte by byte by string().
std::string errorJson(std::string_view message) {
  JsonWriter w;
  return w.raw(R"({"error":)").string(message).raw("}").take();
}

}  // namespace ql
