/*
 * Checks the recent-files list and the window state through their text forms. Ids stay with their
 * locations across remember, text and fromText, the list keeps only its newest kLimit entries, and
 * stored lines that break the format are dropped. Window sizes read back are clamped.
 */
#include <gtest/gtest.h>

#include <string>

#include "remembered_files.h"
#include "window_state.h"

namespace {

using namespace ql::host;

std::function<std::string()> counter() {
  // Ids are the count padded with leading zeros to 32 digits, which is valid lowercase hex, so
  // they pass fromText's id check and are predictable.
  return [n = 0]() mutable {
    std::string id = std::to_string(++n);
    return std::string(32 - id.size(), '0') + id;
  };
}

TEST(RememberedFiles, OneIdPerLocationThatSurvivesTheText) {
  RememberedFiles files(counter());
  const std::string a = files.remember("file:///home/u/%E6%8A%A5%E5%91%8A.docx");
  const std::string b = files.remember("file:///home/u/b.pdf");
  EXPECT_NE(a, b);
  EXPECT_EQ(files.remember("file:///home/u/%E6%8A%A5%E5%91%8A.docx"), a) << "the same file keeps its id";

  // fromText gets randomToken here but never calls it, since every line already carries its id.
  const RememberedFiles read = RememberedFiles::fromText(files.text());
  EXPECT_EQ(read.locationOf(a), "file:///home/u/%E6%8A%A5%E5%91%8A.docx");
  EXPECT_EQ(read.locationOf(b), "file:///home/u/b.pdf");
  EXPECT_EQ(read.locationOf("00000000000000000000000000000009"), std::nullopt);

  EXPECT_TRUE(files.forget(a));
  EXPECT_FALSE(files.forget(a));
  EXPECT_EQ(files.locationOf(a), std::nullopt);
}

TEST(RememberedFiles, KeepsTheNewestUpToItsLimit) {
  RememberedFiles files(counter());
  const std::string first = files.remember("file:///0");
  const std::string second = files.remember("file:///1");
  files.remember("file:///0");  // opened again: now the newest
  // After 0, then 1, then 0 again, the order is second, first; adding 2 through 64 makes 65
  // entries, so one is cut, and it is second.
  for (std::size_t i = 2; i < RememberedFiles::kLimit + 1; ++i) files.remember("file:///" + std::to_string(i));
  EXPECT_EQ(files.size(), RememberedFiles::kLimit);
  EXPECT_EQ(files.locationOf(second), std::nullopt) << "the oldest goes first";
  EXPECT_EQ(files.locationOf(first), "file:///0");
}

TEST(RememberedFiles, StoredTextIsNeverTrusted) {
  const std::string good(32, 'a');
  // Of these seven lines only two survive: the first with the good id and the last, unterminated
  // one. No tab, a 31-digit id, uppercase hex, a repeated id and an empty location are each
  // skipped.
  const std::string text = "garbage\n" + std::string(31, 'a') + "\tfile:///short-id\n" + std::string(32, 'A') +
                           "\tfile:///upper\n" + good + "\tfile:///kept\n" + good + "\tfile:///duplicate\n" +
                           std::string(32, 'b') + "\t\n" + std::string(32, 'c') + "\tfile:///no-newline";
  const RememberedFiles files = RememberedFiles::fromText(text);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files.locationOf(good), "file:///kept");
  EXPECT_EQ(files.locationOf(std::string(32, 'c')), "file:///no-newline");
}

TEST(RememberedFiles, ALocationThatCannotBeStoredFindsNothing) {
  RememberedFiles files(counter());
  const std::string id = files.remember("file:///a\nb");
  EXPECT_EQ(files.locationOf(id), std::nullopt);
  // The unstored location leaves the text empty, so nothing of it is written out.
  EXPECT_EQ(files.text(), "");
}

TEST(WindowState, RoundTripsAndClampsWhatItReads) {
  const WindowState saved{1500, 900, true};
  const WindowState read = WindowState::fromText(saved.text());
  EXPECT_EQ(read.width, 1500);
  EXPECT_EQ(read.height, 900);
  EXPECT_TRUE(read.maximized);

  struct Case {
    const char* text;
    int width, height;
    bool maximized;
  };
  // Sizes below the minimum rise to 800 by 600, and large ones fall to 16384. Unreadable values
  // keep the 1200 by 800 start, and maximized=yes is no number, so false stays.
  const Case cases[] = {
      {"", 1200, 800, false},
      {"width=10\nheight=-5\n", 800, 600, false},
      {"width=99999999\nheight=70000\nmaximized=1", 16384, 16384, true},
      {"width=12x\nheight=\nmaximized=yes\nother=3\n", 1200, 800, false},
      {"height=700\r\nwidth=900", 900, 800, false},  // a stray carriage return spoils only its line
  };
  for (const Case& c : cases) {
    const WindowState state = WindowState::fromText(c.text);
    EXPECT_EQ(state.width, c.width) << c.text;
    EXPECT_EQ(state.height, c.height) << c.text;
    EXPECT_EQ(state.maximized, c.maximized) << c.text;
  }
}

}  // namespace
