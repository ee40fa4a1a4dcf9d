#pragma once
// The first font a program asks for makes fontconfig read every
// configuration file and font cache of the system: milliseconds that would
// fall in the middle of making the first window. Made at the top of main,
// this reads them on a thread of its own while the rest of start-up goes
// on; Wait() comes before the first text is measured, so that the program
// never reads them a second time beside it.

#include <thread>

namespace zp::platform {

class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  void Wait();

 private:
  std::thread thread_;
};

}  // namespace zp::platform
