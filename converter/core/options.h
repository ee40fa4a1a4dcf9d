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

// Where ZPCONV.INI is kept: in the start-up folder when one is there (a file
// the user keeps there stays theirs), else in $XDG_CONFIG_HOME (~/.config),
// as the editor's settings: a program started from the desktop's menu starts
// in the home folder, which is no place for a settings file.
std::string SysConfigFilePath(const std::string& startDirectory);

// Creates the file with all five options on when it is missing, then reads it.
Options ReadSysConfigFile(const std::string& iniPath);
bool WriteSysConfigFile(const std::string& iniPath, const Options& options);

}  // namespace zp::conv
