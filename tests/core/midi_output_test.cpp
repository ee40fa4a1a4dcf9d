// The output port: its numbering, on-demand opening, failures and messages.

#include <gtest/gtest.h>

#include "midi/midi_output.h"
#include "midi/midi_settings.h"
#include "program/program_buffers.h"
#include "program/program_dump.h"
#include "resources/settings_keys.h"
#include "support/recording_midi.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class RecordingUi : public zp::MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view text) override { warnings.emplace_back(text); }
  void SetAllNotesOffEnabled(bool enabled) override { allNotesOffEnabled = enabled; }
  std::vector<std::string> warnings;
  bool allNotesOffEnabled = true;
};

struct Fixture : ::testing::Test {
  zp::testing::RecordingMidiBackend backend;
  RecordingUi ui;
  zp::MidiOutput out{backend, ui};
};

using MidiOutputTest = Fixture;

TEST_F(MidiOutputTest, PortNumbering) {
  struct Case {
    int setting;
    const char* event;
    bool opens;
  };
  for (const Case c : {Case{1, "open 0", true}, Case{2, "open 1", true}, Case{3, "open virtual", true},
                       Case{40, "open virtual", true}, Case{-1, nullptr, false}}) {
    backend.events.clear();
    ui.warnings.clear();
    out.SetPortSetting(c.setting);
    EXPECT_EQ(out.OpenMidiOutput(), c.opens) << c.setting;
    if (c.event) EXPECT_EQ(backend.events, std::vector<std::string>{c.event}) << c.setting;
    else EXPECT_TRUE(backend.events.empty());
    EXPECT_EQ(ui.warnings.size(), c.opens ? 0u : 1u) << c.setting;
    out.CloseMidiOutput();
  }
}

TEST_F(MidiOutputTest, NoneSendsAndReportsNothing) {
  out.SetPortSetting(0);
  out.ApplyPortSetting({});
  out.AllNotesOff();
  out.SendShortMessage(0x90, 60, 64);
  zp::WorkingProgram w;
  out.SendProgramDump(w);
  EXPECT_TRUE(backend.sent.empty());
  EXPECT_TRUE(backend.events.empty());
  EXPECT_TRUE(ui.warnings.empty());
  EXPECT_FALSE(ui.allNotesOffEnabled);
}

TEST_F(MidiOutputTest, FailedOpenIsReportedOnceForABurst) {
  backend.failOpen = true;
  out.SetPortSetting(1);
  out.AllNotesOff();
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot open MIDI output device."});
  EXPECT_EQ(out.GetPortSetting(), 0);
  EXPECT_EQ(backend.events.size(), 1u);
}

TEST_F(MidiOutputTest, DumpNeverOpensThePort) {
  out.SetPortSetting(1);
  zp::WorkingProgram w;
  out.SendProgramDump(w);
  EXPECT_TRUE(backend.events.empty());
  EXPECT_TRUE(backend.sent.empty());
}

TEST_F(MidiOutputTest, DumpIsSelectThenTheMessageOnTheChannel) {
  out.SetPortSetting(1);
  out.SetMidiChannel(4);
  ASSERT_TRUE(out.OpenMidiOutput());
  zp::WorkingProgram w;
  w.program = zp::DefaultProgram();
  out.SendProgramDump(w);
  ASSERT_EQ(backend.sent.size(), 4u);
  EXPECT_EQ(backend.sent[0], (Bytes{0xB4, 0x00, 0x3E}));
  EXPECT_EQ(backend.sent[1], (Bytes{0xB4, 0x20, 0x00}));
  EXPECT_EQ(backend.sent[2], (Bytes{0xC4, 0x60}));
  const zp::ProgramDump dump = zp::BuildProgramDump(w);
  EXPECT_EQ(backend.sent[3], Bytes(dump.begin(), dump.end()));
  EXPECT_EQ(backend.sent[3][2], 0x30);
}

TEST_F(MidiOutputTest, AllNotesOffGoesToSixteenChannelsAscendingWhateverTheChannel) {
  out.SetPortSetting(2);
  out.SetMidiChannel(9);
  out.AllNotesOff();
  ASSERT_EQ(backend.sent.size(), 16u);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(backend.sent[n], (Bytes{static_cast<std::uint8_t>(0xB0 + n), 120, 0}));
}

TEST_F(MidiOutputTest, ApplyPortSettingSendsTheEffectLevelsAndEnablesTheMenu) {
  out.SetPortSetting(1);
  ui.allNotesOffEnabled = false;
  out.ApplyPortSetting({40, 7});
  EXPECT_TRUE(ui.allNotesOffEnabled);
  ASSERT_EQ(backend.sent.size(), 32u);
  EXPECT_EQ(backend.sent[0], (Bytes{0xB0, 91, 40}));
  EXPECT_EQ(backend.sent[1], (Bytes{0xB0, 93, 7}));
  EXPECT_EQ(backend.sent[31], (Bytes{0xBF, 93, 7}));
}

TEST_F(MidiOutputTest, ApplyPortSettingWhoseOpenFailsKeepsTheMenuEnabled) {
  backend.failOpen = true;
  out.SetPortSetting(2);
  ui.allNotesOffEnabled = false;
  out.ApplyPortSetting({40, 7});
  EXPECT_EQ(out.GetPortSetting(), 0);
  EXPECT_TRUE(ui.allNotesOffEnabled);
  EXPECT_EQ(ui.warnings.size(), 1u);
}

TEST_F(MidiOutputTest, RefusedSendEndsTheDumpClosesThePortAndSaysSoOnce) {
  out.SetPortSetting(1);
  ASSERT_TRUE(out.OpenMidiOutput());
  backend.failSendAfter = 2;  // the program change is refused
  zp::WorkingProgram w;
  out.SendProgramDump(w);
  EXPECT_EQ(backend.sent.size(), 2u);
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot send to MIDI output device."});
  out.AllNotesOff();
  out.SendProgramDump(w);
  EXPECT_EQ(ui.warnings.size(), 1u);
  EXPECT_EQ(backend.events.back(), "close");
}

TEST_F(MidiOutputTest, ShutdownSendsAllNotesOffThenCloses) {
  out.SetPortSetting(1);
  ASSERT_TRUE(out.OpenMidiOutput());
  out.ShutdownMidiOutput();
  EXPECT_EQ(backend.sent.size(), 16u);
  EXPECT_EQ(backend.events, (std::vector<std::string>{"open 0", "close"}));
  EXPECT_FALSE(out.IsOpen());
}

TEST(ReadMidiSettings, DefaultsAndChannelRange) {
  struct Case {
    const char* file;
    int port, channel, stored;
  };
  const Case cases[] = {
      {"", 0, 0, 1},
      {"[ZP-40 Voxandel]\nMIDIPort=2\nMIDIChannel=5\n", 2, 4, 5},
      {"[ZP-40 Voxandel]\nMIDIChannel=17\n", 0, 0, 17},
      {"[ZP-40 Voxandel]\nMIDIChannel=0\n", 0, 0, 0},
      {"[zp-40 voxandel]\nmidiport=$3\nmidichannel=16\n", 3, 15, 16},
      {"[ZP-40 Voxandel]\nMIDIPort=1x\nMIDIChannel=abc\n", 0, 0, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir.File("vxzp.ini"), c.file);
    zp::testing::RecordingMidiBackend backend;
    RecordingUi ui;
    zp::MidiOutput out(backend, ui);
    const int stored = zp::ReadMidiSettings(zp::platform::ProfileFile(dir.File("vxzp.ini")), out, {});
    EXPECT_EQ(out.GetPortSetting(), c.port) << c.file;
    EXPECT_EQ(out.GetMidiChannel(), c.channel) << c.file;
    EXPECT_EQ(stored, c.stored) << c.file;
    EXPECT_EQ(ui.allNotesOffEnabled, c.port != 0) << c.file;
    EXPECT_EQ(out.IsOpen(), c.port != 0) << c.file;
  }
}

}  // namespace
