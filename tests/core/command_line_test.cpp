// The editor's command line: what each start is asked to do.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "app/command_line.h"
#include "converter/core/cli.h"

namespace {

using Action = zp::CommandLine::Action;

// Runs tables of argument lists through ParseCommandLine and compares the action and the fields
// that go with it. AnswerCommandLine then takes the parsed line: it prints help, version or an
// error and returns the exit code, or returns -1 when the caller has to carry on, as for a normal
// start or a port listing. Both functions work on plain strings and streams, so no window, Qt
// start or MIDI system is needed. The last test ties the version lines of editor and converter to
// the same ZP_VERSION.
TEST(EditorCommandLine, ReadsOptionsFilesAndQtsOwnOptions) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string file;
    bool minimized;
    // What is handed on to Qt, in the spelling and order given. A Qt option that needs a value
    // takes the next argument with it, so that "offscreen" is not mistaken for the file.
    std::vector<std::string> qtArgs;
  };
  // The first plain name wins when several are given. After "--" everything is a name, even
  // "--help", and a lone "-" is one too. "-display" fails because its value is missing.
  const Case cases[] = {
      {{}, Action::Run, "", false, {}},
      {{"bass.zp"}, Action::Run, "bass.zp", false, {}},
      {{"a.zp", "b.zp"}, Action::Run, "a.zp", false, {}},
      {{"--minimized", "a.zp"}, Action::Run, "a.zp", true, {}},
      {{"-iconic"}, Action::Run, "", true, {}},
      {{"--help"}, Action::Help, "", false, {}},
      {{"-h"}, Action::Help, "", false, {}},
      {{"bass.zp", "--version"}, Action::Version, "", false, {}},
      {{"--bogus"}, Action::UsageError, "", false, {}},
      {{"--minimised"}, Action::UsageError, "", false, {}},
      {{"-old.zp"}, Action::UsageError, "", false, {}},
      {{"--", "-old.zp"}, Action::Run, "-old.zp", false, {}},
      {{"--", "--help"}, Action::Run, "--help", false, {}},
      {{"-"}, Action::Run, "-", false, {}},
      {{"-platform", "offscreen", "a.zp"}, Action::Run, "a.zp", false, {"-platform", "offscreen"}},
      {{"--platform", "xcb", "--", "-platform"}, Action::Run, "-platform", false, {"--platform", "xcb"}},
      {{"-style=fusion", "-reverse"}, Action::Run, "", false, {"-style=fusion", "-reverse"}},
      {{"-display"}, Action::UsageError, "", false, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets show where each argument ends, as in [--][-old.zp], when a row fails.
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const zp::CommandLine line = zp::ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    // The remaining columns mean something only for a normal start; in the other rows they are
    // mere fillers.
    if (c.action != Action::Run) continue;
    EXPECT_EQ(line.file, c.file) << shown;
    EXPECT_EQ(line.minimized, c.minimized) << shown;
    EXPECT_EQ(line.qtArgs, c.qtArgs) << shown;
  }
}

TEST(EditorCommandLine, HelpAndVersionGoToStandardOutputErrorsToStandardError) {
  struct Case {
    std::vector<std::string> args;
    // The exit code, or -1 when there is nothing to answer and the program should go on.
    int code;
    bool toOut;
    const char* starts;
  };
  const Case cases[] = {
      {{"--help"}, 0, true, "Usage: vxzp"},
      {{"--version"}, 0, true, "vxzp " ZP_VERSION " (ZP-40 Voxandel)\n"},
      {{"--frobnicate"}, 2, false, "vxzp: unknown option --frobnicate\nUsage: vxzp"},
      {{"a.zp"}, -1, true, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(zp::AnswerCommandLine(zp::ParseCommandLine(c.args), out, err), c.code) << c.args[0];
    // str() returns a temporary; binding it to a const reference keeps it alive to the end of the
    // loop body.
    const std::string& written = c.toOut ? out.str() : err.str();
    const std::string& silent = c.toOut ? err.str() : out.str();
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // c.starts.
    EXPECT_EQ(written.rfind(c.starts, 0), 0u) << c.args[0] << ": " << written;
    EXPECT_EQ(silent, "") << c.args[0];
  }
}

TEST(EditorCommandLine, TheShellsMidiOptions) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string file;
    // nullopt means that no --port was given, which leaves the choice to whoever carries out the
    // send.
    std::optional<std::string> port;
    // 0 means that no --channel was given; it cannot be mistaken for a real one, because only 1 to
    // 16 are accepted.
    int channel;
  };
  // --send takes the next argument as its file even if it begins with a dash, unlike a plain name.
  // It may come only once and alone, and --port or --channel without it is an error.
  const Case cases[] = {
      {{"--list-ports"}, Action::ListPorts, "", std::nullopt, 0},
      {{"--send", "a.zp"}, Action::Send, "a.zp", std::nullopt, 0},
      {{"--send", "-old.zp", "--port", "beta:input", "--channel", "16"}, Action::Send, "-old.zp", "beta:input", 16},
      {{"--channel=3", "--send=b.syx", "--port=UM-ONE:UM-ONE MIDI 1 20:0"}, Action::Send, "b.syx",
       "UM-ONE:UM-ONE MIDI 1 20:0", 3},
      {{"--send"}, Action::UsageError, "", std::nullopt, 0},
      {{"--send", "a.zp", "--channel", "0"}, Action::UsageError, "", std::nullopt, 0},
      {{"--send", "a.zp", "--channel", "17"}, Action::UsageError, "", std::nullopt, 0},
      {{"--send", "a.zp", "--channel", "x"}, Action::UsageError, "", std::nullopt, 0},
      {{"--send", "a.zp", "b.zp"}, Action::UsageError, "", std::nullopt, 0},
      {{"--send", "a.zp", "--send", "b.zp"}, Action::UsageError, "", std::nullopt, 0},
      {{"--send", "a.zp", "--list-ports"}, Action::UsageError, "", std::nullopt, 0},
      {{"--list-ports", "--minimized"}, Action::UsageError, "", std::nullopt, 0},
      {{"--port", "beta:input"}, Action::UsageError, "", std::nullopt, 0},
      {{"a.zp", "--channel", "2"}, Action::UsageError, "", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const zp::CommandLine line = zp::ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    if (c.action != Action::Send) continue;
    EXPECT_EQ(line.sendFile, c.file) << shown;
    EXPECT_EQ(line.sendPort, c.port) << shown;
    EXPECT_EQ(line.sendChannel, c.channel) << shown;
  }
  std::ostringstream out, err;
  EXPECT_EQ(zp::AnswerCommandLine(zp::ParseCommandLine({"--help"}), out, err), 0);
  for (const char* listed : {"--list-ports", "--send FILE", "--port NAME", "--channel N"}) {
    EXPECT_NE(out.str().find(listed), std::string::npos) << listed;
  }
  // They are carried out by main, with the MIDI system.
  EXPECT_EQ(zp::AnswerCommandLine(zp::ParseCommandLine({"--list-ports"}), out, err), -1);
}

// One version number for the project, as CMake sets it.
TEST(ProjectVersion, BothProgramsPrintIt) {
  std::ostringstream out, err;
  EXPECT_EQ(zp::conv::RunCommandLine({"--version"}, out, err), 0);
  EXPECT_EQ(out.str(), "zpconv " ZP_VERSION " (*.ZP to *.SYX Converter)\n");
  // The line itself has no line break, unlike what --version prints.
  EXPECT_EQ(zp::EditorVersionLine(), "vxzp " ZP_VERSION " (ZP-40 Voxandel)");
}

}  // namespace
