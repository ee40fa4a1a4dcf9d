#pragma once
// The converter's program icon "ICON_1", drawn as vector art at every size
// asked for: a program file turned into a System Exclusive file.

#include <QIcon>

namespace zp::conv {

QIcon ConverterIcon();
// The icon as a dialog shows it, 32 x 32 pixels.
inline constexpr int kIconSize = 32;

}  // namespace zp::conv
