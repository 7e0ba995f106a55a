/*
 * Checks the host's served files from end to end: content types by extension, the Brotli round
 * trip and its refusal of wrong lengths and damaged streams, exact-path lookup in a table built
 * from compressed entries, the files a page names for early decoding, and whether the table
 * compiled into the host matches the page build on disk byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "asset_table.h"
#include "brotli_codec.h"
#include "content_type.h"

namespace {

using namespace ql::host;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(ContentType, ByExtension) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-DcGQWzrA.js", "text/javascript"},
      {"/assets/pdf.worker.min-yatZIOMy.mjs", "text/javascript"},
      {"/assets/index-D-L5GBNM.css", "text/css"},
      {"/assets/logo.png", "application/octet-stream"},
      {"/index.html.map", "application/octet-stream"},
      {"/html", "application/octet-stream"},
  };
  // Only the final extension counts: a .map after .html and a path named html with no dot both get
  // the fallback type.
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path), type) << path;
}

TEST(BrotliCodec, RoundTripsAndRejectsDamage) {
  Bytes mixed;
  for (int i = 0; i < 200000; ++i) mixed.push_back(static_cast<std::uint8_t>((i * 7919) ^ (i >> 5)));
  for (const Bytes& raw : {Bytes{}, bytesOf("<html>青岚</html>"), mixed}) {
    const Bytes packed = brotliCompress(raw);
    EXPECT_EQ(brotliDecompress(packed, raw.size()), raw);
    // A table that promises another length is refused rather than served cut or padded.
    EXPECT_THROW(brotliDecompress(packed, raw.size() + 1), std::runtime_error);
    // Skipped for the empty input, where size() - 1 would wrap to the largest size_t instead of
    // asking for one byte less.
    if (!raw.empty()) EXPECT_THROW(brotliDecompress(packed, raw.size() - 1), std::runtime_error);
  }
  Bytes damaged = brotliCompress(mixed);
  // Half a stream is an unfinished Brotli stream, which must throw even when the length asked for
  // is right.
  damaged.resize(damaged.size() / 2);
  EXPECT_THROW(brotliDecompress(damaged, mixed.size()), std::runtime_error);
  EXPECT_THROW(brotliDecompress(bytesOf("not brotli at all"), 10), std::runtime_error);
}

TEST(AssetTable, ServesKnownPathsAndNothingElse) {
  const Bytes page = bytesOf("<!doctype html><title>青岚办公</title>");
  const Bytes script = bytesOf("export const x = 1;");
  const Bytes pagePacked = brotliCompress(page), scriptPacked = brotliCompress(script);
  const EmbeddedAsset entries[] = {
      {"/index.html", pagePacked, page.size()},
      {"/assets/index-abc.js", scriptPacked, script.size()},
  };
  const AssetTable table(entries);

  // serve decompresses the entry's packed bytes to its stated size, so the body compares equal to
  // the original page.
  const auto served = table.serve("/index.html");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->contentType, "text/html");
  EXPECT_EQ(served->body, page);
  ASSERT_TRUE(table.serve("/assets/index-abc.js"));
  EXPECT_EQ(table.serve("/assets/index-abc.js")->contentType, "text/javascript");

  // Lookup is by exact, case-sensitive path, with no leading-slash repair, no dot-segment
  // resolution and no stripping of a trailing slash or a query.
  for (std::string_view missing : {"", "/", "index.html", "/INDEX.HTML", "/assets/../index.html",
                                   "/assets/index-abc.js/", "/index.html?x=1", "/favicon.ico"}) {
    EXPECT_FALSE(table.serve(missing)) << missing;
  }
}

// What the host decodes ahead, while the web process starts: the files the page names.
TEST(AssetTable, FindsTheFilesAPageNames) {
  const Bytes empty;
  const EmbeddedAsset entries[] = {
      {"/assets/index-a.css", empty, 0},
      {"/assets/index-b.js", empty, 0},
      {"/assets/pdf.worker.min-c.mjs", empty, 0},
      {"/index.html", empty, 0},
  };
  const AssetTable table(entries);
  const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
      {R"(<script type="module" src="./assets/index-b.js"></script><link href="./assets/index-a.css">)",
       {"/assets/index-a.css", "/assets/index-b.js"}},
      {"<title>青岚办公</title>", {}},
      {"", {}},
      // Only the page-relative addresses the page asks for, not a bare mention.
      {"assets/index-b.js /index.html", {}},
  };
  for (const auto& [page, expected] : cases) {
    std::vector<std::string_view> named;
    // namedIn gives entries in the table's order, not the page's: the script comes first in the
    // markup, but the style sheet comes first in the result.
    for (const EmbeddedAsset* asset : table.namedIn(bytesOf(page))) named.push_back(asset->path);
    EXPECT_EQ(named, expected) << page;
  }
  // find hands back a pointer into the caller's array, not into a copy, so the entries must
  // outlive the table.
  EXPECT_EQ(table.find("/index.html"), &entries[3]);
  EXPECT_EQ(table.find("/missing.js"), nullptr);
}

// The table compiled into the host holds exactly the files of the page build, each
// decompressing to the very bytes the build wrote.
TEST(AssetTable, EmbeddedTableMatchesThePageBuild) {
  // QL_UI_DIST is a path the test gets at build time: the folder the page build writes.
  const std::filesystem::path dist = QL_UI_DIST;
  std::set<std::string> built;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
    if (entry.is_regular_file()) built.insert("/" + std::filesystem::relative(entry.path(), dist).generic_string());
  }
  const AssetTable table(embeddedAssets());
  std::set<std::string> embedded;
  for (const EmbeddedAsset& asset : table.entries()) embedded.insert(std::string(asset.path));
  EXPECT_EQ(embedded, built);
  EXPECT_EQ(embedded.size(), 5u) << "page, script, style sheet, the PDF engine's worker and its WebAssembly";
  EXPECT_TRUE(embedded.contains("/index.html"));

  std::set<std::string_view> types;
  for (const std::string& path : built) {
    // The leading slash is dropped first, because joining an absolute path with / would replace
    // dist instead of appending to it.
    std::ifstream in(dist / path.substr(1), std::ios::binary);
    const Bytes onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto served = table.serve(path);
    ASSERT_TRUE(served) << path;
    EXPECT_EQ(served->body, onDisk) << path;
    types.insert(served->contentType);
  }
  // The wasm type shows that the content types reach beyond the extensions listed in ByExtension.
  EXPECT_EQ(types, (std::set<std::string_view>{"text/html", "text/javascript", "text/css", "application/wasm"}));
}

}  // namespace
