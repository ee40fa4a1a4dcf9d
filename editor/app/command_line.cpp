#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zp {

namespace {

constexpr const char* kUsage =
    "Usage: vxzp [--minimized] [--] [FILE.zp]\n"
    "       vxzp --help | --version\n"
    "Opens the ZP-40 patch editor, with FILE.zp when it is named. When the editor\n"
    "is already running, a new start goes to the running one.\n"
    "  --minimized  start with the window minimised (also -iconic)\n"
    "  --           end of the options: the next argument is the file, even\n"
    "               when it begins with '-' (vxzp -- -old.zp)\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "Qt's own options (-platform NAME, -display NAME, -style NAME, -reverse, ...)\n"
    "are passed to Qt.\n";

// Qt's own options, which it takes with one dash or two.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "geometry", "title", "icon", "display", "name", "visual", "session", "style", "stylesheet"};
constexpr std::array<std::string_view, 7> kQtFlags = {"reverse", "testability", "dograb", "nograb",
                                                      "sync", "widgetcount", "qmljsdebugger"};

template <std::size_t N>
bool OneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      // Only the first file counts, as it always has.
      if (line.file.empty()) line.file = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (arg == "--minimized" || arg == "-iconic") {
      line.minimized = true;
    } else {
      const std::string_view bare = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
      const std::size_t equals = bare.find('=');
      const std::string_view name = bare.substr(0, equals);
      if (OneOf(name, kQtOptionsWithValue)) {
        line.qtArgs.push_back(arg);
        if (equals != std::string_view::npos) continue;
        if (i + 1 == args.size()) {
          line.action = CommandLine::Action::UsageError;
          line.error = "option " + arg + " needs a value";
          return line;
        }
        line.qtArgs.push_back(args[++i]);
      } else if (OneOf(name, kQtFlags)) {
        line.qtArgs.push_back(arg);
      } else {
        line.action = CommandLine::Action::UsageError;
        line.error = "unknown option " + arg;
        return line;
      }
    }
  }
  return line;
}

const char* EditorUsage() { return kUsage; }

std::string EditorVersionLine() { return std::string("vxzp ") + ZP_VERSION + " (ZP-40 Voxandel)"; }

int AnswerCommandLine(const CommandLine& line, std::ostream& out, std::ostream& err) {
  switch (line.action) {
    case CommandLine::Action::Help:
      out << kUsage << std::flush;
      return 0;
    case CommandLine::Action::Version:
      out << EditorVersionLine() << "\n" << std::flush;
      return 0;
    case CommandLine::Action::UsageError:
      err << "vxzp: " << line.error << "\n" << kUsage << std::flush;
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  return -1;
}

}  // namespace zp
