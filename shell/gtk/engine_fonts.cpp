#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

#include "host_parts.h"

namespace ql::host {

namespace {

constexpr const char* kCjkFontPath = "/engine-fonts/cjk";
constexpr FcChar32 kSongCharacter = 0x5B8B;  // 宋: the face must hold Chinese, not just any fallback

struct FontFile {
  std::string path;
  int index = 0;
};

// The face fontconfig gives Simplified Chinese serif text (Song style, what files name most when
// they do not embed their Chinese font), or nothing when the desktop has no Chinese font.
std::optional<FontFile> chineseSerifFace() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("serif:lang=zh-cn"));
  if (pattern == nullptr) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  FcCharSet* chars = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, kSongCharacter)) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

bool serveEngineFont(WebKitURISchemeRequest* request, const char* path) {
  if (path == nullptr || g_strcmp0(path, kCjkFontPath) != 0) return false;
  static const std::optional<FontFile> face = chineseSerifFace();
  // Mapped, not read: the web process copies what it needs, and the pages stay the system's cache.
  g_autoptr(GMappedFile) mapped = face ? g_mapped_file_new(face->path.c_str(), FALSE, nullptr) : nullptr;
  if (mapped == nullptr) {
    g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no Chinese font on this desktop");
    webkit_uri_scheme_request_finish_error(request, error);
    return true;
  }
  g_autoptr(GBytes) body = g_mapped_file_get_bytes(mapped);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, "application/octet-stream");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", "application/octet-stream");
  soup_message_headers_replace(headers, "X-Font-Face-Index", std::to_string(face->index).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  return true;
}

}  // namespace ql::host
