#pragma once
// Fixed facts about the application that both the host and its tests rely on.
#include <string_view>

namespace ql::host {

inline constexpr std::string_view kApplicationId = "cn.qinglan.Office";
inline constexpr std::string_view kProductName = "青岚办公";
inline constexpr std::string_view kVersion = "1.0.8";
inline constexpr std::string_view kDescription = "青岚办公 · 轻量全格式办公文件读改工具";
inline constexpr std::string_view kWindowTitle = "青岚办公 · 轻量全格式读改";

inline constexpr int kInitialWidth = 1200;
inline constexpr int kInitialHeight = 800;
inline constexpr int kMinimumWidth = 800;
inline constexpr int kMinimumHeight = 600;

// The page's origin must never change between runs: local storage belongs to it.
inline constexpr std::string_view kScheme = "qinglan";
inline constexpr std::string_view kStartUri = "qinglan://app/index.html";

// Folder under $XDG_DATA_HOME (and the cache home) that holds the web view's data.
inline constexpr std::string_view kDataFolderName = "qinglan-office";

}  // namespace ql::host
