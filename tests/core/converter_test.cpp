// The converter's conversions, viewer, settings and command line.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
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

// The generator is seeded with `seed` alone, so the same seed gives the same bytes in every call.
// Tests rely on this: they call EditorFile again with the same number to get the expected
// contents, and use different numbers where two programs must be told apart.
std::string EditorFile(std::uint8_t seed) {
  zp::WorkingProgram w;
  std::mt19937 rng(seed);
  for (auto& b : w.program.bytes) b = static_cast<std::uint8_t>(rng());
  // The image goes through a string by its iterators, so zero bytes inside it are kept. In the
  // tests that cut and patch it, the dump's bytes after F0 begin at index 26 and its F7 stands at
  // index 163.
  const auto image = zp::BuildProgramFileImage(w);
  return std::string(image.begin(), image.end());
}

// Stands in for the user at the replace question: it gives the one answer it was made with and
// records each path it was asked about, so a test can check both that the question came and which
// file it named.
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

// The 139 bytes are F0, four header bytes, 133 data bytes and F7: 1 + 4 + 133 + 1. In the file the
// data starts at 30, after the four header bytes at 26 to 29.
TEST(ExtractSysEx, EditorFileGivesTheStoredDump) {
  const std::string file = EditorFile(1);
  const auto sysex = ExtractSysEx(file);
  ASSERT_TRUE(sysex);
  ASSERT_EQ(sysex->size(), 139u);
  EXPECT_EQ(sysex->substr(0, 5), std::string("\xF0\x42\x30\x34\x40", 5));
  EXPECT_EQ(sysex->substr(5, 133), file.substr(30, 133));
  EXPECT_EQ(static_cast<std::uint8_t>(sysex->back()), 0xF7);
}

// Each case damages an otherwise good image in one place, and the whole file must be refused, even
// when its first block alone could be converted. The end of the test is the counterpart: two whole
// blocks give two dumps back to back.
TEST(ExtractSysEx, RefusesWhatIsNotAProgramFile) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string wrongHead = EditorFile(2);
  // The head's first four bytes are the block's mark, MThd; with the last of them changed, the
  // block no longer counts as a program.
  wrongHead[3] = 'x';
  std::string wrongLength = EditorFile(3);
  // In a MIDI file the length after F0 counts what follows it, here 137 bytes and the F7, so 138,
  // written as 0x81 0x0A and ending at index 25. With 0x0B there it states 139.
  wrongLength[25] = 0x0B;
  std::string secondBlock = EditorFile(4);
  // Blocks are 2048 bytes long, so this adds ten zero bytes of a second block, too few and without
  // the mark at its start.
  secondBlock.resize(2048 + 10, '\0');
  // 4 + 2040 + 2 makes 2046 bytes. The last one, 0x81, has its top bit set, which in a MIDI length
  // says that another byte follows, but the data ends there.
  std::string truncatedLength = std::string("MThd") + std::string(2040, '\0') + "\xF0\x81";
  // Cut off inside its dump, which no F7 closes then: in the only block, or
  // in a second block after a whole first one.
  const std::string cutShort = EditorFile(30).substr(0, 75);
  std::string secondCut = EditorFile(31);
  secondCut.resize(2048, '\0');
  secondCut += EditorFile(32).substr(0, 100);
  const Case cases[] = {{"dump cut off before its F7", cutShort},
                        {"second block's dump cut off", secondCut},
                        {"fourth head byte", wrongHead},
                        {"other length", wrongLength},
                        {"second block without MThd", secondBlock},
                        {"F0 at the block's end", truncatedLength},
                        {"empty", ""}};
  for (const Case& c : cases) EXPECT_FALSE(ExtractSysEx(c.bytes).has_value()) << c.name;
  std::string twoBlocks = EditorFile(5);
  // Padding the first image to 2048 bytes puts the second one exactly at a block boundary, where
  // it is looked for.
  twoBlocks.resize(2048, '\0');
  twoBlocks += EditorFile(6);
  const auto both = ExtractSysEx(twoBlocks);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->size(), 2 * 139u);
}

// The order matters: the first conversion finds no .syx and so needs nobody to ask. The file is
// then overwritten with three bytes, so a later size of 139 can only come from the conversion that
// was answered Yes.
TEST(ZpFileToSyxFile, WritesBesideTheSourceAndAsksBeforeReplacing) {
  TempDir dir;
  const std::string zp = dir.File("BASS.ZP");
  WriteText(zp, EditorFile(7));
  // The new extension takes the place of the old one whatever its case, while the rest of the path
  // keeps its own.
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

// The source has to be found good before the output is touched; otherwise a bad one would cost the
// user the earlier .syx.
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
  // The three entries are lead.syx, lead.zp and empty.zp. A partial output or a temporary file
  // would make a fourth.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 3);
}

// An SZDD file that stores every byte as a literal.
std::string Szdd(const std::string& data) {
  // The length is given explicitly because the header is binary data. The ninth byte, 0x41, is the
  // method letter A, and the tests for bad sources change it by its index, 8.
  std::string out("SZDD\x88\xF0\x27\x33\x41", 9);
  // The tenth byte of an SZDD header holds the last character of the unpacked file's name. Here it
  // is merely filled from the data, as the tests expect nothing of it.
  out += data.empty() ? '\0' : data.back();
  const auto n = static_cast<std::uint32_t>(data.size());
  // The unpacked length follows at index 10 to 13, low byte first, which completes a header of 14
  // bytes.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  // Each flag byte speaks for the next eight items, and a set bit means a literal, so 0xFF
  // announces eight plain bytes. The last group may be shorter: 10 bytes of data become 0xFF and 8
  // bytes, then 0xFF and 2 bytes, in all 14 + 9 + 3 = 26.
  for (std::size_t i = 0; i < data.size(); i += 8) {
    out += static_cast<char>(0xFF);
    out += data.substr(i, 8);
  }
  return out;
}

// A source that begins as an SZDD file is unpacked, and any other good one here is copied byte for
// byte. The seven-byte source is cut off inside the signature and must still be refused, not
// copied as if it were plain.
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

// Each byte gives three characters, the blank after the last one included, so 3000 bytes stop at
// 2048 and give 6144 characters. The first string states its length, since its zero byte would
// otherwise end it.
TEST(HexViewerText, TwoLowerCaseDigitsAndABlankOfAtMost2048Bytes) {
  EXPECT_EQ(HexViewerText(std::string("\xF0\x00\xF7", 3)), "f0 00 f7 ");
  EXPECT_EQ(HexViewerText(std::string(3000, '\x0a')).size(), 2048u * 3);
  EXPECT_EQ(HexViewerText(""), "");
}

// The root and a folder that already ends in a slash get no second one.
TEST(JoinPath, ExactlyOneSlash) {
  EXPECT_EQ(JoinPath("/", "a.zp"), "/a.zp");
  EXPECT_EQ(JoinPath("/home/u", "a.zp"), "/home/u/a.zp");
  EXPECT_EQ(JoinPath("/home/u/", "a.zp"), "/home/u/a.zp");
}

// Reading a file that does not exist also creates it, with every option on. The exact text is
// compared because section name, key names and their order are what later runs read.
TEST(SysConfigFile, CreatedWithFiveOnesAndRead) {
  TempDir dir;
  const std::string ini = dir.File("ZPCONV.INI");
  const Options first = ReadSysConfigFile(ini);
  EXPECT_TRUE(first.syxBegin && first.syxOverwrite && first.midBegin && first.midOverwrite && first.sound);
  EXPECT_EQ(ReadText(ini),
            "[ZPCONV]\nSysEx Begin=1\nSysEx Overwrite=1\nMidi Begin=1\nMidi Overwrite=1\nWarning Sounds=1\n");
  // Any number other than 0 counts as on, so 7 turns the sound on.
  WriteText(ini, "[ZPCONV]\nSysEx Begin=0\nWarning Sounds=7\n");
  const Options read = ReadSysConfigFile(ini);
  EXPECT_FALSE(read.syxBegin);
  EXPECT_TRUE(read.sound);
  EXPECT_TRUE(read.midBegin);  // a missing key reads as 1
}

// Follows the rule described for ParseLeadingNumber: digits are read up to the first other
// character, and the result counts as on unless it is 0.
TEST(SysConfigFile, NumbersCountByTheirLeadingDigits) {
  struct Case {
    const char* value;  // nullptr: no such key
    bool on;
  };
  // "1x" reads 1 and is on, "0x10" stops at the x after reading 0 and is off, and "-1" is off
  // because negative numbers read 0. A key that is absent takes the default 1, unlike one whose
  // text has no leading digits, such as "abc".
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

// Only standard output is collected, and the exit status is not reported. Callers who need them
// add 2>&1 and "echo status=$?" to the command. When the pipe cannot be opened the result is
// empty, which the callers' comparisons then turn into a failure.
std::string RunShell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
  if (pipe) ::pclose(pipe);
  return out;
}

// Lets an independent MIDI library parse the .syx, so that the framing is checked by something
// other than the converter's own code. Two blocks in one source must come out as two separate
// messages.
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
    // The loop variable is unsigned on purpose: where plain char is signed, 0xF0 would be widened
    // to fffffff0 and, cut to the two digits that fit in `b`, read as "ff".
    for (unsigned char c : s) {
      std::snprintf(b, sizeof b, "%02x", c);
      h += b;
    }
    return h;
  };
  const std::string a = EditorFile(9), b = EditorFile(10);
  // The library hands over a message without its F0 and F7, so 139 - 2 = 137 bytes are expected,
  // taken from the image just after the F0 and its two length bytes.
  EXPECT_EQ(got, "sysex " + hex(a.substr(26, 137)) + "\nsysex " + hex(b.substr(26, 137)) + "\n");
}

// Runs the command line inside the test process, with its two output streams caught in strings.
// `args` holds the arguments only, without a program name; a null `out` or `err` discards that
// text.
int Cli(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
  std::ostringstream o, e;
  const int status = RunCommandLine(args, o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return status;
}

// The steps build on each other: the first run leaves a.syx behind, which the second then finds in
// its way. The exit status is 0 when all went well, 1 when a file failed, and 2 when the command
// line itself is wrong.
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
  // A .zp that is not compressed is copied unchanged, so both files must have equal bytes.
  EXPECT_EQ(ReadText(dir.File("a.mid")), ReadText(dir.File("a.zp")));
  EXPECT_EQ(Cli({"--hex", dir.File("a.syx")}, &out), 0);
  // Fifteen characters are the first five bytes, at two digits and a blank each.
  EXPECT_EQ(out.substr(0, 15), "f0 42 30 34 40 ");
  EXPECT_EQ(Cli({"--hex", dir.File("none.syx")}), 1);
  EXPECT_EQ(Cli({"--hex", dir.Path().string()}), 1);  // a directory is no file
  // Status 2 covers an option without files, an unknown option, and two conversions asked for at
  // once.
  EXPECT_EQ(Cli({"--to-syx"}), 2);
  EXPECT_EQ(Cli({"--bogus", "x"}), 2);
  EXPECT_EQ(Cli({"--to-syx", "--to-mid", "x"}), 2);
  EXPECT_EQ(Cli({"--help"}, &out), 0);
  EXPECT_NE(out.find("--to-syx"), std::string::npos);
}

// Repeats the batch with the built program, to check what a shell sees: the real exit status, and
// messages on the real error stream. One bad file makes the status 1 without undoing the good
// one's output.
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
  // The signal has to be ignored as well as the limit set, since a write past the limit raises
  // SIGXFSZ, which by default ends the process. Ignored, it lets the write fail with an error that
  // the converter can report.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process that
    // lowered it could not raise it again, and the destructor would fail to restore the old state.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // The old handler comes back only after the limit has been lifted, so there is no moment at
    // which a longer write would kill the process.
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// The result tells apart where it failed: an output that cannot even be made gives kBadSource,
// while one that was made and then could not be filled gives kWriteFailed.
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
      // Still empty means that nothing was written into the directory that stands in the output's
      // place.
      EXPECT_TRUE(std::filesystem::is_empty(mid)) << c.name;
    } else {
      // The limit holds for every file this process writes, the test's own report included if it
      // goes to a file, so it lives only for this one call. The program image is longer than 64
      // bytes, so the copy must hit it.
      const FileSizeLimit limit(64);
      result = ZpFileToMidFile(zp, nullptr);
    }
    // With a directory in the way two entries remain, q.zp and q.mid; after the full disk only
    // q.zp does, as the partial output is taken away again.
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
  // The whole error text is compared, so a second message about the same file would fail the test
  // too.
  EXPECT_EQ(err, Fill(kMsgZpBad, dir.File("q.zp")) + "\n");
}

// For each kind of fault the write must report failure and leave the folder exactly as it was.
// What goes wrong is gathered as text in `found` and handed back through AsOrdinaryUser, so the
// check itself is made outside, with the fault's name.
TEST(SysConfigFile, AFileThatTakesNoWriteKeepsItsOptions) {
  for (const FileFault fault : kFileFaults) {
    TempDir dir;
    const std::string ini = dir.File("ZPCONV.INI");
    const std::string report = AsOrdinaryUser(dir.Path(), [&] {
      std::string found;
      PutInPlace(fault, ini,
                 "; kept by hand\n[ZPCONV]\nSysEx Begin=0\nSysEx Overwrite=1\nMidi Begin=0\nMidi Overwrite=1\n"
                 "Warning Sounds=0\n");
      // Taken before the fault is applied and compared after it has been undone; otherwise the
      // fault itself would show up as a change.
      const std::string before = FolderSnapshot(dir.Path());
      const auto undo = ApplyFault(fault, ini);
      Options changed = ReadSysConfigFile(ini);
      // One option is flipped so that the write has something new to store and cannot succeed
      // merely because nothing changed.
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
  // The output always exists beforehand with the text "old". Each case differs in whether it is
  // reached through a link, whether it is read-only, and whether the consent comes from --force or
  // from the question.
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
    // `target` is the file that must receive the new bytes: the one behind the link, or the output
    // itself.
    const std::string target = c.linked ? dir.File("real/kept." + ext) : dir.File("q." + ext);
    WriteText(target, "old");
    // The link's path is relative, so it is resolved from the folder that holds the link, not from
    // the directory the test runs in.
    if (c.linked) std::filesystem::create_symlink("real/kept." + ext, dir.File("q." + ext));
    // The permissions are taken away only after the old text has been written, which they would
    // otherwise prevent for an ordinary user.
    if (c.readOnly) ::chmod(target.c_str(), 0444);
    Answering yes(Replace::Yes);
    // The command line returns an exit status and the direct calls return a conversion result,
    // which is why the next check expects 0 for one and kDone for the other.
    const int result = c.commandLine ? Cli({"--force", "--to-" + ext, zp})
                       : c.toSyx     ? ZpFileToSyxFile(zp, &yes)
                                     : ZpFileToMidFile(zp, &yes);
    EXPECT_EQ(result, c.commandLine ? 0 : kDone) << c.name;
    EXPECT_EQ(ReadText(target), c.toSyx ? *ExtractSysEx(program) : program) << c.name;
    EXPECT_EQ(std::filesystem::is_symlink(dir.File("q." + ext)), c.linked) << c.name;
    struct stat st {};
    ::stat(target.c_str(), &st);
    if (c.readOnly) {
      // A replaced file keeps its permissions: what was read-only before is read-only afterwards.
      EXPECT_EQ(st.st_mode & 0777, 0444u) << c.name;
    }
    // The folder "real" is made in every case and so is always listed. Any temporary file left in
    // either folder would appear in this list as well.
    EXPECT_EQ(FolderNames(dir.Path()), c.linked ? "q." + ext + " q.zp real real/kept." + ext : "q." + ext + " q.zp real")
        << c.name;
  }
}

TEST(Outputs, NamesUpToTheLongestAFolderTakesAreWritten) {
  TempDir dir;
  const std::string program = EditorFile(17);
  // A stem of 251 with ".syx" is 255 characters, the longest name common Linux file systems take.
  // A temporary file named by adding to the output's name would not fit: already at 245, seven
  // more characters give 245 + 4 + 7 = 256.
  for (std::size_t stem = 245; stem <= 251; ++stem) {
    const std::string zp = dir.File(std::string(stem, 'n') + ".zp");
    WriteText(zp, program);
    EXPECT_EQ(ZpFileToSyxFile(zp, nullptr), kDone) << stem;
    EXPECT_EQ(ZpFileToMidFile(zp, nullptr), kDone) << stem;
    EXPECT_EQ(ReadText(OutputPath(zp, "syx")).size(), 139u) << stem;
    EXPECT_EQ(ReadText(OutputPath(zp, "mid")), program) << stem;
  }
  // Seven stems with three files each, the .zp, the .syx and the .mid, and no temporary file
  // besides.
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
  // The write is made in a child process because it has to be killed in the middle, with no chance
  // to tidy up after itself.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The dump's 139 bytes do not fit into 64, so the write passes the limit and the signal ends
    // the child. Both limits can be lowered here, as the child never needs them back.
    rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // A child inherits ignored signals from its parent, so the default action, which kills, is set
    // explicitly.
    std::signal(SIGXFSZ, SIG_DFL);
    ZpFileToSyxFile(zp, nullptr);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // If the write had not been killed, the child would have left by _exit with 0, without running
  // the destructors that belong to the parent, and this check would fail.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().filename() != "q.zp") left.push_back(e.path().filename().string());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].front(), '.') << left[0];
  // The name is short and does not contain the output's name, so it fits in a folder however long
  // that name is.
  EXPECT_LE(left[0].size(), 12u) << left[0];

  const auto hoursAgo = [](int hours) { return std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours); };
  // Two hours is past the hour after which a leftover may be removed, so the test need not wait.
  std::filesystem::last_write_time(dir.File(left[0]), hoursAgo(2));
  // This one has the form of a temporary file but was written just now, so it has to stay.
  WriteText(dir.File(".zp-Live01"), "a live write");
  WriteText(dir.File(".zp-notes"), "the user's");
  WriteText(dir.File("q.syx.Abc123"), "the user's");
  // Named like a temporary file and made old below, but a directory, which must not be removed.
  std::filesystem::create_directory(dir.File(".zp-Dir001"));
  // These are made as old as the leftover, so that their age cannot be what saves them: only their
  // name or their being a directory can.
  for (const char* name : {".zp-notes", "q.syx.Abc123", ".zp-Dir001"})
    std::filesystem::last_write_time(dir.File(name), hoursAgo(2));
  EXPECT_EQ(ZpFileToSyxFile(zp, nullptr), kDone);
  // The leftover is gone and q.syx has appeared; everything else is still there.
  EXPECT_EQ(FolderNames(dir.Path()), ".zp-Dir001 .zp-Live01 .zp-notes q.syx q.syx.Abc123 q.zp");
}

// Sanitizer builds reserve terabytes of address space up front; their
// processes are not capped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZP_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// The call of __has_feature stands in an #if of its own, since a preprocessor that does not know
// it could not parse it, even next to a failed defined().
#define ZP_TEST_SANITIZED 1
#endif
#endif

// The initial values are also what a pipe or fork that failed gives, so a child that never ran
// counts as not finished.
struct ChildOutcome {
  bool finished = false;  // exited by itself: neither hung nor crashed
  int status = -1;        // its exit status
  std::string text;       // what it handed back
};

// Runs `work` in a child process, so that a read that blocks or a memory
// blow-up fails the test instead of taking the suite with it: the child is
// ended by an alarm after 20 seconds, and its address space is capped 64 MB
// above what it holds at the start, so a source read whole (2 GB) cannot fit.
ChildOutcome InChild(const std::function<int(std::string&)>& work) {
  // The child writes its text to fds[1] and the parent reads it from fds[0]. Each closes the end
  // it does not use.
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(20);
#ifndef ZP_TEST_SANITIZED
    // The child starts as a copy of the test runner, with everything that has mapped already, so
    // the cap has to be counted from its present size. A fixed one might lie below it.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmSize:", 0) != 0) continue;
      // The line gives the size in kB after the seven characters of "VmSize:", and stoull skips
      // the blanks and stops at the unit. For 20000 kB the cap is 20000 * 1024 + 67108864 =
      // 87588864 bytes.
      const rlim_t bytes = std::stoull(line.substr(7)) * 1024 + (rlim_t{64} << 20);
      const rlimit cap{bytes, bytes};
      ::setrlimit(RLIMIT_AS, &cap);
    }
#endif
    std::string text;
    int code = 0;
    // An allocation that the cap refuses arrives here as an exception, and the abort makes the
    // parent see a child that did not finish.
    try {
      code = work(text);
    } catch (...) {
      std::abort();  // a crash, not a return into the test runner's copy
    }
    // A write to a pipe may take only part of the text, so it goes on from where the last one
    // stopped, and gives up on an error.
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(code & 0xFF);
  }
  ::close(fds[1]);
  ChildOutcome outcome;
  char buffer[4096];
  // The text is read to its end before the child is waited for. The other way round, a child with
  // more text than the pipe holds would block in its write while the parent waits. The end is seen
  // only because the parent has closed its own writing end.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) outcome.text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int wstatus = 0;
  if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid) return outcome;
  // A child ended by a signal, be it the alarm, an abort or a crash, has not exited, so `finished`
  // stays false and the status is -1.
  outcome.finished = WIFEXITED(wstatus);
  outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return outcome;
}

// The names in the folder itself, without those in its subfolders. They are sorted because a
// directory is listed in no particular order, and the results are compared as whole lists.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A sparse file of `length` bytes that begins with `start`.
void MakeSparse(const std::string& path, const std::string& start, off_t length) {
  // Truncating to a greater length extends the file with a hole that reads as zeros, so even 2 GB
  // take next to no room on the disk.
  WriteText(path, start);
  ASSERT_EQ(::truncate(path.c_str(), length), 0);
}

enum class Mode { Syx, Mid, Hex };

// Every source is one that a careless read would hang on, run out of memory on, or turn into a
// broken output. Each is tried in a child process, first through the function and then through the
// command line.
TEST(BadSources, AreRefusedAtOnceAndTheOldOutputStays) {
  const std::string program = EditorFile(16);
  const std::string packed = Szdd(program);
  std::string longerThanStated = packed, shorterThanStated = packed;
  // Only the lowest of the four length bytes is changed, so the header is eight less than the data
  // here, and eight more in the next line, as long as that byte does not wrap.
  longerThanStated[10] = static_cast<char>(program.size() - 8);  // the header's length, low byte
  shorterThanStated[10] = static_cast<char>(program.size() + 8);
  std::string wrongMethod = packed;
  wrongMethod[8] = 'B';  // only method A exists
  // This is 2147483648, one more than the largest 32-bit signed int.
  constexpr off_t kTwoGigabytes = off_t{1} << 31;
  struct Case {
    const char* name;
    Mode mode;
    std::function<void(const std::string&)> make;  // makes the source at the path
    bool refused;  // else the viewer shows the first 2048 bytes
  };
  const Case cases[] = {
      {"truncated SZDD", Mode::Mid, [&](auto& p) { WriteText(p, packed.substr(0, packed.size() - 40)); }, true},
      {"SZDD cut after its header", Mode::Mid, [&](auto& p) { WriteText(p, packed.substr(0, 14)); }, true},
      {"SZDD of an unknown method", Mode::Mid, [&](auto& p) { WriteText(p, wrongMethod); }, true},
      {"SZDD giving more than it states", Mode::Mid, [&](auto& p) { WriteText(p, longerThanStated); }, true},
      {"SZDD giving less than it states", Mode::Mid, [&](auto& p) { WriteText(p, shorterThanStated); }, true},
      {"FIFO to .syx", Mode::Syx, [](auto& p) { ::mkfifo(p.c_str(), 0600); }, true},
      {"FIFO to .mid", Mode::Mid, [](auto& p) { ::mkfifo(p.c_str(), 0600); }, true},
      {"FIFO in the viewer", Mode::Hex, [](auto& p) { ::mkfifo(p.c_str(), 0600); }, true},
      {"directory to .syx", Mode::Syx, [](auto& p) { std::filesystem::create_directory(p); }, true},
      {"directory to .mid", Mode::Mid, [](auto& p) { std::filesystem::create_directory(p); }, true},
      {"/dev/zero to .syx", Mode::Syx, [](auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, true},
      {"/dev/zero to .mid", Mode::Mid, [](auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, true},
      {"/dev/zero in the viewer", Mode::Hex, [](auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, true},
      {"2 GB of zeros to .syx", Mode::Syx, [&](auto& p) { MakeSparse(p, "", kTwoGigabytes); }, true},
      {"2 GB, a program then zeros, to .syx", Mode::Syx, [&](auto& p) { MakeSparse(p, program, kTwoGigabytes); },
       true},
      {"2 GB in the viewer", Mode::Hex, [&](auto& p) { MakeSparse(p, program, kTwoGigabytes); }, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // For the viewer the source is itself a .syx, so source and output are then the same path.
    const std::string source = dir.File(c.mode == Mode::Hex ? "q.syx" : "q.zp");
    const std::string output = dir.File(c.mode == Mode::Mid ? "q.mid" : "q.syx");
    c.make(source);
    // The viewer writes nothing, and here its output path is the source: writing to it would spoil
    // the case, and on a FIFO without a reader would block the test.
    if (c.mode != Mode::Hex) WriteText(output, "good old bytes");
    // Taken after the source and the old output are in place, so any difference later comes from
    // the converter.
    const std::vector<std::string> before = Names(dir.Path());
    const char* option = c.mode == Mode::Syx ? "--to-syx" : c.mode == Mode::Mid ? "--to-mid" : "--hex";
    // The conversion's result in the exit status, then the command line's messages.
    const ChildOutcome outcome = InChild([&](std::string& text) {
      // The viewer has no result code of its own here, so success is mapped to 1 and failure to
      // kBadSource, which lets one check serve all three modes.
      const int result = c.mode == Mode::Syx   ? ZpFileToSyxFile(source, nullptr)
                         : c.mode == Mode::Mid ? ZpFileToMidFile(source, nullptr)
                         : ViewSyxFile(source) ? 1
                                               : kBadSource;
      std::string out;
      const int status = Cli({"--force", option, source}, &out, &text);
      // `text` held the error messages until now; the status goes in front of them and the normal
      // output behind, so that one comparison covers all three.
      text = std::to_string(status) + "\n" + text + out;
      return result;
    });
    EXPECT_TRUE(outcome.finished) << c.name << ": hung or crashed";
    // The text of a child that did not finish is incomplete, and further checks would only repeat
    // the failure.
    if (!outcome.finished) continue;
    if (!c.refused) {
      // What the viewer should read from the sparse file: the program, then zeros up to the limit.
      std::string start = program;
      start.resize(kViewerLimit, '\0');
      EXPECT_EQ(outcome.text, "0\n" + HexViewerText(start) + "\n") << c.name;  // the first 2048 bytes, no error
      continue;
    }
    EXPECT_EQ(outcome.status, kBadSource) << c.name;
    const std::string_view message = c.mode == Mode::Hex ? kMsgSyxNotFound : kMsgZpBad;
    EXPECT_EQ(outcome.text, "1\n" + Fill(message, source) + "\n") << c.name;
    if (c.mode != Mode::Hex) {
      EXPECT_EQ(ReadText(output), "good old bytes") << c.name;
    }
    EXPECT_EQ(Names(dir.Path()), before) << c.name << ": no partial or temporary file";
  }
}

TEST(ZpFileToMidFile, ALongSourceIsCopiedPieceByPiece) {
  TempDir dir;
  const std::string program = EditorFile(17);
  // At 128 MB the source is twice the 64 MB the child may add, so a copy that held it whole could
  // not succeed where the cap applies.
  MakeSparse(dir.File("long.zp"), program, off_t{128} << 20);
  const ChildOutcome outcome = InChild([&](std::string&) { return ZpFileToMidFile(dir.File("long.zp"), nullptr); });
  ASSERT_TRUE(outcome.finished) << "the copy ran out of memory";
  EXPECT_EQ(outcome.status, kDone);
  EXPECT_EQ(std::filesystem::file_size(dir.File("long.mid")), std::uintmax_t{128} << 20);
  std::ifstream copy(dir.File("long.mid"), std::ios::binary);
  std::string start(program.size(), '\0');
  copy.read(start.data(), static_cast<std::streamsize>(start.size()));
  // The size was checked above, and past the program the source holds only zeros, so comparing the
  // start is enough to see that the right bytes were copied.
  EXPECT_EQ(start, program);
}

TEST(ZpFileToMidFile, ExpandsThroughNoFileOfAFixedName) {
  // A file of the user's and a link, named as a temporary file of the
  // expansion once was; neither is touched.
  TempDir dir;
  const std::string program = EditorFile(18);
  WriteText(dir.File("a.zp"), Szdd(program));
  WriteText(dir.File("b.zp"), Szdd(program));
  WriteText(dir.File("a.mid.expand"), "the user's own file");
  WriteText(dir.File("victim"), "pointed at");
  // If the expansion opened this name for writing, it would follow the link and overwrite the file
  // called victim.
  std::filesystem::create_symlink(dir.File("victim"), dir.File("b.mid.expand"));
  EXPECT_EQ(ZpFileToMidFile(dir.File("a.zp"), nullptr), kDone);
  EXPECT_EQ(ZpFileToMidFile(dir.File("b.zp"), nullptr), kDone);
  EXPECT_EQ(ReadText(dir.File("a.mid")), program);
  EXPECT_EQ(ReadText(dir.File("b.mid")), program);
  EXPECT_EQ(ReadText(dir.File("a.mid.expand")), "the user's own file");
  EXPECT_EQ(ReadText(dir.File("victim")), "pointed at");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("b.mid.expand")));
}

// Several converters write the same output at the same time. If they shared a temporary file, one
// could remove or overwrite it under another, which would show as a failed run or a damaged .mid.
TEST(ZpFileToMidFile, ConvertersRunningTogetherOnOneSzddSourceAllSucceed) {
  TempDir dir;
  const std::string program = EditorFile(19);
  WriteText(dir.File("same.zp"), Szdd(program));
  const std::string command =
      std::string("'") + ZP_ZPCONV_PATH + "' --force --to-mid '" + dir.File("same.zp") + "' 2>&1; echo status=$?";
  int failures = 0;
  for (int round = 0; round < 60; ++round) {
    FILE* runs[3];
    // All three are started before any is read, so that they overlap. --force is needed because
    // from the second round on the output exists.
    for (FILE*& run : runs) run = ::popen(command.c_str(), "r");
    for (FILE* run : runs) {
      ASSERT_NE(run, nullptr);
      std::string out;
      char buf[512];
      while (std::fgets(buf, sizeof buf, run)) out += buf;
      ::pclose(run);
      if (out != "status=0\n") ++failures;
      EXPECT_EQ(out, "status=0\n") << "round " << round;
    }
    // Compared only after all three have ended, so whichever finished last, the file has to be
    // whole.
    ASSERT_EQ(ReadText(dir.File("same.mid")), program) << "round " << round;
    // Stops a broken build after a few failures instead of reporting up to 180 of them.
    if (failures > 3) break;
  }
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"same.mid", "same.zp"}));
}

// Runs the converter in `folder` through the shell, which expands `arguments`.
std::string ZpconvIn(const std::filesystem::path& folder, const std::string& arguments) {
  // The folder is quoted but the arguments are not, so the shell can expand *.zp there into bare
  // names, as a user would get them. The timeout turns a hang into a status of 124, which no
  // caller expects.
  return RunShell("cd '" + folder.string() + "' && timeout 20 '" + ZP_ZPCONV_PATH + "' " + arguments +
                  " 2>&1; echo status=$?");
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
  TempDir dir;
  WriteText(dir.File("-old.zp"), EditorFile(20));
  WriteText(dir.File("new.zp"), EditorFile(21));
  // Without it a name that begins with a dash is an unknown option, as usual.
  EXPECT_NE(ZpconvIn(dir.Path(), "--to-syx *.zp").find("unknown option -old.zp"), std::string::npos);
  // The unknown option is found before any conversion starts, so the good file beside it is not
  // converted either.
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.syx")));
  EXPECT_EQ(ZpconvIn(dir.Path(), "--to-syx -- *.zp"), "status=0\n");
  EXPECT_EQ(ReadText(dir.File("-old.syx")), *ExtractSysEx(EditorFile(20)));
  EXPECT_EQ(ReadText(dir.File("new.syx")), *ExtractSysEx(EditorFile(21)));
  EXPECT_EQ(ZpconvIn(dir.Path(), "--hex -- -old.syx").substr(0, 15), "f0 42 30 34 40 ");
  // After it, even an option's name is a file's.
  EXPECT_EQ(ZpconvIn(dir.Path(), "--to-mid -- --force"),
            Fill(kMsgZpBad, "--force") + "\nstatus=1\n");
  std::string help;
  EXPECT_EQ(Cli({"--help"}, &help), 0);
  // The help has to show both ways to name such a file: after the double dash, or with ./ in
  // front.
  EXPECT_NE(help.find("--to-syx -- *.zp"), std::string::npos) << help;
  EXPECT_NE(help.find("./-old.zp"), std::string::npos) << help;
}

// A .zp cut off inside its dump would give a .syx without its F7, on which
// a module waits forever: it is a bad source, and no .syx is left of it.
TEST(CommandLine, ADumpThatNoF7ClosesIsABadSourceAndLeavesNoSyx) {
  TempDir dir;
  // The F7 would stand at index 163, so 75 bytes end well inside the dump.
  WriteText(dir.File("short.zp"), EditorFile(33).substr(0, 75));
  std::string secondCut = EditorFile(34);
  secondCut.resize(2048, '\0');
  secondCut += EditorFile(35).substr(0, 100);
  WriteText(dir.File("long.zp"), secondCut);
  WriteText(dir.File("long.syx"), "good old bytes");
  // No short.syx exists, so this needs no --force; the next one does, as otherwise long.zp could
  // be skipped for its existing output and never be read.
  EXPECT_EQ(ZpconvIn(dir.Path(), "--to-syx short.zp"), Fill(kMsgZpBad, "short.zp") + "\nstatus=1\n");
  EXPECT_EQ(ZpconvIn(dir.Path(), "--force --to-syx long.zp"), Fill(kMsgZpBad, "long.zp") + "\nstatus=1\n");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"long.syx", "long.zp", "short.zp"}));
  EXPECT_EQ(ReadText(dir.File("long.syx")), "good old bytes");
  // The conversion itself, as the dialog calls it.
  EXPECT_EQ(ZpFileToSyxFile(dir.File("short.zp"), nullptr), kBadSource);
  EXPECT_EQ(ZpFileToSyxFile(dir.File("long.zp"), nullptr), kBadSource);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"long.syx", "long.zp", "short.zp"}));
}

TEST(CommandLine, ABatchGoesOnPastAFifo) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.zp").c_str(), 0600), 0);
  WriteText(dir.File("q.zp"), EditorFile(22));
  EXPECT_EQ(ZpconvIn(dir.Path(), "--to-syx fifo.zp q.zp"), Fill(kMsgZpBad, "fifo.zp") + "\nstatus=1\n");
  EXPECT_EQ(ReadText(dir.File("q.syx")).size(), 139u);
}

}  // namespace
