#pragma once
// The converter's five options, kept in ZPCONV.INI, section [ZPCONV].

#include <string>

namespace zp::conv {

struct Options {
  bool syxBegin = true;      // "SysEx Begin": ask before a .syx batch
  bool syxOverwrite = true;  // "SysEx Overwrite": ask before replacing a .syx file
  bool midBegin = true;      // "Midi Begin"
  bool midOverwrite = true;  // "Midi Overwrite"
  bool sound = true;         // "Warning Sounds"
};

// Creates the file with all five options on when it is missing, then reads it.
Options ReadSysConfigFile(const std::string& iniPath);
bool WriteSysConfigFile(const std::string& iniPath, const Options& options);

}  // namespace zp::conv
