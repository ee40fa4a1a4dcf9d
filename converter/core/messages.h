#pragma once
// The converter's string table, and its texts filled in.

#include <string>
#include <string_view>

namespace zp::conv {

inline constexpr std::string_view kAppClassName = "ZPCONV";               // 1
inline constexpr std::string_view kAppFullName = "*.ZP to *.SYX Converter";  // 2
inline constexpr std::string_view kIniFileName = "ZPCONV.INI";            // 3
inline constexpr std::string_view kEditorProgram = "vxzp";                // 5, this platform's program file
inline constexpr std::string_view kEditorClass = "VXZP";                  // 6
inline constexpr std::string_view kMsgSyxNotFound =
    "Error: '%s' system exclusive file not found or bad file format.";    // 12
inline constexpr std::string_view kMsgZpBad = "Error: '%s' ZP-40 sound parameter file not found or bad format.";  // 13
inline constexpr std::string_view kMsgReplace =
    "Do you really want to replace the current '%s' system exclusive message file ?";  // 14
inline constexpr std::string_view kMsgReadySyx = "Are you ready to convert *.ZP files to *.SYX files ?";     // 15
inline constexpr std::string_view kMsgReadyMid = "Are you ready to duplicate *.ZP files to *.MID files ?";   // 16
inline constexpr std::string_view kMsgMidDone = "Duplicates *.ZP files to *.MID files already done.";       // 17
inline constexpr std::string_view kMsgEditorNotFound = "Error: Corvale (ZP-40) Voxandel (%s) not found.";   // 18
// A failed write was not detected before; it now gets its own words.
inline constexpr std::string_view kMsgWriteFailed = "Error: '%s' could not be written.";
inline constexpr std::string_view kMsgWinExecFailed = "WinExec failed; error code = %d";

// The text with its "%s" (or "%d") replaced.
std::string Fill(std::string_view pattern, std::string_view value);

}  // namespace zp::conv
