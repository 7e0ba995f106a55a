// Encrypted files are refused with one message instead of showing scrambled
// bytes as text or a misleading missing stream.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "ppt_builder.hpp"
#include "ql/doc_reader.hpp"
#include "ql/ppt_reader.hpp"
#include "ql/read_error.hpp"
#include "word_builder.hpp"

using namespace ql::testing;

TEST(EncryptedFiles, AreRefusedAsPasswordProtected) {
  WordStreams doc = buildWordStreams({{{u"scrambled\r", false}}, {}});
  // In the FIB flags word at offset 10, 0x0100 marks the file as encrypted and 0x0200 selects
  // 1Table.
  put16(doc.wordDocument, 10, 0x0200 | 0x0100);  // fWhichTblStm, fEncrypted
  // These are the streams of a password-protected Office Open XML file, and the .ppt case adds an
  // EncryptedSummary stream beside the document.
  const Bytes encryptedPackage =
      buildCompoundFile({{u"EncryptionInfo", Bytes(600, 1)}, {u"EncryptedPackage", Bytes(600, 2)}}).bytes;
  PptStream ppt;
  ppt.add(slide({textChars(u"scrambled")}));
  const Bytes encryptedPpt =
      buildCompoundFile({{u"PowerPoint Document", ppt.bytes}, {u"EncryptedSummary", Bytes(600, 3)}}).bytes;

  const auto readDoc = [](const Bytes& b) { (void)ql::readDoc(b); };
  const auto readPpt = [](const Bytes& b) { (void)ql::readPpt(b); };
  const std::vector<std::tuple<const char*, Bytes, std::function<void(const Bytes&)>>> cases{
      {".doc whose FIB says it is encrypted", packWord(doc), readDoc},
      {"password-protected .docx read as a .doc", encryptedPackage, readDoc},
      {"password-protected .pptx read as a .ppt", encryptedPackage, readPpt},
      {".ppt with an encrypted summary", encryptedPpt, readPpt},
  };
  // Every case must throw ReadError with the single password-protected message; a read that
  // returns is recorded as a failure.
  for (const auto& [what, bytes, read] : cases) {
    try {
      read(bytes);
      ADD_FAILURE() << what << ": read";
    } catch (const ql::ReadError& e) {
      EXPECT_STREQ(e.what(), "文件受密码保护，无法打开") << what;
    }
  }
}
