// zpconv: .zp program files to .syx and .mid. With arguments it is the
// command line for scripts, which links no windowing library and so starts
// quickly in a shell loop; without arguments it hands over to the dialog,
// zpconv-dialog.

#include <limits.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "converter/core/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (zp::conv::WantsCommandLine(args)) return zp::conv::RunCommandLine(args, std::cout, std::cerr);

  // Beside this program in the build folder; installed, where the install
  // put it relative to this program's folder.
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dialog = "zpconv-dialog";
  if (n > 0) {
    const std::string path(self, static_cast<std::size_t>(n));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    dialog = folder + "zpconv-dialog";
    if (::access(dialog.c_str(), X_OK) != 0) dialog = folder + ZP_DIALOG_FROM_BIN;
  }
  ::execv(dialog.c_str(), argv);
  std::cerr << "zpconv: cannot start " << dialog << "\n";
  return 1;
}
