/*
 * Works out the per-user settings and data folders from the environment afresh on each call,
 * without checking that they exist.
 */
#include "platform/config_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace zp::platform {

namespace {

std::string HomeDirectory() {
  // An empty HOME counts as unset; otherwise the settings folder would become "/.config".
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string XdgDirectory(const char* variable, const char* fallbackBelowHome) {
  // An empty value has no leading slash, so it falls back too.
  if (const char* dir = std::getenv(variable); dir && dir[0] == '/') return dir;
  return HomeDirectory() + "/" + fallbackBelowHome;
}

}  // namespace

std::string ConfigHome() { return XdgDirectory("XDG_CONFIG_HOME", ".config"); }
std::string DataHome() { return XdgDirectory("XDG_DATA_HOME", ".local/share"); }

}  // namespace zp::platform
