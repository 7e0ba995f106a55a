#include "asset_table.h"

#include "brotli_codec.h"
#include "content_type.h"

namespace ql::host {

std::optional<ServedAsset> AssetTable::serve(std::string_view path) const {
  for (const EmbeddedAsset& asset : assets_) {
    if (asset.path == path) return ServedAsset{contentTypeFor(path), brotliDecompress(asset.compressed, asset.size)};
  }
  return std::nullopt;
}

}  // namespace ql::host
