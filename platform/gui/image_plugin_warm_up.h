#pragma once
// The first image Qt reads by its file name (the menu bar's overflow button
// reads its icon as it is made) loads every image-format plugin of the
// system, to ask each whether it reads that format before Qt's own reader
// takes it: milliseconds in the middle of making the main window. Run on a
// thread of its own once the application object is made, this has them
// loaded meanwhile; the first reader then finds them loaded (or waits for
// the loading under way, as Qt's plugin loader is shared and locked).

namespace zp::platform {

void LoadImagePlugins();

}  // namespace zp::platform
