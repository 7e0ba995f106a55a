// qlextract [--json] FILE...: prints the text of legacy Word and PowerPoint files.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ql/compound_file.hpp"
#include "ql/doc_reader.hpp"
#include "ql/json_output.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"
#include "ql/text_codec.hpp"

namespace {

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw ql::ReadError("无法打开文件");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) throw ql::ReadError("无法读取文件");
  return bytes;
}

std::string plainDoc(const std::vector<ql::DocBlock>& blocks) {
  std::string out;
  for (const auto& block : blocks) {
    if (block.type == ql::DocBlock::Type::Paragraph) {
      out += ql::toUtf8(block.text) + "\n";
      continue;
    }
    for (const auto& row : block.rows) {
      for (std::size_t i = 0; i < row.size(); ++i) out += (i > 0 ? "\t" : "") + ql::toUtf8(row[i]);
      out += "\n";
    }
  }
  return out;
}

std::string plainPpt(const ql::PptContent& content) {
  std::string out;
  for (std::size_t i = 0; i < content.slides.size(); ++i) {
    out += "--- 幻灯片 " + std::to_string(i + 1) + " ---\n";
    for (const auto& line : content.slides[i]) out += ql::toUtf8(line) + "\n";
  }
  return out;
}

std::string extract(const std::vector<std::uint8_t>& bytes, bool json) {
  const ql::CompoundFile container{bytes};
  if (container.hasStream(u"WordDocument")) {
    const auto blocks = ql::readDoc(bytes);
    return json ? ql::docJson(blocks) + "\n" : plainDoc(blocks);
  }
  if (container.hasStream(u"PowerPoint Document")) {
    const auto content = ql::readPpt(bytes);
    return json ? ql::pptJson(content) + "\n" : plainPpt(content);
  }
  throw ql::ReadError("无法识别的复合文档：既无 WordDocument 流也无 PowerPoint Document 流");
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::cerr << "用法：qlextract [--json] 文件…\n";
    return 2;
  }
  int status = 0;
  for (const auto& file : files) {
    try {
      const std::string text = extract(readFile(file), json);
      if (files.size() > 1 && !json) std::cout << "==> " << file << " <==\n";
      std::cout << text;
    } catch (const std::exception& e) {
      if (files.size() > 1) std::cerr << file << ": ";
      std::cerr << e.what() << "\n";
      status = 1;
    }
  }
  return status;
}
