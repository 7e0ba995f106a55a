#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ql/doc_reader.hpp"
#include "ql/ppt_reader.hpp"

namespace ql {

// The readers' results as the JSON objects the page and `qlextract --json` share:
// {"type":"doc","blocks":[…]}, {"type":"ppt","W":…,"H":…,"slides":[…]}, {"error":"…"}.
std::string docJson(const std::vector<DocBlock>& blocks);
std::string pptJson(const PptContent& content);
std::string errorJson(std::string_view message);

}  // namespace ql
