/*
 * Converts paper sizes in millimetres to pixel sizes at a clamped resolution under a total-pixel
 * cap, checks paper sides against fixed bounds, decodes base64 text and reads a PNG's dimensions
 * from its header.
 */
#include "page_print.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ql::host {

namespace {

constexpr double kMmPerInch = 25.4;

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

}  // namespace

bool paperSideFits(double mm) { return std::isfinite(mm) && mm >= kSmallestPaperMm && mm <= kLargestPaperMm; }

PixelSize picturePixels(PaperMm paper, double contextDpi) {
  // A non-finite resolution such as NaN or infinity falls back to the lowest allowed, not the
  // highest.
  const double dpi =
      std::isfinite(contextDpi) ? std::clamp(contextDpi, kLowestPictureDpi, kHighestPictureDpi) : kLowestPictureDpi;
  double width = paper.width / kMmPerInch * dpi, height = paper.height / kMmPerInch * dpi;
  const double area = width * height;
  // Rounded to the nearest pixel, or down when capped so the size stays within the cap; a side is
  // never less than one pixel.
  double (*whole)(double) = [](double v) { return std::round(v); };
  if (area > static_cast<double>(kMostPicturePixels)) {
    // Scaling both sides by the square root keeps the aspect ratio while bringing the area down to
    // the cap: an area four times the cap halves each side.
    const double shrink = std::sqrt(static_cast<double>(kMostPicturePixels) / area);
    width *= shrink;
    height *= shrink;
    whole = [](double v) { return std::floor(v); };
  }
  return {std::max(1, static_cast<int>(whole(width))), std::max(1, static_cast<int>(whole(height)))};
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // Once padding is stripped, a length of 4k+1 leaves six lone bits that cannot form a byte; 4k+2
  // and 4k+3 end with one and two bytes.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const int value = sextet(c);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    // Each character adds six bits and a byte is emitted once eight are held: "TWE" gives 18 bits,
    // emitting two bytes and leaving two unused.
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return out;
}

std::optional<PixelSize> pngSize(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Signature, then the first chunk: length 13, type IHDR, width, height.
  if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) return std::nullopt;
  // Bytes 8 to 11 hold the IHDR length and 12 to 15 its type; width and height follow at 16 and
  // 20.
  if (bigEndian32(bytes, 8) != 13 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) return std::nullopt;
  const std::uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
  // Zero, or anything above the signed 32-bit maximum, is rejected so the cast to int stays
  // positive.
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace ql::host
