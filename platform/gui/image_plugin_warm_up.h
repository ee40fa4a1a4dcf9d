#pragma once
// The first image Qt reads by its file name (the menu bar's overflow button
// reads its icon as it is made) loads every image-format plugin of the
// system, to ask each whether it reads that format before Qt's own reader
// takes it: milliseconds in the middle of making the main window. Made
// once the application object is, this has them loaded on a thread of its
// own meanwhile; the first reader then finds them loaded (or waits for the
// loading under way, as Qt's plugin loader is shared and locked).

#include <thread>

namespace zp::platform {

class ImagePluginWarmUp {
 public:
  ImagePluginWarmUp();
  ~ImagePluginWarmUp();
  ImagePluginWarmUp(const ImagePluginWarmUp&) = delete;
  ImagePluginWarmUp& operator=(const ImagePluginWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace zp::platform
