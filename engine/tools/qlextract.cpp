// qlextract [--json] FILE...: prints the text of legacy Word and PowerPoint files.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "ql/compound_file.hpp"
#include "ql/doc_reader.hpp"
#include "ql/encrypted_files.hpp"
#include "ql/json_output.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"
#include "ql/text_codec.hpp"

namespace {

// The file mapped read-only: the readers touch only the sectors they need, so
// pictures and other streams are never paged in.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw ql::ReadError("无法打开文件");
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
      size_ = static_cast<std::size_t>(info.st_size);
      void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      data_ = data == MAP_FAILED ? nullptr : static_cast<const std::uint8_t*>(data);
    }
    ::close(fd);
    if (size_ > 0 && data_ == nullptr) throw ql::ReadError("无法读取文件");
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::span<const std::uint8_t> bytes() const { return {data_, data_ == nullptr ? 0 : size_}; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Plain text goes straight to standard output, block by block.
void write(std::u16string_view text, char end) {
  static std::vector<char> utf8;  // reused: one allocation for the whole output
  utf8.clear();
  ql::appendUtf8(text, utf8);
  utf8.push_back(end);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void printDoc(const std::vector<ql::DocBlock>& blocks) {
  for (const auto& block : blocks) {
    if (block.type == ql::DocBlock::Type::Paragraph) {
      write(block.text, '\n');
      continue;
    }
    for (const auto& row : block.rows)
      for (std::size_t i = 0; i < row.size(); ++i) write(row[i], i + 1 < row.size() ? '\t' : '\n');
  }
}

void printPpt(const ql::PptContent& content) {
  for (std::size_t i = 0; i < content.slides.size(); ++i) {
    std::printf("--- 幻灯片 %zu ---\n", i + 1);
    for (const auto& line : content.slides[i]) write(line, '\n');
    if (i < content.notes.size() && !content.notes[i].empty()) {
      std::printf("备注：\n");
      for (const auto& line : content.notes[i]) write(line, '\n');
    }
  }
  if (content.recovered) std::fprintf(stderr, "（文件已损坏，以恢复模式读取）\n");
}

void printJson(const std::string& json) {
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
}

// Reads and prints one file; the header line (several files, plain text) comes
// only once the file has been read, so a failing file prints nothing on stdout.
void extract(const std::string& file, std::span<const std::uint8_t> bytes, bool json, bool header) {
  const ql::CompoundFile container{bytes};
  if (container.hasStream(u"WordDocument")) {
    const auto blocks = ql::readDoc(bytes, json ? ql::DocDetail::TextAndLooks : ql::DocDetail::TextOnly);
    if (json) return printJson(ql::docJson(blocks));
    if (header) std::printf("==> %s <==\n", file.c_str());
    return printDoc(blocks);
  }
  // Everything else goes to the presentation reader, which names what it finds
  // (a password, an older format, another kind of file).
  const auto content = ql::readPpt(bytes);
  if (json) return printJson(ql::pptJson(content));
  if (header) std::printf("==> %s <==\n", file.c_str());
  return printPpt(content);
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
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  int status = 0;
  for (const auto& file : files) {
    try {
      const MappedFile mapped{file};
      extract(file, mapped.bytes(), json, files.size() > 1);
    } catch (const std::exception& e) {
      std::fflush(stdout);
      if (files.size() > 1) std::cerr << file << ": ";
      std::cerr << e.what() << "\n";
      status = 1;
    }
  }
  return status;
}
