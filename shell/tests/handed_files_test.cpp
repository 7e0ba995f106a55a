#include <gtest/gtest.h>

#include <set>

#include "handed_files.h"

namespace {

using namespace ql::host;

TEST(HandedFiles, EachFileIsHandedOutOnceUnderItsOwnAddress) {
  HandedFiles files;
  const std::string first = files.add("file:///home/u/%E6%8A%A5%E5%91%8A.docx");
  const std::string second = files.add("file:///home/u/b.pdf");
  ASSERT_EQ(first.rfind("qinglan://app/handed/", 0), 0u) << first;
  ASSERT_NE(first, second);
  // take expects only the path, so the origin is cut off the address that add returned.
  const std::string path = first.substr(std::string_view("qinglan://app").size());

  EXPECT_EQ(files.take(path), "file:///home/u/%E6%8A%A5%E5%91%8A.docx");
  EXPECT_EQ(files.take(path), std::nullopt) << "a second request must not read the file again";
  EXPECT_EQ(files.take(second.substr(std::string_view("qinglan://app").size())), "file:///home/u/b.pdf");
}

TEST(HandedFiles, OnlyTheExactTokenFindsAFile) {
  HandedFiles files([] { return std::string("0123456789abcdef0123456789abcdef"); });
  files.add("file:///x.pdf");
  // Each miss differs from the one valid path by a character, the letter case, a trailing slash or
  // a dot segment, and none may match.
  const std::string_view misses[] = {
      "/handed/",
      "/handed/0123456789abcdef0123456789abcde",
      "/handed/0123456789abcdef0123456789abcdef0",
      "/handed/0123456789ABCDEF0123456789ABCDEF",
      "/handed/0123456789abcdef0123456789abcdef/",
      "/handed/../handed/0123456789abcdef0123456789abcdef",
      "/Handed/0123456789abcdef0123456789abcdef",
      "/0123456789abcdef0123456789abcdef",
      "/index.html",
      "",
  };
  for (std::string_view path : misses) EXPECT_EQ(files.take(path), std::nullopt) << path;
  EXPECT_EQ(files.take("/handed/0123456789abcdef0123456789abcdef"), "file:///x.pdf");
}

TEST(HandedFiles, ARepeatedTokenIsDrawnAgain) {
  int calls = 0;
  // The first two draws give the same token, so the second add must call the generator a third
  // time to get an unused one.
  HandedFiles files([&] { return std::string(++calls <= 2 ? "same" : "other"); });
  EXPECT_EQ(files.add("file:///a"), "qinglan://app/handed/same");
  EXPECT_EQ(files.add("file:///b"), "qinglan://app/handed/other");
  EXPECT_EQ(files.take("/handed/same"), "file:///a");
}

TEST(HandedFiles, TokensAre128RandomBitsInHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string token = randomToken();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    seen.insert(token);
  }
  // Sixty-four draws must all differ.
  EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
