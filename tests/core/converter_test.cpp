// The converter's conversions, viewer, settings and command line.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>

#include "converter/core/cli.h"
#include "converter/core/conversions.h"
#include "converter/core/messages.h"
#include "converter/core/options.h"
#include "file_faults.h"
#include "files/program_file.h"
#include "temp_dir.h"

namespace {

using namespace zp::conv;

std::string EditorFile(std::uint8_t seed) {
  zp::WorkingProgram w;
  std::mt19937 rng(seed);
  for (auto& b : w.program.bytes) b = static_cast<std::uint8_t>(rng());
  const auto image = zp::BuildProgramFileImage(w);
  return std::string(image.begin(), image.end());
}

class Answering : public ReplaceQuestion {
 public:
  explicit Answering(Replace a) : answer(a) {}
  Replace Ask(const std::string& path) override {
    asked.push_back(path);
    return answer;
  }
  Replace answer;
  std::vector<std::string> asked;
};

TEST(ExtractSysEx, EditorFileGivesTheStoredDump) {
  const std::string file = EditorFile(1);
  const auto sysex = ExtractSysEx(file);
  ASSERT_TRUE(sysex);
  ASSERT_EQ(sysex->size(), 139u);
  EXPECT_EQ(sysex->substr(0, 5), std::string("\xF0\x42\x30\x34\x40", 5));
  EXPECT_EQ(sysex->substr(5, 133), file.substr(30, 133));
  EXPECT_EQ(static_cast<std::uint8_t>(sysex->back()), 0xF7);
}

TEST(ExtractSysEx, RefusesWhatIsNotAProgramFile) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string wrongHead = EditorFile(2);
  wrongHead[3] = 'x';
  std::string wrongLength = EditorFile(3);
  wrongLength[25] = 0x0B;
  std::string secondBlock = EditorFile(4);
  secondBlock.resize(2048 + 10, '\0');
  std::string truncatedLength = std::string("MThd") + std::string(2040, '\0') + "\xF0\x81";
  const Case cases[] = {{"fourth head byte", wrongHead},
                        {"other length", wrongLength},
                        {"second block without MThd", secondBlock},
                        {"F0 at the block's end", truncatedLength},
                        {"empty", ""}};
  for (const Case& c : cases) EXPECT_FALSE(ExtractSysEx(c.bytes).has_value()) << c.name;
  std::string twoBlocks = EditorFile(5);
  twoBlocks.resize(2048, '\0');
  twoBlocks += EditorFile(6);
  const auto both = ExtractSysEx(twoBlocks);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->size(), 2 * 139u);
}

TEST(ZpFileToSyxFile, WritesBesideTheSourceAndAsksBeforeReplacing) {
  TempDir dir;
  const std::string zp = dir.File("BASS.ZP");
  WriteText(zp, EditorFile(7));
  EXPECT_EQ(OutputPath(zp, "syx"), dir.File("BASS.syx"));
  EXPECT_EQ(ZpFileToSyxFile(zp, nullptr), kDone);
  EXPECT_EQ(ReadText(dir.File("BASS.syx")).size(), 139u);
  Answering no(Replace::No), cancel(Replace::Cancel), yes(Replace::Yes);
  WriteText(dir.File("BASS.syx"), "old");
  EXPECT_EQ(ZpFileToSyxFile(zp, &no), kDeclined);
  EXPECT_EQ(ReadText(dir.File("BASS.syx")), "old");
  EXPECT_EQ(no.asked, std::vector<std::string>{dir.File("BASS.syx")});
  EXPECT_EQ(ZpFileToSyxFile(zp, &cancel), kCancelled);
  EXPECT_EQ(ZpFileToSyxFile(zp, &yes), kDone);
  EXPECT_EQ(ReadText(dir.File("BASS.syx")).size(), 139u);
}

TEST(ZpFileToSyxFile, BadSourceKeepsAGoodOldSyxAndLeavesNoPartialFile) {
  TempDir dir;
  WriteText(dir.File("lead.syx"), "good old bytes");
  WriteText(dir.File("lead.zp"), "MThd but nothing a program is made of\xF0\x01");
  EXPECT_EQ(ZpFileToSyxFile(dir.File("lead.zp"), nullptr), kBadSource);
  EXPECT_EQ(ReadText(dir.File("lead.syx")), "good old bytes");
  WriteText(dir.File("empty.zp"), "");
  EXPECT_EQ(ZpFileToSyxFile(dir.File("empty.zp"), nullptr), kBadSource);
  EXPECT_FALSE(std::filesystem::exists(dir.File("empty.syx")));
  EXPECT_EQ(ZpFileToSyxFile(dir.File("missing.zp"), nullptr), kBadSource);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 3);
}

// An SZDD file that stores every byte as a literal.
std::string Szdd(const std::string& data) {
  std::string out("SZDD\x88\xF0\x27\x33\x41", 9);
  out += data.empty() ? '\0' : data.back();
  const auto n = static_cast<std::uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  for (std::size_t i = 0; i < data.size(); i += 8) {
    out += static_cast<char>(0xFF);
    out += data.substr(i, 8);
  }
  return out;
}

TEST(ZpFileToMidFile, ByteCopyOrExpandedSzdd) {
  TempDir dir;
  const std::string program = EditorFile(8);
  WriteText(dir.File("pad.zp"), program);
  EXPECT_EQ(ZpFileToMidFile(dir.File("pad.zp"), nullptr), kDone);
  EXPECT_EQ(ReadText(dir.File("pad.mid")), program);
  WriteText(dir.File("packed.zp"), Szdd(program));
  EXPECT_EQ(ZpFileToMidFile(dir.File("packed.zp"), nullptr), kDone);
  EXPECT_EQ(ReadText(dir.File("packed.mid")), program);
  EXPECT_FALSE(std::filesystem::exists(dir.File("packed.mid.expand")));
  WriteText(dir.File("broken.zp"), std::string("SZDD\x88\xF0\x27", 7));
  EXPECT_EQ(ZpFileToMidFile(dir.File("broken.zp"), nullptr), kBadSource);
  EXPECT_FALSE(std::filesystem::exists(dir.File("broken.mid")));
}

TEST(HexViewerText, TwoLowerCaseDigitsAndABlankOfAtMost2048Bytes) {
  EXPECT_EQ(HexViewerText(std::string("\xF0\x00\xF7", 3)), "f0 00 f7 ");
  EXPECT_EQ(HexViewerText(std::string(3000, '\x0a')).size(), 2048u * 3);
  EXPECT_EQ(HexViewerText(""), "");
}

TEST(JoinPath, ExactlyOneSlash) {
  EXPECT_EQ(JoinPath("/", "a.zp"), "/a.zp");
  EXPECT_EQ(JoinPath("/home/u", "a.zp"), "/home/u/a.zp");
  EXPECT_EQ(JoinPath("/home/u/", "a.zp"), "/home/u/a.zp");
}

TEST(SysConfigFile, CreatedWithFiveOnesAndRead) {
  TempDir dir;
  const std::string ini = dir.File("ZPCONV.INI");
  const Options first = ReadSysConfigFile(ini);
  EXPECT_TRUE(first.syxBegin && first.syxOverwrite && first.midBegin && first.midOverwrite && first.sound);
  EXPECT_EQ(ReadText(ini),
            "[ZPCONV]\nSysEx Begin=1\nSysEx Overwrite=1\nMidi Begin=1\nMidi Overwrite=1\nWarning Sounds=1\n");
  WriteText(ini, "[ZPCONV]\nSysEx Begin=0\nWarning Sounds=7\n");
  const Options read = ReadSysConfigFile(ini);
  EXPECT_FALSE(read.syxBegin);
  EXPECT_TRUE(read.sound);
  EXPECT_TRUE(read.midBegin);  // a missing key reads as 1
}

TEST(SysConfigFile, NumbersCountByTheirLeadingDigits) {
  struct Case {
    const char* value;  // nullptr: no such key
    bool on;
  };
  const Case cases[] = {{"1", true},   {"0", false},  {"1x", true},   {"7", true},     {"abc", false},
                        {"", false},   {" 2", true},  {"-1", false},  {"+1", true},    {"0x10", false},
                        {"01", true},  {"00", false}, {nullptr, true}};
  TempDir dir;
  const std::string ini = dir.File("ZPCONV.INI");
  for (const Case& c : cases) {
    WriteText(ini, c.value ? std::string("[ZPCONV]\nSysEx Overwrite=") + c.value + "\n" : "[ZPCONV]\n");
    EXPECT_EQ(ReadSysConfigFile(ini).syxOverwrite, c.on) << (c.value ? c.value : "missing");
  }
}

std::string RunShell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
  if (pipe) ::pclose(pipe);
  return out;
}

TEST(SyxFiles, MidoReadsTheMessagesOfTheSource) {
  TempDir dir;
  std::string two = EditorFile(9);
  two.resize(2048, '\0');
  two += EditorFile(10);
  WriteText(dir.File("two.zp"), two);
  ASSERT_EQ(ZpFileToSyxFile(dir.File("two.zp"), nullptr), kDone);
  const std::string got =
      RunShell(std::string("'") + ZP_MIDO_PYTHON + "' '" + ZP_MIDO_SYX_CHECK + "' '" + dir.File("two.syx") + "'");
  const auto hex = [](const std::string& s) {
    std::string h;
    char b[3];
    for (unsigned char c : s) {
      std::snprintf(b, sizeof b, "%02x", c);
      h += b;
    }
    return h;
  };
  const std::string a = EditorFile(9), b = EditorFile(10);
  EXPECT_EQ(got, "sysex " + hex(a.substr(26, 137)) + "\nsysex " + hex(b.substr(26, 137)) + "\n");
}

int Cli(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
  std::ostringstream o, e;
  const int status = RunCommandLine(args, o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return status;
}

TEST(CommandLine, ExitCodesAndOutputs) {
  TempDir dir;
  WriteText(dir.File("a.zp"), EditorFile(11));
  WriteText(dir.File("b.zp"), EditorFile(12));
  WriteText(dir.File("bad.zp"), "nothing");
  std::string out, err;
  EXPECT_EQ(Cli({"--to-syx", dir.File("a.zp"), dir.File("b.zp")}), 0);
  EXPECT_EQ(ReadText(dir.File("a.syx")).size(), 139u);
  // Existing outputs are skipped without --force; a bad file is reported.
  EXPECT_EQ(Cli({"--to-syx", dir.File("a.zp"), dir.File("bad.zp")}, &out, &err), 1);
  EXPECT_NE(err.find("not replaced"), std::string::npos);
  EXPECT_NE(err.find("Error: '" + dir.File("bad.zp") + "' ZP-40 sound parameter file not found or bad format."),
            std::string::npos);
  EXPECT_EQ(Cli({"--force", "--to-syx", dir.File("a.zp")}), 0);
  EXPECT_EQ(Cli({"--to-mid", dir.File("a.zp")}), 0);
  EXPECT_EQ(ReadText(dir.File("a.mid")), ReadText(dir.File("a.zp")));
  EXPECT_EQ(Cli({"--hex", dir.File("a.syx")}, &out), 0);
  EXPECT_EQ(out.substr(0, 15), "f0 42 30 34 40 ");
  EXPECT_EQ(Cli({"--hex", dir.File("none.syx")}), 1);
  EXPECT_EQ(Cli({"--hex", dir.Path().string()}), 1);  // a directory is no file
  EXPECT_EQ(Cli({"--to-syx"}), 2);
  EXPECT_EQ(Cli({"--bogus", "x"}), 2);
  EXPECT_EQ(Cli({"--to-syx", "--to-mid", "x"}), 2);
  EXPECT_EQ(Cli({"--help"}, &out), 0);
  EXPECT_NE(out.find("--to-syx"), std::string::npos);
}

TEST(CommandLine, AsAProcessForAMixedBatch) {
  TempDir dir;
  WriteText(dir.File("good.zp"), EditorFile(13));
  WriteText(dir.File("bad.zp"), "RIFF, not a program file");
  const std::string command = std::string("'") + ZP_ZPCONV_PATH + "' --to-syx '" + dir.File("good.zp") + "' '" +
                              dir.File("bad.zp") + "' 2>&1; echo status=$?";
  const std::string out = RunShell(command);
  EXPECT_NE(out.find("status=1"), std::string::npos) << out;
  EXPECT_NE(out.find("bad format"), std::string::npos);
  EXPECT_EQ(ReadText(dir.File("good.syx")).size(), 139u);
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.syx")));
  EXPECT_NE(RunShell(std::string("'") + ZP_ZPCONV_PATH + "' --nonsense; echo status=$?").find("status=2"),
            std::string::npos);
}

// Files of this process grow to `bytes` at most while it lives, as on a
// disk that fills up: a longer write fails once the file has been made.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(ZpFileToMidFile, AnOutputThatCannotBeCreatedIsReportedAsTheSource) {
  struct Case {
    const char* name;
    std::string source;
    bool directoryInTheWay;  // else the disk fills during the write
    int result;
  };
  const std::string program = EditorFile(15);
  const Case cases[] = {{"directory named like the output", program, true, kBadSource},
                        {"directory, compressed source", Szdd(program), true, kBadSource},
                        {"disk full after the output was made", program, false, kWriteFailed}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string zp = dir.File("q.zp"), mid = dir.File("q.mid");
    WriteText(zp, c.source);
    int result = 0;
    if (c.directoryInTheWay) {
      std::filesystem::create_directory(mid);
      result = ZpFileToMidFile(zp, nullptr);
      EXPECT_TRUE(std::filesystem::is_empty(mid)) << c.name;
    } else {
      const FileSizeLimit limit(64);
      result = ZpFileToMidFile(zp, nullptr);
    }
    EXPECT_EQ(result, c.result) << c.name;
    // Nothing is left beside them: no partial file, no temporary one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
              c.directoryInTheWay ? 2 : 1)
        << c.name;
  }
  // The command line names the source, as the dialog does.
  TempDir dir;
  WriteText(dir.File("q.zp"), program);
  std::filesystem::create_directory(dir.File("q.mid"));
  std::string err;
  EXPECT_EQ(Cli({"--force", "--to-mid", dir.File("q.zp")}, nullptr, &err), 1);
  EXPECT_EQ(err, Fill(kMsgZpBad, dir.File("q.zp")) + "\n");
}

TEST(SysConfigFile, AFileThatTakesNoWriteKeepsItsOptions) {
  for (const FileFault fault : kFileFaults) {
    TempDir dir;
    const std::string ini = dir.File("ZPCONV.INI");
    const std::string report = AsOrdinaryUser(dir.Path(), [&] {
      std::string found;
      PutInPlace(fault, ini,
                 "; kept by hand\n[ZPCONV]\nSysEx Begin=0\nSysEx Overwrite=1\nMidi Begin=0\nMidi Overwrite=1\n"
                 "Warning Sounds=0\n");
      const std::string before = FolderSnapshot(dir.Path());
      const auto undo = ApplyFault(fault, ini);
      Options changed = ReadSysConfigFile(ini);
      changed.sound = !changed.sound;
      Check(found, !WriteSysConfigFile(ini, changed), "the Preferences write reports success");
      undo();
      const std::string after = FolderSnapshot(dir.Path());
      Check(found, after == before, "the folder changed from\n" + before + "to\n" + after);
      return found;
    });
    EXPECT_EQ(report, "") << FaultName(fault);
  }
}

// An output named through a link is written to the file the link names, and
// the link stays; a read-only output is replaced when the user asked for it.
TEST(Outputs, LinkedOutputsAreWrittenThroughAndReadOnlyOnesReplacedWhenAsked) {
  struct Case {
    const char* name;
    bool toSyx;
    bool linked;
    bool readOnly;
    bool commandLine;  // --force; else Yes to the replace question
  };
  const Case cases[] = {{"linked .syx, Yes", true, true, false, false},
                        {"linked .mid, --force", false, true, false, true},
                        {"read-only .syx, Yes", true, false, true, false},
                        {"read-only .syx, --force", true, false, true, true},
                        {"read-only .mid, Yes", false, false, true, false},
                        {"read-only .mid, --force", false, false, true, true}};
  const std::string program = EditorFile(16);
  for (const Case& c : cases) {
    TempDir dir;
    const std::string zp = dir.File("q.zp"), ext = c.toSyx ? "syx" : "mid";
    WriteText(zp, program);
    std::filesystem::create_directory(dir.File("real"));
    const std::string target = c.linked ? dir.File("real/kept." + ext) : dir.File("q." + ext);
    WriteText(target, "old");
    if (c.linked) std::filesystem::create_symlink("real/kept." + ext, dir.File("q." + ext));
    if (c.readOnly) ::chmod(target.c_str(), 0444);
    Answering yes(Replace::Yes);
    const int result = c.commandLine ? Cli({"--force", "--to-" + ext, zp})
                       : c.toSyx     ? ZpFileToSyxFile(zp, &yes)
                                     : ZpFileToMidFile(zp, &yes);
    EXPECT_EQ(result, c.commandLine ? 0 : kDone) << c.name;
    EXPECT_EQ(ReadText(target), c.toSyx ? *ExtractSysEx(program) : program) << c.name;
    EXPECT_EQ(std::filesystem::is_symlink(dir.File("q." + ext)), c.linked) << c.name;
    struct stat st {};
    ::stat(target.c_str(), &st);
    if (c.readOnly) {
      EXPECT_EQ(st.st_mode & 0777, 0444u) << c.name;
    }
    EXPECT_EQ(FolderNames(dir.Path()), c.linked ? "q." + ext + " q.zp real real/kept." + ext : "q." + ext + " q.zp real")
        << c.name;
  }
}

TEST(Outputs, NamesUpToTheLongestAFolderTakesAreWritten) {
  TempDir dir;
  const std::string program = EditorFile(17);
  for (std::size_t stem = 245; stem <= 251; ++stem) {
    const std::string zp = dir.File(std::string(stem, 'n') + ".zp");
    WriteText(zp, program);
    EXPECT_EQ(ZpFileToSyxFile(zp, nullptr), kDone) << stem;
    EXPECT_EQ(ZpFileToMidFile(zp, nullptr), kDone) << stem;
    EXPECT_EQ(ReadText(OutputPath(zp, "syx")).size(), 139u) << stem;
    EXPECT_EQ(ReadText(OutputPath(zp, "mid")), program) << stem;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
            3 * 7);
}

// A write killed on its way (here by the file-size limit) leaves its
// temporary file: hidden, short, and removed by the next write into that
// folder once it is an hour old; newer ones may be live writes of another
// process, and files that only look alike are the user's.
TEST(Outputs, AKilledWriteLeavesAHiddenTemporaryThatALaterWriteRemoves) {
  TempDir dir;
  const std::string zp = dir.File("q.zp");
  WriteText(zp, EditorFile(18));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    ZpFileToSyxFile(zp, nullptr);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().filename() != "q.zp") left.push_back(e.path().filename().string());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].front(), '.') << left[0];
  EXPECT_LE(left[0].size(), 12u) << left[0];

  const auto hoursAgo = [](int hours) { return std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours); };
  std::filesystem::last_write_time(dir.File(left[0]), hoursAgo(2));
  WriteText(dir.File(".zp-Live01"), "a live write");
  WriteText(dir.File(".zp-notes"), "the user's");
  WriteText(dir.File("q.syx.Abc123"), "the user's");
  std::filesystem::create_directory(dir.File(".zp-Dir001"));
  for (const char* name : {".zp-notes", "q.syx.Abc123", ".zp-Dir001"})
    std::filesystem::last_write_time(dir.File(name), hoursAgo(2));
  EXPECT_EQ(ZpFileToSyxFile(zp, nullptr), kDone);
  EXPECT_EQ(FolderNames(dir.Path()), ".zp-Dir001 .zp-Live01 .zp-notes q.syx q.syx.Abc123 q.zp");
}

}  // namespace
