#pragma once
// Makes .zp files open with the copy of the editor that ran last: the
// "Extensions" entry of the settings, and for the desktop's file managers a
// desktop entry and a shared MIME type under the user's data directory.
// Nothing is written when they already name this copy.

#include <string>

#include "platform/profile_file.h"

namespace zp {

// The settings entry: "<program path> ^.zp". Returns whether it was written.
bool RegisterFileType(const platform::ProfileFile& settings, const std::string& programPath);

// The desktop entry and MIME type below `dataHome`. Returns whether anything
// was written.
bool RegisterDesktopFileType(const std::string& dataHome, const std::string& programPath);

}  // namespace zp
