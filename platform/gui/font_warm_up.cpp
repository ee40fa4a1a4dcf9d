#include "platform/gui/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace zp::platform {

// Fontconfig keeps one configuration for the process and makes it safely
// from any thread; Qt takes up the one made here.
FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() { Wait(); }

void FontConfigWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zp::platform
