#pragma once
#include "ql/compound_file.hpp"

namespace ql {

// What every reader says of a file whose content is encrypted: without the
// password nothing of it can be read.
inline constexpr const char* kPasswordProtected = "文件受密码保护，无法打开";

// A password-protected Office Open XML file (.docx, .xlsx, .pptx) is a compound
// file holding the encrypted package beside its EncryptionInfo.
inline bool holdsEncryptedPackage(const CompoundFile& container) { return container.hasStream(u"EncryptedPackage"); }

}  // namespace ql
