/*
 * Loads and saves the main window's top-left corner, each coordinate under its own settings key
 * and with its own centred default.
 */
#include "app/window_position.h"

#include <string>

#include "platform/profile_number.h"
#include "resources/settings_keys.h"

namespace zp {

namespace {
constexpr int kSmallScreenHeight = 480;

int ReadCoordinate(const platform::ProfileFile& settings, std::string_view key, int defaultValue, int limit) {
  const int value =
      platform::ParseProfileNumber(settings.GetString(keys::kSection, key, std::to_string(defaultValue)));
  // With a desktop edge of 1920 and a window edge of 800 the default is 560, so a stored 2000
  // gives 560 and a stored 1900 stays.
  return value > limit ? defaultValue : value;
}
}  // namespace

Point LoadWindowPosition(const platform::ProfileFile& settings, int desktopRight, int desktopBottom, int windowRight,
                         int windowBottom) {
  if (desktopBottom <= kSmallScreenHeight) return {0, 0};
  const int defaultX = (desktopRight - windowRight) / 2;
  const int defaultY = (desktopBottom - windowBottom) / 2;
  return {ReadCoordinate(settings, keys::kPosX, defaultX, desktopRight),
          ReadCoordinate(settings, keys::kPosY, defaultY, desktopBottom)};
}

void SaveWindowPosition(const platform::ProfileFile& settings, int desktopBottom, Point restoredTopLeft) {
  // A height of exactly 480 counts as small too. Returning here keeps the position remembered from
  // a taller screen.
  if (desktopBottom <= kSmallScreenHeight) return;
  settings.WriteInt(keys::kSection, keys::kPosX, restoredTopLeft.x);
  settings.WriteInt(keys::kSection, keys::kPosY, restoredTopLeft.y);
}

}  // namespace zp
