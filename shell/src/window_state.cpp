/*
 * Writes the window state as key=value lines and reads it back. Reading starts from the initial
 * size, takes each readable line in turn so a later line of the same key wins, and clamps both
 * sizes only at the end.
 */
#include "window_state.h"

#include <algorithm>
#include <charconv>

#include "app_identity.h"

namespace ql::host {

namespace {

constexpr int kLargest = 16384;

// Succeeds only when the whole text is a decimal int. A '+' sign, spaces, a trailing character or
// a value out of int range all fail, and out is then left as it was.
bool readNumber(std::string_view text, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

std::string WindowState::text() const {
  return "width=" + std::to_string(width) + "\nheight=" + std::to_string(height) + "\nmaximized=" +
         (maximized ? "1" : "0") + "\n";
}

WindowState WindowState::fromText(std::string_view text) {
  WindowState state{kInitialWidth, kInitialHeight, false};
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    int number = 0;
    if (!readNumber(value, number)) continue;
    if (key == "width") state.width = number;
    else if (key == "height") state.height = number;
    else if (key == "maximized") state.maximized = number == 1;
  }
  state.width = std::clamp(state.width, kMinimumWidth, kLargest);
  state.height = std::clamp(state.height, kMinimumHeight, kLargest);
  return state;
}

}  // namespace ql::host
