// Port names typed in a shell (vxzp --send FILE --port NAME): whole, or
// without the client and port numbers ALSA puts at their end when only one
// port has the name; never another port picked by wrong numbers.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "files/program_file.h"
#include "midi/port_names.h"
#include "midi/shell_commands.h"
#include "support/recording_midi.h"
#include "temp_dir.h"

namespace {

// As ALSA and JACK list them: two of one interface, a name that stands both
// with numbers and without.
const std::vector<std::string> kPorts{
    "Midi Through:Midi Through Port-0 14:0",  // 0
    "UM-ONE:UM-ONE MIDI 1 20:0",              // 1
    "UM-ONE:UM-ONE MIDI 1 24:0",              // 2
    "beta:input",                             // 3
    "Synth:Synth 1 128:0",                    // 4
    "Synth:Synth 1",                          // 5
};

TEST(PortsNamed, TheWholeNameOrOnePortsNameWithoutItsAlsaNumbers) {
  struct Case {
    const char* given;
    std::vector<std::size_t> ports;
  };
  const Case cases[] = {
      {"Midi Through:Midi Through Port-0 14:0", {0}},
      {"Midi Through:Midi Through Port-0", {0}},
      {"UM-ONE:UM-ONE MIDI 1 24:0", {2}},
      {"UM-ONE:UM-ONE MIDI 1", {1, 2}},  // ambiguous
      {"beta:input", {3}},
      {"Synth:Synth 1", {5}},  // the whole name wins
      {"Synth:Synth 1 128:0", {4}},
      // Wrong numbers pick no port, not even the one of the same name.
      {"Midi Through:Midi Through Port-0 99:0", {}},
      {"Midi Through:Midi Through Port-0 14:1", {}},
      {"UM-ONE:UM-ONE MIDI 1 21:0", {}},
      {"beta:input 14:0", {}},
      {"Synth:Synth 1 129:0", {}},
      // Part of a name is not the name.
      {"Midi Through:Midi Through Port", {}},
      {"Midi Through", {}},
      {"beta", {}},
      {"14:0", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(zp::PortsNamed(kPorts, c.given), c.ports) << c.given;
}

TEST(PortsNamed, AlsaNumbersAreTwoNumbersAfterTheLastSpace) {
  struct Case {
    const char* name;
    const char* without;
  };
  const Case cases[] = {
      {"Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0"},
      {"A:B 128:10", "A:B"},
      {"beta:input", "beta:input"},
      {"A:B 14:", "A:B 14:"},
      {"A:B :0", "A:B :0"},
      {"A:B 1a:0", "A:B 1a:0"},
      {"A:B 14-0", "A:B 14-0"},
      {"A:B 14:0 ", "A:B 14:0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(zp::WithoutAlsaAddress(c.name), c.without) << c.name;
}

// The same through vxzp --send, on a recording port: what is opened, what is
// said. The stored port keeps the editor's rule, under which a device
// plugged in again at new numbers is still found.
TEST(ShellCommands, SendTakesAPortWithoutItsAlsaNumbersButNotWithWrongOnes) {
  TempDir dir;
  const zp::ProgramFileImage image = zp::BuildProgramFileImage(zp::WorkingProgram{});
  WriteText(dir.File("bass.zp"), std::string(image.begin(), image.end()));
  struct Case {
    std::optional<std::string> port;
    const char* settings;
    int code;
    std::vector<std::string> events;
    std::string said;
  };
  const Case cases[] = {
      {"Midi Through:Midi Through Port-0", "", 0, {"open 0", "close"}, ""},
      {"Midi Through:Midi Through Port-0 14:0", "", 0, {"open 0", "close"}, ""},
      {"UM-ONE:UM-ONE MIDI 1 24:0", "", 0, {"open 2", "close"}, ""},
      {"Synth:Synth 1", "", 0, {"open 5", "close"}, ""},
      {"Midi Through:Midi Through Port-0 99:0", "", 1, {},
       "vxzp: no MIDI output port named \"Midi Through:Midi Through Port-0 99:0\" (vxzp --list-ports lists the "
       "ports)\n"},
      {"UM-ONE:UM-ONE MIDI 1", "", 1, {},
       "vxzp: \"UM-ONE:UM-ONE MIDI 1\" names more than one MIDI output port (\"UM-ONE:UM-ONE MIDI 1 20:0\", "
       "\"UM-ONE:UM-ONE MIDI 1 24:0\"); give the whole name\n"},
      {std::nullopt, "[ZP-40 Voxandel]\nMIDIPortName=Midi Through:Midi Through Port-0 15:0\n", 0,
       {"open 0", "close"}, ""},
  };
  for (const Case& c : cases) {
    const std::string label = c.port.value_or(c.settings);
    WriteText(dir.File("vxzp.ini"), c.settings);
    zp::testing::RecordingMidiBackend backend;
    backend.ports = kPorts;
    zp::testing::FakeWireClock clock;
    std::ostringstream err;
    EXPECT_EQ(zp::SendCommand({dir.File("bass.zp"), c.port, 1}, zp::platform::ProfileFile(dir.File("vxzp.ini")),
                              backend, clock, err),
              c.code)
        << label;
    EXPECT_EQ(backend.events, c.events) << label;
    EXPECT_EQ(backend.sent.size(), c.code == 0 ? 4u : 0u) << label;
    EXPECT_EQ(err.str(), c.said) << label;
  }
}

}  // namespace
