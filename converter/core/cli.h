#pragma once
// zpconv's command line, for scripts and batch jobs: the dialog's
// conversions without its questions.

#include <ostream>
#include <string>
#include <vector>

namespace zp::conv {

// Exit status: 0 when every file converted, 1 when any failed or was
// skipped, 2 for a usage error.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the arguments ask for the command line rather than the dialog.
bool WantsCommandLine(const std::vector<std::string>& args);

}  // namespace zp::conv
