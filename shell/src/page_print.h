#pragma once
// What the host accepts from the page when it prints a document page by page: each page's paper,
// the pixel size it asks each page's picture at, and the picture that comes back. Every value
// comes from the page and is checked here before the print uses it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ql::host {

// Paper a document may ask for: from a label to a poster's sheet.
constexpr double kSmallestPaperMm = 10;
constexpr double kLargestPaperMm = 5000;
// More pages than any document the page can open holds.
constexpr std::size_t kMostPrintedPages = 100000;
// Pictures are asked at the printer's resolution within these bounds: below the floor text looks
// coarse on paper, above the ceiling a page costs far more time and memory for nothing visible.
constexpr double kLowestPictureDpi = 150;
constexpr double kHighestPictureDpi = 300;
// No page picture has more pixels than this (a poster-sized page is asked at a lower resolution).
constexpr std::int64_t kMostPicturePixels = 4096LL * 4096;
// A page's answer (a PNG file, base64) longer than this is refused unread.
constexpr std::size_t kLongestPictureAnswer = 96u << 20;

struct PaperMm {
  double width;
  double height;
};

struct PixelSize {
  int width;
  int height;
  bool operator==(const PixelSize&) const = default;
};

// True for a side the host prints on (finite, within the bounds above).
bool paperSideFits(double mm);

// The pixel size a page of `paper` is asked at for a print context of `contextDpi` dots per inch:
// that resolution kept within the bounds above, lowered further to stay within the pixel cap.
PixelSize picturePixels(PaperMm paper, double contextDpi);

// Strict base64 (standard alphabet, padding optional at the end only); nothing on any other
// character or a length no encoder gives.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

// The size a PNG file says it has (its IHDR chunk), or nothing when the bytes are no PNG file.
std::optional<PixelSize> pngSize(std::span<const std::uint8_t> bytes);

}  // namespace ql::host
