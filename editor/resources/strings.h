#pragma once
// Texts of the editor shown in more than one place.

namespace zp::res {

inline constexpr char kCaption[] = "ZP-40 Voxandel";
inline constexpr char kClassName[] = "VXZP";
// String 120: the file dialogs' filter, text and pattern pairs.
inline constexpr char kZpFilterText[] = "ZP Files (*.ZP)";
inline constexpr char kAllFilterText[] = "All Files (*.*)";
// Open offers every file a program can come from first; Save As the .syx
// format beside the .zp one.
inline constexpr char kProgramsFilterText[] = "ZP-40 programs (*.zp *.syx *.mid)";
inline constexpr char kSyxFilterText[] = "SysEx Files (*.syx)";

}  // namespace zp::res
