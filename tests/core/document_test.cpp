// The File commands, the save-changes question and the window title.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include "converter/core/conversions.h"
#include "dump_files.h"
#include "file_faults.h"
#include "files/document.h"
#include "files/program_file.h"
#include "files/program_import.h"
#include "temp_dir.h"

namespace {

using zp::Answer;

// Files written while it lives cannot grow past `bytes`, as on a full disk.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ turns a write past the limit into a failed call; by default the signal would
  // end the whole test process. The destructor puts back the limit but not the signal, which stays
  // ignored from then on.
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    // Lowers the soft limit alone. The hard limit keeps its value, so the destructor can raise the
    // soft one again without privileges.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

// Plays the user and the program model's listener at once. Questions, warnings, dialogs and
// transmits share one log, so a test that compares the whole log checks their order and also that
// nothing else was asked or sent.
class ScriptedUi : public zp::DocumentUi, public zp::ProgramListener {
 public:
  // Replies are taken from the front, one for each question. A test loads them before the call
  // that will ask.
  std::deque<Answer> answers;
  // An entry without a value is a dialog the user cancelled; a path is the user's choice.
  std::deque<std::optional<std::string>> openPaths, savePaths;
  std::vector<std::string> log;  // everything the document asked for, in order
  // Holds the latest title. Title changes stay out of the log, so they never disturb a comparison
  // of it.
  std::string title;

  Answer AskSaveChanges(std::string_view text) override {
    log.push_back("ask " + std::string(text));
    // A question the test did not plan for is answered with Cancel, so it cannot let a program be
    // discarded, and it still shows in the log.
    Answer a = answers.empty() ? Answer::Cancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  void ShowFileWarning(std::string_view text) override { log.push_back("warn " + std::string(text)); }
  std::optional<std::string> ChooseOpenPath(std::string_view initial) override {
    log.push_back("open dialog " + std::string(initial));
    return Pop(openPaths);
  }
  std::optional<std::string> ChooseSavePath(std::string_view initial) override {
    log.push_back("save dialog " + std::string(initial));
    return Pop(savePaths);
  }
  void SetWindowTitle(std::string_view t) override { title = t; }
  void SetBusy(bool) override {}
  // The program model's sends go into the same log.
  void Transmit(const zp::WorkingProgram&) override { log.push_back("transmit"); }
  void RedrawPanels(std::span<const int>) override {}
  void RedrawAllPanels() override {}
  // The model's word of a change ends here and does not reach the document this way, so tests call
  // SetProgramModified on the document themselves.
  void SetModified() override {}
  void RefreshEditMenu() override {}

 private:
  // Takes the next scripted path. An empty queue gives the same result as a cancelled dialog, so
  // an unexpected dialog cannot open or write a file.
  static std::optional<std::string> Pop(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

struct DocumentTest : ::testing::Test {
  // Brings the document to its state after start-up: untitled, with the default program. The log
  // is cleared last, so a test sees just what its own calls cause.
  void SetUp() override {
    doc.Initialise();
    doc.NewProgram();
    ui.log.clear();
  }
  // Writes a valid program file that is the default program except for byte 36, and returns its
  // full path. The name may include a folder, which the test must have created first.
  std::string WriteProgram(const std::string& name, std::uint8_t cutoff) {
    zp::WorkingProgram w;
    w.program = zp::DefaultProgram();
    // Byte 36 is the mark by which the tests tell programs apart: each picks its own value and
    // looks for it after opening or saving.
    w.program[36] = cutoff;
    const auto image = zp::BuildProgramFileImage(w);
    const std::string path = dir.File(name);
    WriteText(path, std::string(image.begin(), image.end()));
    return path;
  }
  TempDir dir;
  // A change of the working program, as a dialog makes it.
  void Poke(std::size_t offset, int value) { model.SetByte(offset, static_cast<std::uint8_t>(value)); }
  // The order of declaration matters: model is built from ui, and doc from model and ui, so each
  // has to follow what it is given.
  ScriptedUi ui;
  zp::ProgramModel model{ui};
  zp::Document doc{model, ui};
};

// The first New already ran in SetUp, and the title and default program checked here are its
// result. The second finds an untitled, unchanged program and returns without a question or a
// transmit.
TEST_F(DocumentTest, StartUpNewRunsAndALaterUntouchedNewDoesNothing) {
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [Untitled]");
  EXPECT_EQ(model.Working().program, zp::DefaultProgram());
  doc.NewProgram();
  EXPECT_TRUE(ui.log.empty());
}

// The word passed in ends the question's text. Cancel returns false, so the caller must stop; No
// returns true, so it may go on without saving.
TEST_F(DocumentTest, PromptTextAndWords) {
  doc.SetProgramModified();
  ui.answers = {Answer::Cancel};
  EXPECT_FALSE(doc.ConfirmDiscard("quitting"));
  EXPECT_EQ(ui.log.back(), "ask Do you want to save changes to:\r\nUntitled\r\nbefore quitting ?");
  ui.answers = {Answer::No};
  EXPECT_TRUE(doc.ConfirmDiscard("closing"));
}

// Yes leads to a save, the save needs a name because the document is untitled, and the cancelled
// dialog makes it fail. New must then give up, or the changed program would be lost. The exact log
// also shows that Load transmits nothing by itself.
TEST_F(DocumentTest, YesThenCancelledSaveAsStopsTheNew) {
  zp::ProgramData changed = model.Working().program;
  changed[36] = 5;
  model.Load(changed);
  doc.SetProgramModified();
  ui.answers = {Answer::Yes};
  ui.savePaths = {std::nullopt};
  doc.NewProgram();
  EXPECT_EQ(ui.log, (std::vector<std::string>{"ask Do you want to save changes to:\r\nUntitled\r\nbefore closing ?",
                                              "save dialog "}));
  EXPECT_EQ(model.Working().program[36], 5);
  EXPECT_TRUE(doc.ProgramModified());
}

TEST_F(DocumentTest, OpenReadsCommitsAndTransmits) {
  const std::string path = WriteProgram("bass.zp", 42);
  ui.openPaths = {path};
  doc.OpenCommand();
  EXPECT_EQ(model.Committed()[36], 42);
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [bass.zp]");
  EXPECT_EQ(doc.CurrentPath(), path);
  EXPECT_EQ(ui.log.back(), "transmit");
  // New after an open, untouched: back to the default, no question.
  ui.log.clear();
  // The program is unchanged, as in the start-up test, but the document now has a file, so New
  // does run: it transmits the default and drops the name.
  doc.NewProgram();
  EXPECT_EQ(ui.log, std::vector<std::string>{"transmit"});
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [Untitled]");
}

// Answering No does not yet discard anything. The program stays marked as changed until another
// one has really been opened, so a cancelled dialog after the No loses nothing.
TEST_F(DocumentTest, CancelledOpenDialogKeepsTheChangedProgram) {
  doc.SetProgramModified();
  ui.answers = {Answer::No};
  ui.openPaths = {std::nullopt};
  doc.OpenCommand();
  EXPECT_TRUE(doc.ProgramModified());
  EXPECT_EQ(ui.log.back(), "open dialog ");
}

TEST_F(DocumentTest, InvalidFileKeepsTheProgramButBecomesUntitled) {
  const std::string good = WriteProgram("good.zp", 11);
  doc.OpenProgramFile(good);
  const std::string bad = dir.File("bad.zp");
  // 168 bytes is the length of a real program file, so this file is refused for its content and
  // not for its size.
  WriteText(bad, std::string(168, 'x'));
  ui.log.clear();
  doc.OpenProgramFile(bad);
  EXPECT_EQ(ui.log, (std::vector<std::string>{"warn Data Error : Invalid data format\r\n"
                                              "a ZP-40 program: .zp, or .syx/.mid holding a ZP-40 program dump",
                                              "transmit"}));
  // Still the value from good.zp: the refused file replaced nothing in the working program,
  // although the document lost its file name.
  EXPECT_EQ(model.Working().program[36], 11);
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [Untitled]");
  EXPECT_FALSE(doc.HasFile());
}

// Unlike a file with invalid content, a missing one causes no transmit: the warning is the whole
// log. The path has spaces and must appear in the message unaltered.
TEST_F(DocumentTest, MissingFileSaysSoAndChangesNothingElse) {
  doc.OpenFromCommandLine(dir.File("My Programs/no such.zp"));
  EXPECT_EQ(ui.log, std::vector<std::string>{"warn Read Error : File not found\r\n" + dir.File("My Programs/no such.zp")});
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [Untitled]");
}

// A directory opens as a stream that reads nothing, and a pipe would wait
// for a writer: neither can be opened as a program file.
TEST_F(DocumentTest, WhatIsNoFileCannotBeOpenedAndChangesNothing) {
  std::filesystem::create_directory(dir.File("folder.zp"));
  ASSERT_EQ(mkfifo(dir.File("pipe.zp").c_str(), 0600), 0);
  for (const char* name : {"folder.zp", "pipe.zp"}) {
    // Opens a good file before each bad name, so the title and byte 36 have known values that a
    // wrong change would disturb. The log is cleared afterwards to drop that open's transmit.
    doc.OpenProgramFile(WriteProgram("good.zp", 11));
    ui.log.clear();
    doc.OpenProgramFile(dir.File(name));
    EXPECT_EQ(ui.log, std::vector<std::string>{"warn Read Error : File not found\r\n" + dir.File(name)}) << name;
    EXPECT_EQ(ui.title, "ZP-40 Voxandel [good.zp]") << name;
    EXPECT_EQ(model.Working().program[36], 11) << name;
    // The title and program stay those of good.zp, yet the document counts as having no file after
    // the refusal.
    EXPECT_FALSE(doc.HasFile()) << name;
  }
}

// A name that turns from a program file into a pipe while it is opened: a
// look at the name before the open would let the pipe through, and the
// open would then wait for a writer for ever. The opens run in a child
// process that an alarm ends, so such a wait fails the test and no more.
TEST_F(DocumentTest, ANameSwappedForAPipeNeverHangsTheOpen) {
  const std::string name = dir.File("swapped.zp");
  const std::string program = ReadText(WriteProgram("program.zp", 33));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    // Shared between the child's two threads, hence atomic: the main thread sets it and the
    // swapper reads it on each pass.
    std::atomic<bool> done{false};
    std::thread swapper([&] {
      const std::string file = dir.File("next.zp"), pipe = dir.File("next.pipe");
      while (!done) {
        // Both the file and the pipe are made under other names and then renamed over the target.
        // A rename replaces in one step, so after the first pass the name always exists and
        // changes straight from one kind to the other.
        WriteText(file, program);
        ::rename(file.c_str(), name.c_str());
        ::mkfifo(pipe.c_str(), 0600);
        ::rename(pipe.c_str(), name.c_str());
      }
    });
    // Counts opens that ended in neither expected way. A good open logs just a transmit, and a
    // pipe, or a name not yet created, logs just the warning; a mixed or empty log is counted.
    int strange = 0;
    try {
      for (int i = 0; i < 20000; ++i) {
        ui.log.clear();
        doc.OpenProgramFile(name);
        const bool opened = ui.log == std::vector<std::string>{"transmit"};
        const bool refused = ui.log == std::vector<std::string>{"warn Read Error : File not found\r\n" + name};
        if (!opened && !refused) ++strange;
      }
    } catch (...) {
      std::abort();  // never back into the test runner's copy
    }
    // The flag must be set before the join, or the swapper would loop on and the join would never
    // return. The child then leaves through _exit, which skips destructors, so its copy of the
    // fixture does not clean up the parent's folder.
    done = true;
    swapper.join();
    ::_exit(strange == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // False when a signal ended the child, either the alarm after 20 seconds or the abort above. The
  // exit code means something only once this has passed.
  ASSERT_TRUE(WIFEXITED(status)) << "an open waited on the pipe";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an open ended neither as a program nor as \"File not found\"";
}

TEST_F(DocumentTest, CommandLinePathIsTakenAsGiven) {
  std::filesystem::create_directory(dir.File("My Programs"));
  const std::string path = WriteProgram("My Programs/Warm Bass.zp", 77);
  doc.OpenFromCommandLine(path);
  EXPECT_EQ(model.Committed()[36], 77);
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [Warm Bass.zp]");
}

// With no file yet, Save goes through the Save As dialog, whose initial name is empty. The log
// holds that dialog alone, so saving neither warns nor transmits. The file is read back to check
// what reached the disk.
TEST_F(DocumentTest, SaveAsThenSaveWriteTheProgram) {
  Poke(36, 63);
  doc.SetProgramModified();
  ui.savePaths = {dir.File("lead.zp")};
  EXPECT_TRUE(doc.SaveProgram());
  EXPECT_FALSE(doc.ProgramModified());
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [lead.zp]");
  zp::WorkingProgram back;
  std::ifstream in(dir.File("lead.zp"), std::ios::binary);
  ASSERT_EQ(zp::ReadProgramFile(in, back), zp::ReadOutcome::Ok);
  EXPECT_EQ(back.program[36], 63);
  EXPECT_EQ(ui.log, std::vector<std::string>{"save dialog "});
}

TEST_F(DocumentTest, FailedSaveKeepsTheOldFileTheProgramAndStopsTheQuit) {
  const std::string path = WriteProgram("keep.zp", 20);
  doc.OpenProgramFile(path);
  const std::string before = ReadText(path);
  Poke(36, 90);
  doc.SetProgramModified();
  ui.log.clear();
  ui.answers = {Answer::Yes};
  {
    // The limit of 100 bytes is below the 168 of a program file, so the write begins but cannot
    // finish. The block ends before the checks, so they run with the old limit restored.
    FileSizeLimit full(100);  // as a full disk: the write stops short
    EXPECT_FALSE(doc.ConfirmDiscard("quitting"));
  }
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_EQ(ui.log[1], "warn Write Error : Cannot save the file\r\n" + path);
  EXPECT_TRUE(doc.ProgramModified());
  EXPECT_EQ(model.Working().program[36], 90);
  EXPECT_EQ(ReadText(path), before);
  // Counts the folder's entries: keep.zp must be the only one, so a failed save may leave no
  // partial or temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// The target's folder does not exist, so the write fails. The document takes a new name only after
// a successful save; until then its path and title stay with mine.zp.
TEST_F(DocumentTest, FailedSaveAsKeepsTheFileItHad) {
  const std::string path = WriteProgram("mine.zp", 20);
  doc.OpenProgramFile(path);
  doc.SetProgramModified();
  ui.savePaths = {dir.File("no/such/folder/x.zp")};
  EXPECT_FALSE(doc.SaveProgramAs());
  EXPECT_EQ(doc.CurrentPath(), path);
  EXPECT_EQ(ui.title, "ZP-40 Voxandel [mine.zp]");
  EXPECT_TRUE(doc.ProgramModified());
}

// Save onto what the user may not write: the Write Error box, the old file
// as it was, and the program still changed.
TEST_F(DocumentTest, SaveOntoWhatMayNotBeWrittenIsRefused) {
  struct Case {
    FileFault fault;
    bool saveAs;
  };
  // The directory case uses Save As because a directory cannot be opened first, so the document
  // could not get that path by opening it.
  const Case cases[] = {{FileFault::ReadOnlyFile, false},
                        {FileFault::ReadOnlyFile, true},
                        {FileFault::ReadOnlyFolder, false},
                        {FileFault::DirectoryInItsPlace, true}};
  zp::WorkingProgram old;
  old.program = zp::DefaultProgram();
  old.program[36] = 20;
  const auto image = zp::BuildProgramFileImage(old);
  for (const Case& c : cases) {
    TempDir folder;
    const std::string path = folder.File("keep.zp");
    // The steps gather their failures as text and return it, so an empty report is a pass and
    // anything else is printed with the name of the case.
    const std::string report = AsOrdinaryUser(folder.Path(), [&] {
      std::string found;
      PutInPlace(c.fault, path, std::string(image.begin(), image.end()));
      const std::string before = FolderSnapshot(folder.Path());
      if (!c.saveAs) doc.OpenProgramFile(path);
      Poke(36, 90);
      doc.SetProgramModified();
      ui.log.clear();
      ui.savePaths = {path};
      // The fault comes after the open, which needs a readable file, and is undone right after the
      // save. Both folder snapshots are thus taken without the fault, and a difference between
      // them can come only from the save.
      const auto undo = ApplyFault(c.fault, path);
      Check(found, !(c.saveAs ? doc.SaveProgramAs() : doc.SaveProgram()), "the save reports success");
      undo();
      Check(found, !ui.log.empty() && ui.log.back() == "warn Write Error : Cannot save the file\r\n" + path,
            "no Write Error box");
      Check(found, doc.ProgramModified(), "the program is marked saved");
      const std::string after = FolderSnapshot(folder.Path());
      Check(found, after == before, "the folder changed from\n" + before + "to\n" + after);
      return found;
    });
    EXPECT_EQ(report, "") << FaultName(c.fault) << (c.saveAs ? ", Save As" : ", Save");
  }
}

TEST_F(DocumentTest, SaveThroughALinkWritesTheFileItNames) {
  std::filesystem::create_directory(dir.File("real"));
  WriteProgram("real/lead.zp", 20);
  // The link's target is relative, so it is resolved from the link's own folder.
  std::filesystem::create_symlink("real/lead.zp", dir.File("lead.zp"));
  doc.OpenProgramFile(dir.File("lead.zp"));
  Poke(36, 90);
  doc.SetProgramModified();
  EXPECT_TRUE(doc.SaveProgram());
  EXPECT_FALSE(doc.ProgramModified());
  // A save that replaced the name itself would leave a plain file here and the old program in
  // real/lead.zp. The list of names below also rules out leftover files.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("lead.zp")));
  zp::WorkingProgram back;
  std::ifstream in(dir.File("real/lead.zp"), std::ios::binary);
  ASSERT_EQ(zp::ReadProgramFile(in, back), zp::ReadOutcome::Ok);
  EXPECT_EQ(back.program[36], 90);
  EXPECT_EQ(FolderNames(dir.Path()), "lead.zp real real/lead.zp");
}

// Every form a program comes in from other programs opens, and gives the
// program it holds.
TEST_F(DocumentTest, OpensProgramsFromSyxAndMidiFiles) {
  using namespace dumpfiles;
  // Two different programs, so that files holding both show which one was taken: the first in the
  // file, whichever form it has.
  const auto a = RandomProgram(21), b = RandomProgram(22);
  // The bytes decide how a file is read, not its name: copy.mid holds a plain program image, and
  // one song has no extension. For the transmitted form the expected program is what AsTransmitted
  // makes of it, not the original bytes.
  const struct {
    const char* name;
    std::string bytes;
    zp::ProgramData gives;
  } cases[] = {
      {"stored.syx", StoredSyx(a), a.program},
      {"transmitted.syx", TransmittedSyx(a), AsTransmitted(a.program)},
      {"copy.mid", ZpImage(a), a.program},
      {"song.mid", SongWith(SysExEvent(StoredSyx(a))), a.program},
      {"FOREIGN FIRST.SYX", kForeignSysEx + StoredSyx(a), a.program},
      {"several.syx", StoredSyx(a) + TransmittedSyx(b) + StoredSyx(b), a.program},
      {"around.syx", Of({0x90, 0x3C, 0x64}) + kForeignSysEx + TransmittedSyx(a) + Of({0x80, 0x3C, 0x00}),
       AsTransmitted(a.program)},
      {"song without extension", SongWith(SysExEvent(TransmittedSyx(a)) + SysExEvent(StoredSyx(b))),
       AsTransmitted(a.program)},
  };
  for (const auto& c : cases) {
    doc.NewProgram();
    // Marks the program as changed so that OpenFileCommand has to ask before it opens; the
    // scripted No lets it continue.
    doc.SetProgramModified();
    ui.log.clear();
    ui.answers = {Answer::No};
    const std::string path = dir.File(c.name);
    WriteText(path, c.bytes);
    doc.OpenFileCommand(path);
    EXPECT_EQ(ui.log.size(), 2u) << c.name;  // the question, then the program sent
    EXPECT_EQ(ui.log.back(), "transmit") << c.name;
    EXPECT_EQ(model.Working().program, c.gives) << c.name;
    EXPECT_EQ(model.Committed(), c.gives) << c.name;
    EXPECT_EQ(doc.CurrentPath(), path) << c.name;
    EXPECT_EQ(ui.title, "ZP-40 Voxandel [" + std::string(c.name) + "]") << c.name;
    EXPECT_FALSE(doc.ProgramModified()) << c.name;
  }
}

// What holds no program is refused with the box, and the document is as
// after any refused file: its program and changed state kept, no file, the
// program sent again. A FIFO, a device and a huge file are refused without
// a wait and without reading them whole.
TEST_F(DocumentTest, RefusesFilesThatHoldNoProgram) {
  using namespace dumpfiles;
  const auto a = RandomProgram(23);
  const std::string dump = StoredSyx(a);
  std::filesystem::create_directory(dir.File("folder.mid"));
  ASSERT_EQ(::mkfifo(dir.File("pipe.syx").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.syx"));
  {
    std::ofstream(dir.File("huge.syx")).close();
    // Gives the empty file a length of 2 to the power 30 bytes, 1 GiB, without writing any data.
    std::filesystem::resize_file(dir.File("huge.syx"), std::uintmax_t{1} << 30);
  }
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // none: made above
  } cases[] = {
      {"empty.syx", ""},
      {"truncated.syx", dump.substr(0, 100)},
      {"no end.syx", dump.substr(0, dump.size() - 1)},
      {"no end before the next.syx", dump.substr(0, dump.size() - 1) + kForeignSysEx},
      {"foreign.syx", kForeignSysEx + kForeignSysEx},
      {"foreign.mid", SongWith(SysExEvent(kForeignSysEx))},
      {"text.syx", "not a program\n"},
      {"folder.mid", std::nullopt},
      {"pipe.syx", std::nullopt},
      {"zero.syx", std::nullopt},
      {"huge.syx", std::nullopt},
  };
  for (const auto& c : cases) {
    doc.OpenProgramFile(WriteProgram("good.zp", 11));
    // The file on disk has 11 and the working program 12, so finding 12 afterwards proves that the
    // unsaved change survived and that nothing was reloaded.
    Poke(36, 12);
    doc.SetProgramModified();
    ui.log.clear();
    const std::string path = dir.File(c.name);
    if (c.bytes) WriteText(path, *c.bytes);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    doc.OpenProgramFile(path);
    ::getrusage(RUSAGE_SELF, &after);
    // On Linux ru_maxrss is the peak memory use in KiB, so the bound is 64 MiB. Reading the 1 GiB
    // file whole, or /dev/zero without a limit, would go far beyond it.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << c.name << ": more memory than a bounded read";
    // No question appears although the program is changed: OpenProgramFile does not ask, unlike
    // OpenFileCommand.
    EXPECT_EQ(ui.log, (std::vector<std::string>{"warn " + std::string(zp::kRefusedFileText), "transmit"})) << c.name;
    EXPECT_EQ(model.Working().program[36], 12) << c.name;
    EXPECT_TRUE(doc.ProgramModified()) << c.name;
    EXPECT_FALSE(doc.HasFile()) << c.name;
    EXPECT_EQ(ui.title, "ZP-40 Voxandel [Untitled]") << c.name;
  }
}

// Returns what the command prints to standard output. The exit status is not looked at, and a pipe
// that cannot be opened gives an empty string, so callers must check the text itself.
std::string RunShell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
  if (pipe) ::pclose(pipe);
  return out;
}

// A program saved as .syx is the converter's .syx of the same program, and
// another MIDI library reads it as one System Exclusive message.
TEST_F(DocumentTest, SavedSyxIsWhatTheConverterMakes) {
  for (unsigned seed : {31u, 32u, 33u}) {
    model.Load((dumpfiles::RandomProgram(seed)).program);
    doc.SetProgramModified();
    const std::string syx = dir.File("saved " + std::to_string(seed) + ".syx");
    ui.savePaths = {syx};
    ASSERT_TRUE(doc.SaveProgramAs());
    EXPECT_FALSE(doc.ProgramModified());

    const std::string zp = dir.File("source.zp");
    // The same source.zp is written anew for each seed, and the converter puts its result beside
    // it as source.syx, which is compared with the document's own save.
    WriteText(zp, dumpfiles::ZpImage(model.Working()));
    ASSERT_EQ(zp::conv::ZpFileToSyxFile(zp, nullptr), zp::conv::kDone);
    EXPECT_EQ(ReadText(syx), ReadText(dir.File("source.syx"))) << seed;
    // 139 bytes are the start byte F0, 137 data bytes and the end byte F7.
    EXPECT_EQ(ReadText(syx).size(), 139u);

    // The paths are in single quotes because the saved file's name contains a space.
    const std::string mido =
        RunShell(std::string("'") + ZP_MIDO_PYTHON + "' '" + ZP_MIDO_SYX_CHECK + "' '" + syx + "'");
    ASSERT_EQ(mido.substr(0, 6), "sysex ") << mido;
    // The six characters of "sysex ", two characters for each of 137 data bytes and a newline: 6 +
    // 274 + 1 = 281. The newline being the last character shows there is a single line, so a
    // single message.
    EXPECT_EQ(mido.size(), 6u + 2 * 137 + 1) << mido;  // one message of 137 data bytes
    EXPECT_EQ(mido.find('\n'), mido.size() - 1) << mido;
  }
}

// Save writes the format of the document's own file name: the stored dump
// into a .syx, the program file into anything else.
TEST_F(DocumentTest, SaveKeepsTheFormatOfTheFileName) {
  using namespace dumpfiles;
  // savedSize tells the formats apart: 139 for a stored dump, 168 for a program file. The
  // upper-case .SYX counts as .syx, and its transmitted dump is saved in the stored form.
  const struct {
    const char* name;
    std::string bytes;
    std::size_t savedSize;
  } cases[] = {
      {"stored.syx", StoredSyx(RandomProgram(41)), 139},
      {"transmitted.SYX", TransmittedSyx(RandomProgram(42)), 139},
      {"copy.mid", ZpImage(RandomProgram(43)), 168},
      {"own.zp", ZpImage(RandomProgram(44)), 168},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    WriteText(path, c.bytes);
    doc.OpenProgramFile(path);
    ASSERT_TRUE(doc.HasFile()) << c.name;
    // The exclusive or flips four bits, so the byte always differs from what was opened, whatever
    // the random program held. The top bit is left as it was.
    Poke(36, model.Working().program[36] ^ 0x55);
    doc.SetProgramModified();
    ui.log.clear();
    EXPECT_TRUE(doc.SaveProgram()) << c.name;
    // No dialog and no warning: each of these files holds just the one program, so Save may write
    // over it directly.
    EXPECT_TRUE(ui.log.empty()) << c.name << ": " << (ui.log.empty() ? "" : ui.log.front());
    EXPECT_FALSE(doc.ProgramModified()) << c.name;
    const std::string saved = ReadText(path);
    EXPECT_EQ(saved.size(), c.savedSize) << c.name;
    EXPECT_EQ(saved, c.savedSize == 139 ? StoredSyx(model.Working()) : ZpImage(model.Working()))
        << c.name;
  }
}

// A file that holds more than the program opened from it (other dumps, a
// song) is not written over by Save: it asks for a name, and the file stays
// as it was unless the user names it again.
TEST_F(DocumentTest, SaveOfAFileHoldingMoreAsksForAName) {
  using namespace dumpfiles;
  const std::string several = StoredSyx(RandomProgram(51)) + StoredSyx(RandomProgram(52));
  const std::string path = dir.File("bank.syx");
  WriteText(path, several);
  doc.OpenProgramFile(path);
  Poke(36, model.Working().program[36] ^ 0x55);
  doc.SetProgramModified();
  ui.log.clear();
  ui.savePaths = {std::nullopt};
  EXPECT_FALSE(doc.SaveProgram());
  // The dialog is offered the file's bare name, not its full path. Cancelling makes Save fail and
  // leaves the file, the changed mark and the document's path as they were.
  EXPECT_EQ(ui.log, std::vector<std::string>{"save dialog bank.syx"});
  EXPECT_EQ(ReadText(path), several);
  EXPECT_TRUE(doc.ProgramModified());
  EXPECT_EQ(doc.CurrentPath(), path);

  ui.savePaths = {dir.File("mine.syx")};
  EXPECT_TRUE(doc.SaveProgram());
  EXPECT_EQ(ReadText(dir.File("mine.syx")), StoredSyx(model.Working()));
  EXPECT_EQ(ReadText(path), several);
  // Now the document's file is the program alone.
  ui.log.clear();
  // The document now belongs to mine.syx, so Save writes without a dialog, and it succeeds
  // although nothing has changed since the last save.
  EXPECT_TRUE(doc.SaveProgram());
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
