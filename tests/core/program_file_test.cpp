// The .zp file: its exact image, the reader's checks, and an outside parser's view.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "files/program_file.h"
#include "program/program_buffers.h"
#include "program/program_dump.h"
#include "temp_dir.h"

namespace {

using zp::ReadOutcome;
using zp::WorkingProgram;

// The seed alone fixes the program, so a test can build the same one again or pick another seed
// for a different one.
WorkingProgram RandomProgram(unsigned seed) {
  WorkingProgram w;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& b : w.program.bytes) b = static_cast<std::uint8_t>(byte(rng));
  return w;
}

// A vector lets the read cases cut, lengthen or empty the image.
std::vector<std::uint8_t> ImageOf(const WorkingProgram& w) {
  const zp::ProgramFileImage image = zp::BuildProgramFileImage(w);
  return {image.begin(), image.end()};
}

TEST(ProgramFileImage, LayoutOfAWrittenFile) {
  WorkingProgram w;
  w.program = zp::DefaultProgram();
  const auto image = ImageOf(w);
  ASSERT_EQ(image.size(), 168u);
  // The track length 0x92 is 146, the bytes from offset 22 to the end of the 168. The message
  // length 81 0A is a variable-length number, 1 * 128 + 10 = 138: four head bytes, 133 packed
  // bytes and the F7.
  const std::vector<std::uint8_t> head{0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60, 0x4D,
                                       0x54, 0x72, 0x6B, 0, 0, 0, 0x92, 0, 0xF0, 0x81, 0x0A, 0x42, 0x30, 0x34, 0x40};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), image.begin()));
  std::array<std::uint8_t, zp::kStorePackedSize> packed{};
  zp::PackProgram(w, 116, packed);
  EXPECT_TRUE(std::equal(packed.begin(), packed.end(), image.begin() + 30));
  EXPECT_EQ(image[163], 0xF7);
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ((std::vector<std::uint8_t>(image.begin() + 164, image.end())),
            (std::vector<std::uint8_t>{0x00, 0xFF, 0x2F, 0x00}));
}

TEST(ProgramFile, WrittenAndReadBackThroughStreams) {
  for (unsigned seed = 0; seed < 20; ++seed) {
    const WorkingProgram original = RandomProgram(seed);
    // A string stream keeps separate read and write positions, so the file can be read from its
    // start without a seek.
    std::stringstream file;
    ASSERT_TRUE(zp::WriteProgramFile(file, original));
    EXPECT_EQ(file.str().size(), 168u);
    WorkingProgram back;
    ASSERT_EQ(zp::ReadProgramFile(file, back), ReadOutcome::Ok);
    EXPECT_EQ(back.program, original.program);
  }
}

TEST(ProgramFile, WriteReportsAFailedStream) {
  // No file was ever opened on this stream, so the write fails and must be reported.
  std::ofstream closed;
  EXPECT_FALSE(zp::WriteProgramFile(closed, RandomProgram(1)));
}

// Each case edits a valid image; the reader must give the outcome, and on
// anything but Ok leave the working block untouched.
struct ReadCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*edit)(std::vector<std::uint8_t>&);
  ReadOutcome outcome;
};

// The reader ignores the low byte of the track length, the values of the last four bytes and
// whatever follows byte 168. Those last four must still be present, as 167 bytes are refused. A
// file with no bytes at all gives NoData, while a file that is merely too short gives
// InvalidFormat.
const ReadCase kReadCases[] = {
    {"as written", [](std::vector<std::uint8_t>&) {}, ReadOutcome::Ok},
    {"track length low byte free", [](std::vector<std::uint8_t>& f) { f[21] = 0x93; }, ReadOutcome::Ok},
    {"longer file", [](std::vector<std::uint8_t>& f) { f.insert(f.end(), 500, 0xAB); }, ReadOutcome::Ok},
    {"end of track changed", [](std::vector<std::uint8_t>& f) { f[164] = 1; f[165] = 2; f[166] = 3; f[167] = 4; },
     ReadOutcome::Ok},
    {"no F7 at 163", [](std::vector<std::uint8_t>& f) { f[163] = 0x00; }, ReadOutcome::InvalidFormat},
    {"MThd misspelt", [](std::vector<std::uint8_t>& f) { f[0] = 'm'; }, ReadOutcome::InvalidFormat},
    {"fourth head byte", [](std::vector<std::uint8_t>& f) { f[29] = 0x41; }, ReadOutcome::InvalidFormat},
    {"track length high byte", [](std::vector<std::uint8_t>& f) { f[20] = 1; }, ReadOutcome::InvalidFormat},
    {"shorter than 168", [](std::vector<std::uint8_t>& f) { f.resize(167); }, ReadOutcome::InvalidFormat},
    {"only a header", [](std::vector<std::uint8_t>& f) { f.resize(30); }, ReadOutcome::InvalidFormat},
    {"empty", [](std::vector<std::uint8_t>& f) { f.clear(); }, ReadOutcome::NoData},
};

TEST(ReadProgramFile, Outcomes) {
  const WorkingProgram source = RandomProgram(42);
  for (const ReadCase& c : kReadCases) {
    std::vector<std::uint8_t> file = ImageOf(source);
    c.edit(file);
    // The target starts with a program other than the source's, so the final check can tell a
    // block left alone from one that was filled.
    WorkingProgram target = RandomProgram(7);
    const WorkingProgram untouched = target;
    // Building the string from iterators keeps the zero bytes, which a C string would end at.
    std::stringstream stream(std::string(file.begin(), file.end()));
    EXPECT_EQ(zp::ReadProgramFile(stream, target), c.outcome) << c.name;
    EXPECT_EQ(target.program, c.outcome == ReadOutcome::Ok ? source.program : untouched.program) << c.name;
  }
}

TEST(ReadProgramFile, DataBytesWithBit7KeepIt) {
  std::vector<std::uint8_t> file = ImageOf(WorkingProgram{});
  // The packed program starts at offset 30 with its leading byte, so 31 holds the low bits of
  // program byte 0. Unpacking does not mask them, so bit 7 comes through.
  file[31] = 0x85;  // first data byte of the first group
  WorkingProgram w;
  ASSERT_EQ(zp::ParseProgramFile(file, w), ReadOutcome::Ok);
  EXPECT_EQ(w.program[0], 0x85);
}

TEST(ReadProgramFile, UnreadableStreamIsNoData) {
  std::ifstream missing("/nonexistent/file.zp", std::ios::binary);
  WorkingProgram w;
  // A stream that never opened gives the same outcome as an empty file.
  EXPECT_EQ(zp::ReadProgramFile(missing, w), ReadOutcome::NoData);
}

// Runs the checking script in a shell and returns what it writes to standard output. The exit
// status is dropped and a pipe that cannot be opened gives an empty string, so a failed run shows
// up as a mismatch in the caller's comparison.
std::string RunMidoCheck(const std::string& path) {
  const std::string command = std::string("'") + ZP_MIDO_PYTHON + "' '" + ZP_MIDO_CHECK + "' '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  ::pclose(pipe);
  return out;
}

// Two lower-case digits for each byte, with end excluded; an empty range gives an empty string.
std::string Hex(const std::uint8_t* begin, const std::uint8_t* end) {
  std::string s;
  // Room for two digits and the terminating null.
  char b[3];
  for (const std::uint8_t* p = begin; p != end; ++p) {
    std::snprintf(b, sizeof b, "%02x", *p);
    s += b;
  }
  return s;
}

TEST(ProgramFile, MidoReadsOneSysExOf137DataBytes) {
  TempDir dir;
  const WorkingProgram w = RandomProgram(2024);
  const std::string path = dir.File("program.zp");
  {
    // The inner block closes the stream, so all the bytes are in the file before the other process
    // opens it.
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(zp::WriteProgramFile(out, w));
  }
  // The range from 26 up to 163 leaves out the F7, giving 137 bytes where the length stored in the
  // file counts 138. The expected first line repeats the header's format 0, division 0x60 = 96 and
  // single track.
  const zp::ProgramFileImage image = zp::BuildProgramFileImage(w);
  // mido gives the data between F0 and F7: 42 30 34 40 and the 133 packed bytes.
  const std::string expected =
      "0 96 1\nsysex 137 " + Hex(image.data() + 26, image.data() + 163) + "\nend_of_track\n";
  EXPECT_EQ(RunMidoCheck(path), expected);
}

}  // namespace
