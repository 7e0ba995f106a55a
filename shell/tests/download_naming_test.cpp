/*
 * Checks how a name the page suggests becomes a file in the downloads folder. Only its last
 * component is kept, with a fixed fallback name when none is usable, and a counter goes before the
 * first dot. The first free path comes from trying the plain name, then counters from 1 upward,
 * and always lies directly inside the folder.
 */
#include <gtest/gtest.h>

#include <set>

#include "download_naming.h"

namespace {

using namespace ql::host;
namespace fs = std::filesystem;

TEST(DownloadNaming, SafeNameKeepsOnlyTheLastComponent) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"报告.docx", "报告.docx"},
      {"README", "README"},
      {"a.b.pdf", "a.b.pdf"},
      {".hidden", ".hidden"},
      {"../x", "x"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\x.docx", "x.docx"},
      {"dir/", "下载"},
      {"", "下载"},
      {".", "下载"},
      {"..", "下载"},
      {"/..", "下载"},
      {"a/..", "下载"},
      {std::string_view("a\0b.pdf", 7), "ab.pdf"},
  };
  // Slash and backslash both separate components, a NUL byte is removed, and an empty, dot or
  // dot-dot last component falls back to the fixed name.
  for (const auto& [suggested, safe] : cases) EXPECT_EQ(safeDownloadName(suggested), safe) << suggested;
}

TEST(DownloadNaming, CounterGoesBeforeTheFirstDot) {
  const std::tuple<std::string_view, unsigned, std::string_view> cases[] = {
      {"报告.docx", 1, "报告 (1).docx"},
      {"报告.docx", 2, "报告 (2).docx"},
      {"a.b.pdf", 1, "a (1).b.pdf"},
      {"README", 1, "README (1)"},
      {"年度 总结.xlsx", 12, "年度 总结 (12).xlsx"},
      {".hidden", 1, " (1).hidden"},
      {"trailing.", 3, "trailing (3)."},
  };
  // A leading dot counts as the first dot, so a hidden file's counter lands before all of its
  // name.
  for (const auto& [name, n, expected] : cases) EXPECT_EQ(numberedName(name, n), expected) << name;
}

TEST(DownloadNaming, FirstFreePathNeverLeavesTheFolder) {
  const fs::path folder = "/home/u/Downloads";
  std::set<fs::path> taken;
  // The folder is never touched: existence is answered from the taken set, so each step below only
  // adds or removes names.
  auto exists = [&](const fs::path& p) { return taken.contains(p); };

  EXPECT_EQ(freeDownloadPath(folder, "报告.docx", exists), folder / "报告.docx");
  taken.insert(folder / "报告.docx");
  EXPECT_EQ(freeDownloadPath(folder, "报告.docx", exists), folder / "报告 (1).docx");
  taken.insert(folder / "报告 (1).docx");
  EXPECT_EQ(freeDownloadPath(folder, "报告.docx", exists), folder / "报告 (2).docx");
  // A gap is filled before higher counters.
  taken.erase(folder / "报告 (1).docx");
  taken.insert(folder / "报告 (2).docx");
  // With (1) free again and (2) taken, the search stops at the lowest free counter, (1), and does
  // not go past the highest.
  EXPECT_EQ(freeDownloadPath(folder, "报告.docx", exists), folder / "报告 (1).docx");

  taken.insert(folder / "README");
  EXPECT_EQ(freeDownloadPath(folder, "README", exists), folder / "README (1)");

  for (std::string_view hostile : {"../x", "/etc/passwd", "", ".", "..", "../../..", "a/../../b"}) {
    const fs::path chosen = freeDownloadPath(folder, hostile, exists);
    EXPECT_EQ(chosen.parent_path(), folder) << hostile;
    EXPECT_NE(chosen.filename(), "..") << hostile;
    EXPECT_NE(chosen.filename(), ".") << hostile;
  }
  taken.insert(folder / "下载");
  // A hostile name falls back to the fixed name first, and once that name is taken it gets a
  // counter like any other.
  EXPECT_EQ(freeDownloadPath(folder, "..", exists), folder / "下载 (1)");
}

}  // namespace
