// The program browser's Qt-free side: a folder listed as the browser shows
// it, read at once or on the worker thread, and the program model's
// audition, which plays a program without touching the document's.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <filesystem>
#include <mutex>
#include <thread>

#include "dump_files.h"
#include "files/program_folder.h"
#include "program/panel_ids.h"
#include "program/params.h"
#include "program/program_model.h"
#include "resources/menu_commands.h"
#include "support/recording_listener.h"
#include "temp_dir.h"

namespace {

using namespace dumpfiles;
using zp::FolderEntry;
using zp::ImportRefusal;
using zp::ProgramData;
using zp::testing::RecordingListener;
using Calls = std::vector<std::string>;

// What a listing looks like, one line per entry: "NAME dump/dumps" for a
// program, "NAME: reason" for a file without one.
std::vector<std::string> Lines(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> lines;
  for (const FolderEntry& e : entries) {
    if (e.HasProgram()) lines.push_back(e.fileName + " " + std::to_string(e.dump + 1) + "/" + std::to_string(e.dumps));
    else lines.push_back(e.fileName + ": " + std::string(zp::RefusalText(e.refusal)));
  }
  return lines;
}

TEST(ProgramFolder, NamesAreOrderedWithoutCaseAndNumbersByValue) {
  struct Case {
    const char* a;
    const char* b;
  };
  for (const Case c : {Case{"bass 2.syx", "Bass 10.syx"}, Case{"Bass.zp", "bass2.zp"}, Case{"A.zp", "b.zp"},
                       Case{"pad 9.mid", "Pad 010.mid"}, Case{"Organ", "organ 1"}, Case{"x7y", "x07z"},
                       Case{"Brass.syx", "brass.syx"}}) {
    EXPECT_TRUE(zp::NameLess(c.a, c.b)) << c.a << " before " << c.b;
    EXPECT_FALSE(zp::NameLess(c.b, c.a)) << c.b << " not before " << c.a;
  }
  EXPECT_FALSE(zp::NameLess("same.zp", "same.zp"));
}

TEST(ProgramFolder, ListsEveryDumpOfEveryProgramFileAndWhyAFileHoldsNone) {
  TempDir dir;
  const zp::WorkingProgram a = RandomProgram(1), b = RandomProgram(2), c = RandomProgram(3);
  WriteText(dir.File("Bass 10.syx"), StoredSyx(a));
  WriteText(dir.File("bass 2.ZP"), ZpImage(b));
  WriteText(dir.File("Bank.syx"), kForeignSysEx + StoredSyx(a) + TransmittedSyx(b) + StoredSyx(c));
  WriteText(dir.File("song.MID"), SongWith(SysExEvent(StoredSyx(c))));
  WriteText(dir.File("empty.syx"), "");
  WriteText(dir.File("foreign.syx"), kForeignSysEx);
  WriteText(dir.File("broken.zp"), std::string(168, '\x01'));
  ASSERT_EQ(::mkfifo(dir.File("pipe.syx").c_str(), 0600), 0);
  // Not listed: other names, hidden files, folders named like programs.
  WriteText(dir.File("notes.txt"), StoredSyx(a));
  WriteText(dir.File(".hidden.syx"), StoredSyx(a));
  std::filesystem::create_directory(dir.File("folder.zp"));

  const std::vector<FolderEntry> entries = zp::ListProgramFolder(dir.Path().string());
  EXPECT_EQ(Lines(entries), (std::vector<std::string>{
                                "Bank.syx 1/3", "Bank.syx 2/3", "Bank.syx 3/3", "bass 2.ZP 1/1", "Bass 10.syx 1/1",
                                "broken.zp: not a valid program file", "empty.syx: empty",
                                "foreign.syx: no ZP-40 program dump", "pipe.syx: not a file", "song.MID 1/1"}));
  ASSERT_EQ(entries.size(), 10u);
  // Each entry carries its own program, in the form its dump gave.
  EXPECT_EQ(entries[0].found.program, a.program);
  EXPECT_EQ(entries[1].found.program, AsTransmitted(b.program));
  EXPECT_EQ(entries[1].found.variant, zp::DumpVariant::Transmitted);
  EXPECT_EQ(entries[2].found.program, c.program);
  EXPECT_EQ(entries[3].found.program, b.program);
  EXPECT_EQ(entries[9].found.program, c.program);
  EXPECT_EQ(entries[4].path, dir.File("Bass 10.syx"));
}

TEST(ProgramFolder, AFolderThatCannotBeReadListsNothing) {
  TempDir dir;
  EXPECT_TRUE(zp::ListProgramFolder(dir.File("missing")).empty());
  WriteText(dir.File("a.syx"), StoredSyx(RandomProgram(1)));
  EXPECT_TRUE(zp::ListProgramFolder(dir.File("a.syx")).empty());
}

TEST(ProgramFolder, TheWorkerGivesWhatAListingAtOnceGives) {
  TempDir dir;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "p" + std::to_string(i) + (i % 3 == 0 ? ".zp" : i % 3 == 1 ? ".syx" : ".mid");
    const zp::WorkingProgram w = RandomProgram(static_cast<unsigned>(i));
    WriteText(dir.File(name), i % 3 == 0 ? ZpImage(w) : i % 3 == 1 ? StoredSyx(w) : SongWith(SysExEvent(StoredSyx(w))));
  }
  WriteText(dir.File("p5.syx"), "no program");
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  zp::FolderScan scan(dir.Path().string(), [&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  std::vector<FolderEntry> got;
  for (;;) {
    const bool done = scan.Done();
    std::vector<FolderEntry> batch = scan.Take();
    got.insert(got.end(), batch.begin(), batch.end());
    if (done) break;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, std::chrono::milliseconds(100), [&] { return wakes > 0; });
    wakes = 0;
  }
  const std::vector<FolderEntry> all = zp::ListProgramFolder(dir.Path().string());
  EXPECT_EQ(Lines(got), Lines(all));
  ASSERT_EQ(got.size(), 301u);  // with the file without a program
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].found.program, all[i].found.program) << i;
}

TEST(ProgramFolder, TheSummaryNamesTheModeAndTheMultisoundsAsThePanelDoes) {
  const auto sound = [](const ProgramData& p, std::size_t offset, zp::NameTable names) {
    std::string text = zp::FormatMultiSound(zp::GetParam(p, offset), names);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  ProgramData p = RandomProgram(4).program;
  p[0] = 0x00;
  EXPECT_EQ(zp::ProgramSummary(p), "Single: " + sound(p, 1, zp::MultiSoundNames()));
  p[0] = 0x09;  // Double, with Hold
  EXPECT_EQ(zp::ProgramSummary(p),
            "Double: " + sound(p, 1, zp::MultiSoundNames()) + " / " + sound(p, 3, zp::MultiSoundNames()));
  for (std::uint8_t drums : {0x02, 0x03}) {
    p[0] = drums;
    p[1] = 1;
    EXPECT_EQ(zp::ProgramSummary(p), "Drums: " + sound(p, 1, zp::DrumKitNames()));
  }
}

// The audition: another program on the panels and in the module, while
// the document's program, history and changed flag stay.
struct ProgramAudition : ::testing::Test {
  void SetUp() override {
    fx.model = &model;
    ASSERT_TRUE(model.ResetToDefault());
    other = RandomProgram(7).program;
    fx.Clear();
  }
  RecordingListener fx;
  zp::ProgramModel model{fx};
  ProgramData other;
};

TEST_F(ProgramAudition, PlaysAnotherProgramWithoutChangingTheDocumentsAndGivesItBackOnce) {
  const ProgramData before = model.Working().program;
  ASSERT_TRUE(model.Audition(other));
  EXPECT_EQ(fx.calls, (Calls{"all panels", "transmit"}));
  EXPECT_EQ(fx.sent.back(), other);
  EXPECT_EQ(model.Shown(), other);
  EXPECT_EQ(model.Working().program, before);
  EXPECT_EQ(model.Committed(), before);
  EXPECT_EQ(model.UndoSteps(), 0u);
  // Whatever asks for the program to be sent meanwhile sends the one heard.
  model.Transmit();
  EXPECT_EQ(fx.sent.back(), other);

  fx.Clear();
  EXPECT_TRUE(model.EndAudition(true));
  EXPECT_EQ(fx.calls, (Calls{"all panels", "transmit"}));
  EXPECT_EQ(fx.sent.back(), before);
  EXPECT_EQ(model.Shown(), before);
  fx.Clear();
  EXPECT_FALSE(model.EndAudition(true));  // nothing more to give back
  EXPECT_TRUE(fx.calls.empty());
}

TEST_F(ProgramAudition, NotWhileADialogIsOpen) {
  model.BeginDialog();
  fx.Clear();
  EXPECT_FALSE(model.Audition(other));
  EXPECT_TRUE(fx.calls.empty());
  EXPECT_NE(model.Shown(), other);
}

// Whatever works on the document's program ends the audition first, so the
// panels and the module never show one program while another is edited.
TEST_F(ProgramAudition, WhatWorksOnTheProgramEndsItFirst) {
  struct Case {
    const char* what;
    std::function<void(zp::ProgramModel&)> act;
    std::size_t sends;  // of the program now on the panels
  };
  ProgramData doubled = RandomProgram(5).program;  // oscillators that differ
  doubled[0] = 0x01;
  const std::vector<Case> cases{
      // A dialog's program is heard before its first step.
      {"a dialog opens", [](zp::ProgramModel& m) { m.BeginDialog(); }, 1},
      {"an Edit command", [](zp::ProgramModel& m) { m.RunEditCommand(zp::res::kCmdSwapOscParameters); }, 1},
      {"Compare", [](zp::ProgramModel& m) { m.SetComparing(true); }, 1},
      {"Undo", [](zp::ProgramModel& m) { m.Undo(); }, 1},
      // The document sends what it loaded.
      {"a load", [&](zp::ProgramModel& m) { m.Load(other); }, 0},
      {"New", [](zp::ProgramModel& m) { m.ResetToDefault(); }, 0},
  };
  for (const Case& c : cases) {
    model.Load(doubled);
    ASSERT_TRUE(model.RunEditCommand(zp::res::kCmdCopyOsc1To2)) << c.what;  // a step to undo
    const ProgramData heard = RandomProgram(9).program;
    ASSERT_TRUE(model.Audition(heard)) << c.what;
    fx.Clear();
    c.act(model);
    EXPECT_FALSE(model.Auditioning()) << c.what;
    EXPECT_NE(model.Shown(), heard) << c.what;
    EXPECT_EQ(model.Shown(), model.Comparing() ? model.Saved() : model.Committed()) << c.what;
    EXPECT_EQ(fx.sent, std::vector<ProgramData>(c.sends, model.Shown())) << c.what;
    if (model.InDialog()) model.EndDialog(zp::kPanelVdf1);
    model.SetComparing(false);
  }
}

}  // namespace
