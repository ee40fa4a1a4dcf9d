#include "converter/core/options.h"

#include <unistd.h>

#include <array>
#include <utility>

#include "converter/core/conversions.h"
#include "converter/core/messages.h"
#include "platform/config_paths.h"
#include "platform/profile_file.h"
#include "platform/profile_number.h"

namespace zp::conv {

namespace {

constexpr const char* kSection = "ZPCONV";

std::array<std::pair<const char*, bool Options::*>, 5> Keys() {
  return {{{"SysEx Begin", &Options::syxBegin},
           {"SysEx Overwrite", &Options::syxOverwrite},
           {"Midi Begin", &Options::midBegin},
           {"Midi Overwrite", &Options::midOverwrite},
           {"Warning Sounds", &Options::sound}}};
}

bool WriteOptions(const platform::ProfileFile& ini, const Options& options) {
  bool ok = true;
  for (const auto& [key, flag] : Keys()) ok = ini.WriteString(kSection, key, options.*flag ? "1" : "0") && ok;
  return ok;
}

}  // namespace

std::string SysConfigFilePath(const std::string& startDirectory) {
  const std::string name(kIniFileName);
  const std::string there = JoinPath(startDirectory, name);
  if (::access(there.c_str(), F_OK) == 0) return there;
  return JoinPath(platform::ConfigHome(), name);
}

Options ReadSysConfigFile(const std::string& iniPath) {
  Options options;
  // One profile for the making and the reading, so that options a folder
  // would not take are still the ones read.
  const platform::ProfileFile ini(iniPath);
  if (::access(iniPath.c_str(), F_OK) != 0) WriteOptions(ini, options);
  // The leading digits count ("1x" is on); a missing key is on, an empty one off.
  for (const auto& [key, flag] : Keys())
    options.*flag = platform::ParseLeadingNumber(ini.GetString(kSection, key, "1")) != 0;
  return options;
}

bool WriteSysConfigFile(const std::string& iniPath, const Options& options) {
  return WriteOptions(platform::ProfileFile(iniPath), options);
}

}  // namespace zp::conv
