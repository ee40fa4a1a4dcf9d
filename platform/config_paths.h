#pragma once
// Where per-user settings and data live on a freedesktop system.

#include <string>

namespace zp::platform {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::string ConfigHome();
// $XDG_DATA_HOME, or ~/.local/share.
std::string DataHome();

}  // namespace zp::platform
