#include "ql/json_output.hpp"

#include "ql/text_codec.hpp"

namespace ql {
namespace {

void appendEscaped(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20) {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}

void appendText(std::string& out, std::u16string_view text) { appendEscaped(out, toUtf8(text)); }

void appendList(std::string& out, const std::vector<std::u16string>& items) {
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendText(out, items[i]);
  }
  out.push_back(']');
}

}  // namespace

std::string docJson(const std::vector<DocBlock>& blocks) {
  std::string out = R"({"type":"doc","blocks":[)";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) out.push_back(',');
    if (blocks[i].type == DocBlock::Type::Paragraph) {
      out += R"({"type":"p","text":)";
      appendText(out, blocks[i].text);
    } else {
      out += R"({"type":"table","rows":[)";
      for (std::size_t r = 0; r < blocks[i].rows.size(); ++r) {
        if (r > 0) out.push_back(',');
        appendList(out, blocks[i].rows[r]);
      }
      out.push_back(']');
    }
    out.push_back('}');
  }
  out += "]}";
  return out;
}

std::string pptJson(const PptContent& content) {
  std::string out = R"({"type":"ppt","W":)" + std::to_string(content.W) + R"(,"H":)" + std::to_string(content.H) +
                    R"(,"slides":[)";
  for (std::size_t i = 0; i < content.slides.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendList(out, content.slides[i]);
  }
  out += "]}";
  return out;
}

std::string errorJson(std::string_view message) {
  std::string out = R"({"error":)";
  appendEscaped(out, message);
  out.push_back('}');
  return out;
}

}  // namespace ql
