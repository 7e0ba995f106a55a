/*
 * Answers page requests from the compiled-in asset table: find scans for an exact path match,
 * serve pairs the content type chosen by the path's extension with the Brotli-decoded body, and
 * namedIn lists the entries a page mentions by their "./"-relative address.
 */
#include "asset_table.h"

#include <string>

#include "brotli_codec.h"
#include "content_type.h"

namespace ql::host {

std::optional<ServedAsset> AssetTable::serve(std::string_view path) const {
  const EmbeddedAsset* asset = find(path);
  if (asset == nullptr) return std::nullopt;
  return ServedAsset{contentTypeFor(path), brotliDecompress(asset->compressed, asset->size)};
}

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  for (const EmbeddedAsset& asset : assets_) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::vector<const EmbeddedAsset*> AssetTable::namedIn(std::span<const std::uint8_t> page) const {
  const std::string_view text(reinterpret_cast<const char*>(page.data()), page.size());
  std::vector<const EmbeddedAsset*> named;
  for (const EmbeddedAsset& asset : assets_) {
    if (asset.path.size() < 2 || asset.path.front() != '/') continue;
    // For "/assets/x.js" the text searched for is "./assets/x.js"; entries that are not absolute
    // or are just "/" were skipped above.
    const std::string relative = "." + std::string(asset.path);
    if (text.find(relative) != std::string_view::npos) named.push_back(&asset);
  }
  return named;
}

}  // namespace ql::host
