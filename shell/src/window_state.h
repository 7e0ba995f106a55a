#pragma once
// The window's size and maximised state, kept across starts as a few lines of text in the host's
// data folder. Stored values are never trusted: sizes are clamped to what a window may have.
#include <string>
#include <string_view>

namespace ql::host {

struct WindowState {
  int width;
  int height;
  bool maximized = false;

  // "width=1200\nheight=800\nmaximized=0\n".
  std::string text() const;
  // Reads text(); unknown lines are skipped, missing or unreadable values fall back to the
  // initial size, and sizes are kept between the minimum and 16384.
  static WindowState fromText(std::string_view text);
};

}  // namespace ql::host
