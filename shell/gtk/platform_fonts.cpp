#include <fontconfig/fontconfig.h>

#include <string>

#include "host_parts.h"

namespace ql::host {

namespace {

// The family fontconfig gives Simplified Chinese sans-serif text: the desktop's own choice.
std::string chineseSansFamily() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  if (pattern == nullptr) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string family;
  FcChar8* name = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
    family = reinterpret_cast<const char*>(name);
  }
  if (match != nullptr) FcPatternDestroy(match);
  return family;
}

}  // namespace

void installPlatformFonts(WebKitWebView* view) {
  const std::string family = chineseSansFamily();
  if (family.empty() || family.find_first_of("\"\\;{}") != std::string::npos) return;
  // The page's --font-sans starts with var(--font-desktop,): the family goes in front of its own list.
  const std::string css = ":root { --font-desktop: \"" + family + "\", ; }";
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view), sheet);
  webkit_user_style_sheet_unref(sheet);
}

}  // namespace ql::host
