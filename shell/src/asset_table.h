#pragma once
// The page's files as compiled into the executable, and how a request for one is answered.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql::host {

// One file of the page build, stored Brotli-compressed.
struct EmbeddedAsset {
  std::string_view path;  // absolute, e.g. "/index.html"
  std::span<const std::uint8_t> compressed;
  std::size_t size;  // bytes once decompressed
};

struct ServedAsset {
  std::string_view contentType;
  std::vector<std::uint8_t> body;
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

  // The asset at `path` decompressed with its content type, or nothing (a 404).
  // Query and fragment are not part of the path; callers pass the bare path.
  std::optional<ServedAsset> serve(std::string_view path) const;

  // The entry at `path` (still compressed), or nothing.
  const EmbeddedAsset* find(std::string_view path) const;

  // The other entries a page names by their page-relative address ("./assets/x.js" for
  // "/assets/x.js"), in table order: what the page will ask for as soon as it is read.
  std::vector<const EmbeddedAsset*> namedIn(std::span<const std::uint8_t> page) const;

  std::span<const EmbeddedAsset> entries() const { return assets_; }

 private:
  std::span<const EmbeddedAsset> assets_;
};

// The table generated from the page build at compile time.
std::span<const EmbeddedAsset> embeddedAssets();

}  // namespace ql::host
