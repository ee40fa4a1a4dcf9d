// Finding the programs in .syx and MIDI files: every dump, in order, what
// else a file holds, and how much of a file is read.

#include <gtest/gtest.h>

#include <unistd.h>

#include "dump_files.h"
#include "files/program_import.h"
#include "temp_dir.h"

namespace {

using namespace dumpfiles;
using zp::DumpVariant;
using zp::ImportRefusal;

zp::ProgramImport Scan(const std::string& bytes) {
  return zp::ScanProgramDumps(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

struct Listed {
  zp::ProgramData program;
  DumpVariant variant;
  std::size_t offset;
  friend bool operator==(const Listed&, const Listed&) = default;
};

std::vector<Listed> ListOf(const zp::ProgramImport& found) {
  std::vector<Listed> out;
  for (const auto& f : found.programs) out.push_back({f.program, f.variant, f.offset});
  return out;
}

TEST(ProgramImport, ListsEveryDumpOfAStreamInFileOrder) {
  const auto a = RandomProgram(1), b = RandomProgram(2);
  const std::string cut = StoredSyx(a).substr(0, 60);
  // Before the first dump: a note, a clock, another maker's message, and a
  // dump cut short by the next message.
  const std::string before = Of({0x90, 0x3C, 0x64, 0xF8}) + kForeignSysEx + cut;
  const std::string bytes = before + StoredSyx(a) + Of({0x80, 0x3C, 0x00}) + TransmittedSyx(b) + StoredSyx(b);
  const auto found = Scan(bytes);
  EXPECT_EQ(found.refusal, ImportRefusal::None);
  const std::size_t second = before.size() + 139 + 3;
  EXPECT_EQ(ListOf(found), (std::vector<Listed>{{a.program, DumpVariant::Stored, before.size()},
                                                {AsTransmitted(b.program), DumpVariant::Transmitted, second},
                                                {b.program, DumpVariant::Stored, second + 138}}));
  EXPECT_FALSE(found.soleContent);
}

TEST(ProgramImport, ListsTheDumpsOfEveryTrackOfAMidiFile) {
  const auto a = RandomProgram(3), b = RandomProgram(4);
  const std::string events = SysExEvent(TransmittedSyx(a));
  const std::string song = SongWith(events);
  const std::string second = Chunk("MTrk", SysExEvent(StoredSyx(b)) + kEndOfTrack);
  const auto found = Scan(song + second);
  // The F0 of each event, where the file holds it.
  const std::size_t first = song.size() - kEndOfTrack.size() - events.size() + 1;
  EXPECT_EQ(ListOf(found), (std::vector<Listed>{{AsTransmitted(a.program), DumpVariant::Transmitted, first},
                                                {b.program, DumpVariant::Stored, song.size() + 8 + 1}}));
}

// Only what is read as a message or event counts: a dump's bytes inside
// something else, or past the end of its track, are no dump.
TEST(ProgramImport, DumpsInsideOtherDataAreNotTaken) {
  const auto a = RandomProgram(5);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a dump after the end of its track", SongWith(kEndOfTrack + SysExEvent(StoredSyx(a)))},
      {"a dump inside a meta event", SongWith(Of({0x00, 0xFF, 0x7F}) + Vlq(139) + StoredSyx(a))},
      {"a dump in a chunk that is no track", Chunk("MThd", Of({0, 0, 0, 1, 0, 0x60})) +
                                                 Chunk("XTrk", SysExEvent(StoredSyx(a)) + kEndOfTrack)},
      {"a dump after an event no file holds", SongWith(Of({0x00, 0xF4}) + SysExEvent(StoredSyx(a)))},
      {"a data byte with no status before it", Chunk("MThd", Of({0, 0, 0, 1, 0, 0x60})) +
                                                   Chunk("MTrk", Of({0x00, 0x3C}) + SysExEvent(StoredSyx(a)))},
      {"an event longer than its dump", SongWith(SysExEvent(StoredSyx(a) + Of({0x00})))},
      {"a stream dump with a status byte inside", [&] {
         std::string s = StoredSyx(a);
         s[70] = static_cast<char>(0xF8);
         return s;
       }()},
      {"an event whose dump has a byte with bit 7", [&] {
         std::string s = StoredSyx(a);
         s[70] = static_cast<char>(0x85);
         return SongWith(SysExEvent(s));
       }()},
  };
  for (const auto& c : cases) {
    const auto found = Scan(c.bytes);
    EXPECT_TRUE(found.programs.empty()) << c.name;
    EXPECT_EQ(found.refusal, ImportRefusal::NoProgramDump) << c.name;
  }
}

// A sequencer may send a long message in timed parts: an F0 event without
// the F7, then F7 events with the rest, other events between them.
TEST(ProgramImport, ADumpInPartsIsReadWholeAndAnEscapeIsNoPart) {
  const auto a = RandomProgram(7);
  const std::string dump = StoredSyx(a);
  const auto packet = [](int status, const std::string& bytes) { return Of({0x00, status}) + Vlq(bytes.size()) + bytes; };
  const std::string note = Of({0x10, 0x90, 0x3C, 0x64});
  const std::string parts = packet(0xF0, dump.substr(1, 40)) + note + packet(0xF7, dump.substr(41, 60)) +
                            packet(0xF7, dump.substr(101));
  const std::string song = SongWith(parts);
  const auto found = Scan(song);
  ASSERT_EQ(found.programs.size(), 1u);
  EXPECT_EQ(found.programs[0].program, a.program);
  EXPECT_EQ(found.programs[0].offset, song.size() - kEndOfTrack.size() - parts.size() + 1);

  const struct {
    const char* name;
    std::string events;
  } none[] = {
      {"the last part missing", packet(0xF0, dump.substr(1, 40)) + packet(0xF7, dump.substr(41, 60))},
      {"a new message before the last part",
       packet(0xF0, dump.substr(1, 40)) + SysExEvent(kForeignSysEx) + packet(0xF7, dump.substr(41))},
      {"a dump in an escape", packet(0xF7, dump)},
      {"parts after a message that ended", SysExEvent(kForeignSysEx) + packet(0xF7, dump.substr(1))},
  };
  for (const auto& c : none) EXPECT_TRUE(Scan(SongWith(c.events)).programs.empty()) << c.name;
}

TEST(ProgramImport, ATrackCutShortIsReadAsFarAsItGoes) {
  const auto a = RandomProgram(6);
  const std::string file = SongWith(SysExEvent(StoredSyx(a)));
  const auto found = Scan(file.substr(0, file.size() - kEndOfTrack.size()));
  ASSERT_EQ(found.programs.size(), 1u);
  EXPECT_EQ(found.programs[0].program, a.program);
}

// Whether Save may write the program back over the file: only when the file
// holds nothing else.
TEST(ProgramImport, SoleContentIsAFileOfTheOneProgramAlone) {
  const auto a = RandomProgram(7);
  const struct {
    const char* name;
    std::string bytes;
    bool sole;
  } cases[] = {
      {"the stored dump", StoredSyx(a), true},
      {"the transmitted dump", TransmittedSyx(a), true},
      {"the editor's program file", ZpImage(a), true},
      {"a dump and a note", StoredSyx(a) + Of({0x90, 0x3C, 0x64}), false},
      {"a blank before the dump", Of({0x00}) + StoredSyx(a), false},
      {"two dumps", StoredSyx(a) + StoredSyx(a), false},
      {"a song with the dump", SongWith(SysExEvent(StoredSyx(a))), false},
      {"a program file with more after it", ZpImage(a) + "more", false},
  };
  for (const auto& c : cases) {
    const auto found = Scan(c.bytes);
    ASSERT_FALSE(found.programs.empty()) << c.name;
    EXPECT_EQ(found.soleContent, c.sole) << c.name;
  }
}

// A .zp name is read as it always was; the same bytes under any other name
// are scanned.
TEST(ProgramImport, TheNameDecidesHowAFileIsRead) {
  TempDir dir;
  const auto a = RandomProgram(8);
  WriteText(dir.File("bass.zp"), StoredSyx(a));
  WriteText(dir.File("bass.SYX"), StoredSyx(a));
  WriteText(dir.File("bass"), StoredSyx(a));
  EXPECT_EQ(zp::ImportProgramFile(dir.File("bass.zp")).refusal, ImportRefusal::InvalidZpFile);
  for (const char* name : {"bass.SYX", "bass"}) {
    const auto found = zp::ImportProgramFile(dir.File(name));
    ASSERT_EQ(found.programs.size(), 1u) << name;
    EXPECT_EQ(found.programs[0].program, a.program) << name;
  }
  // A program file with another dump after its 168 bytes: those are never read.
  WriteText(dir.File("two.Zp"), ZpImage(a) + StoredSyx(RandomProgram(9)));
  EXPECT_EQ(ListOf(zp::ImportProgramFile(dir.File("two.Zp"))),
            (std::vector<Listed>{{a.program, DumpVariant::Stored, 23}}));
  EXPECT_EQ(zp::ImportProgramFile(dir.File("missing.syx")).refusal, ImportRefusal::CannotOpen);
  EXPECT_EQ(zp::ImportProgramFile(dir.Path().string()).refusal, ImportRefusal::NotAFile);
}

// A long file costs no more than its first kImportReadLimit bytes.
TEST(ProgramImport, NoMoreThanTheLimitIsRead) {
  TempDir dir;
  const auto a = RandomProgram(10);
  for (const std::size_t end : {zp::kImportReadLimit, zp::kImportReadLimit + 1}) {
    const std::string path = dir.File("long.syx");
    WriteText(path, std::string(end - 139, '\0') + StoredSyx(a) + std::string(1000, '\0'));
    const auto found = zp::ImportProgramFile(path);
    EXPECT_EQ(found.programs.size(), end == zp::kImportReadLimit ? 1u : 0u) << end;
  }
}

}  // namespace
