/*
 * Checks which addresses the web view may navigate to: the app origin in any letter case, blob
 * addresses of that origin, and only the blank and srcdoc about pages. Any other scheme, origin or
 * about page is refused.
 */
#include <gtest/gtest.h>

#include "navigation_rule.h"

namespace {

TEST(NavigationRule, OnlyTheAppOriginBlobsAndBlankStay) {
  const std::pair<std::string_view, bool> cases[] = {
      {"qinglan://app/index.html", true},
      {"qinglan://app/assets/pdf.worker.min-x.mjs", true},
      {"QINGLAN://APP/index.html", true},
      {"blob:qinglan://app/5b1f0a1e-0000-4000-8000-000000000000", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"file:///home/u/notes.txt", false},  // what a dropped file navigates to
      {"https://example.com/", false},
      {"http://localhost/", false},
      {"qinglan://other/index.html", false},
      {"qinglan://app.evil/index.html", false},
      {"blob:https://example.com/x", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"about:config", false},
      {"", false},
  };
  // The host must be exactly app, so a longer host that begins with app. is refused.
  for (const auto& [uri, allowed] : cases) EXPECT_EQ(ql::host::isAllowedNavigation(uri), allowed) << uri;
}

}  // namespace
