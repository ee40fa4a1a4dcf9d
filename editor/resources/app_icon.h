#pragma once
// The program icon "ICONCOLOR", drawn as vector art at every size asked for.

#include <QIcon>

namespace zp::res {

QIcon AppIcon();

}  // namespace zp::res
