// The settings files: the number rule, line-preserving edits, atomic writes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/profile_document.h"
#include "platform/profile_file.h"
#include "platform/profile_number.h"
#include "file_faults.h"
#include "temp_dir.h"

namespace {

using zp::platform::ParseProfileNumber;
using zp::platform::ProfileDocument;
using zp::platform::ProfileFile;

TEST(ProfileNumber, TheSettingsNumberRule) {
  struct Case {
    const char* text;
    int value;
  };
  // The whole text must be a number, or the result is 0. Blanks may lead but not follow, a sign
  // may stand before the $ of a hex number, and a value outside the int range gives 0 instead of
  // the nearest limit. The lowest int is written as a subtraction because 2147483648 does not fit
  // an int before the minus is applied.
  for (const Case c : {Case{"  -12", -12}, Case{"$1F", 31}, Case{"$1f", 31}, Case{"12x", 0}, Case{"", 0},
                       Case{"+7", 7}, Case{"abc", 0}, Case{"5", 5}, Case{"007", 7}, Case{"-", 0}, Case{"$", 0},
                       Case{"-$10", -16}, Case{"1 2", 0}, Case{"12 ", 0}, Case{"$G", 0}, Case{"2147483647", 2147483647},
                       Case{"-2147483648", -2147483647 - 1}, Case{"2147483648", 0}, Case{"99999999999999999999", 0},
                       Case{"\t3", 3}}) {
    EXPECT_EQ(ParseProfileNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ProfileNumber, TheLeadingDigitsRule) {
  struct Case {
    const char* text;
    int value;
  };
  // Unlike the rule above, this one reads digits up to the first other character, so "102abc"
  // gives 102 and "0x10" stops after the 0. A minus gives 0, $ has no meaning, and a value that is
  // too large stops at the int maximum.
  for (const Case c : {Case{"1", 1}, Case{"0", 0}, Case{"1x", 1}, Case{"102abc", 102}, Case{"abc", 0}, Case{"", 0},
                       Case{"  7", 7}, Case{"\t3", 3}, Case{"+4", 4}, Case{"-1", 0}, Case{"-", 0}, Case{"+", 0},
                       Case{"0x10", 0}, Case{"$1F", 0}, Case{"1 2", 1}, Case{"12 ", 12}, Case{"007", 7},
                       Case{"x1", 0}, Case{"2147483647", 2147483647}, Case{"99999999999999999999", 2147483647}}) {
    EXPECT_EQ(zp::platform::ParseLeadingNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ProfileDocument, FindsSectionsAndKeysWithoutRegardToCase) {
  const auto doc = ProfileDocument::Parse(
      "; a comment=not a key\n[Other]\nPosX=1\n[ZP-40 Voxandel]\n  posx =  320  \nMIDIPort=2\nposx=9\n");
  // The first of two equal keys wins, so 320 is read and not 9. Blanks around key and value are
  // dropped, and PosX in [Other] stays separate.
  EXPECT_EQ(doc.Get("zp-40 VOXANDEL", "PosX"), "320");
  EXPECT_EQ(doc.Get("other", "POSX"), "1");
  EXPECT_EQ(doc.Get("ZP-40 Voxandel", "midiport"), "2");
  // A missing key gives nullopt, which lets a caller tell it from a key whose value is empty.
  EXPECT_EQ(doc.Get("ZP-40 Voxandel", "GrayDlg"), std::nullopt);
  EXPECT_EQ(doc.Get("Missing", "PosX"), std::nullopt);
  EXPECT_EQ(doc.Get(" a comment", "not a key"), std::nullopt);
}

TEST(ProfileDocument, EmptyValueIsPresent) {
  const auto doc = ProfileDocument::Parse("[s]\nGrayDlg=\n");
  EXPECT_EQ(doc.Get("s", "GrayDlg"), "");
}

TEST(ProfileDocument, EditsKeepEveryOtherLine) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  // A replaced line takes the caller's spelling of the key, while a section header keeps its own.
  // A new key goes after the section's last entry, before the blank line that separates the next
  // section. A new section gets a blank line in front, except in an empty file. Added lines use
  // the file's own line ending. A missing final newline stays missing on a replace but is supplied
  // when a line is added.
  const Case cases[] = {
      {"replace", "; keep\n[A]\nx=1\n\n[B]\ny=2\n", "a", "X", "5", "; keep\n[A]\nX=5\n\n[B]\ny=2\n"},
      {"add key to section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
      {"add section", "[A]\nx=1\n", "New", "k", "v", "[A]\nx=1\n\n[New]\nk=v\n"},
      {"empty file", "", "New", "k", "v", "[New]\nk=v\n"},
      {"crlf kept", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
      {"no final newline", "[A]\nx=1", "A", "x", "2", "[A]\nx=2"},
      {"add to last section", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      {"first duplicate wins", "[A]\nx=1\nx=2\n", "A", "x", "9", "[A]\nx=9\nx=2\n"},
  };
  for (const Case& c : cases) {
    auto doc = ProfileDocument::Parse(c.before);
    doc.Set(c.section, c.key, c.value);
    EXPECT_EQ(doc.Serialize(), c.after) << c.name;
  }
}

TEST(ProfileDocument, RemoveTakesEveryLineOfTheKeyInItsSection) {
  // A key written twice by hand: once removed, neither line is read back.
  auto doc = ProfileDocument::Parse("[A]\nx=1\ny=2\n X =3\n\n[B]\nx=4\n");
  // The line " X =3" goes too, since names are compared without case or surrounding blanks, while
  // x in [B] stays. The result tells whether any line was removed, so the second call returns
  // false.
  EXPECT_TRUE(doc.Remove("a", "x"));
  EXPECT_EQ(doc.Get("A", "x"), std::nullopt);
  EXPECT_EQ(doc.Serialize(), "[A]\ny=2\n\n[B]\nx=4\n");
  EXPECT_FALSE(doc.Remove("A", "x"));
}

TEST(ProfileFile, MissingFileReadsDefaultsAndIsCreatedByAWrite) {
  TempDir dir;
  const ProfileFile ini(dir.File("vxzp.ini"));
  // Reading must neither fail nor need the file: each call returns its own default until the first
  // write creates it.
  EXPECT_EQ(ini.GetString("ZP-40 Voxandel", "PosX", "none"), "none");
  EXPECT_EQ(ini.GetInt("ZP-40 Voxandel", "PosX", 480), 480);
  ASSERT_TRUE(ini.WriteInt("ZP-40 Voxandel", "PosX", -3));
  ASSERT_TRUE(ini.WriteString("Extensions", "zp", "/usr/bin/vxzp ^.zp"));
  EXPECT_EQ(ini.GetInt("zp-40 voxandel", "posx", 480), -3);
  EXPECT_EQ(ReadText(ini.Path()), "[ZP-40 Voxandel]\nPosX=-3\n\n[Extensions]\nzp=/usr/bin/vxzp ^.zp\n");
}

TEST(ProfileFile, PresentKeyWithBadNumberReadsZero) {
  TempDir dir;
  WriteText(dir.File("a.ini"), "[S]\nMIDIChannel=12x\nEmpty=\n");
  const ProfileFile ini(dir.File("a.ini"));
  // The default serves only for an absent key. "12x" and the empty value are present, so they go
  // through the number rule and give 0, not 1.
  EXPECT_EQ(ini.GetInt("S", "MIDIChannel", 1), 0);
  EXPECT_EQ(ini.GetInt("S", "Empty", 1), 0);
  EXPECT_EQ(ini.GetInt("S", "Absent", 1), 1);
}

TEST(ProfileFile, WriteLeavesNoTemporaryAndKeepsPermissions) {
  TempDir dir;
  const std::string path = dir.File("z.ini");
  WriteText(path, "[S]\nk=1\n");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(ProfileFile(path).WriteString("S", "k", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // A write that puts a new file in place of the old one must carry the old mode over to it; 0640
  // differs from the usual mode of a new file, so a lost mode shows.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // One entry in the folder, the settings file itself, means no temporary stayed behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// The file's inode and time and its folder's time, with both times set far
// back first: a write, and any temporary made beside the file, changes one.
struct Stamp {
  ino_t inode = 0;
  timespec fileTime{}, folderTime{};
  // timespec has no comparison of its own, so seconds and nanoseconds are compared one by one.
  bool operator==(const Stamp& o) const {
    return inode == o.inode && fileTime.tv_sec == o.fileTime.tv_sec && fileTime.tv_nsec == o.fileTime.tv_nsec &&
           folderTime.tv_sec == o.folderTime.tv_sec && folderTime.tv_nsec == o.folderTime.tv_nsec;
  }
};
Stamp StampOf(const std::string& file, const std::string& folder) {
  struct stat f {}, d {};
  ::stat(file.c_str(), &f);
  ::stat(folder.c_str(), &d);
  // Only modification times are taken; access times are left out because merely reading the file
  // may move them.
  return {f.st_ino, f.st_mtim, d.st_mtim};
}
Stamp SetBack(const std::string& file, const std::string& folder) {
  // The two entries are the access and the modification time. Without this step, a write soon
  // after the file was made could fall in the same clock tick and leave the stamp equal.
  const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ::utimensat(AT_FDCWD, file.c_str(), longAgo, 0);
  ::utimensat(AT_FDCWD, folder.c_str(), longAgo, 0);
  return StampOf(file, folder);
}

TEST(ProfileFile, AValueWrittenAgainLeavesTheFileUntouched) {
  struct Case {
    const char* name;
    const char* before;
    std::function<bool(const ProfileFile&)> write;
    bool touches;
  };
  // The comparison is on the parsed value, not on the line's text: "posy = 20" already holds 20
  // and keeps its spelling and blanks. The last two cases prove that the stamp does notice a real
  // write.
  const Case cases[] = {
      {"the same text", "[Extensions]\nzp=/usr/bin/vxzp ^.zp\n",
       [](const ProfileFile& f) { return f.WriteString("Extensions", "zp", "/usr/bin/vxzp ^.zp"); }, false},
      {"the same number", "[ZP-40 Voxandel]\nPosX=-3\nPosY=20\n",
       [](const ProfileFile& f) { return f.WriteInt("ZP-40 Voxandel", "PosX", -3); }, false},
      {"names in another case, blanks around", "[zp-40 voxandel]\nposy = 20\n",
       [](const ProfileFile& f) { return f.WriteInt("ZP-40 Voxandel", "PosY", 20); }, false},
      {"another value", "[ZP-40 Voxandel]\nPosX=-3\n",
       [](const ProfileFile& f) { return f.WriteInt("ZP-40 Voxandel", "PosX", 4); }, true},
      {"a key not there", "[ZP-40 Voxandel]\nPosX=-3\n",
       [](const ProfileFile& f) { return f.WriteInt("ZP-40 Voxandel", "PosY", -3); }, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("vxzp.ini");
    WriteText(path, c.before);
    // Must come after WriteText, which would otherwise move the times again.
    const Stamp before = SetBack(path, dir.Path().string());
    // A write that finds nothing to change still reports success.
    EXPECT_TRUE(c.write(ProfileFile(path))) << c.name;
    // Compares two truth values: the stamp must be equal exactly when the case should not touch
    // the file.
    EXPECT_EQ(StampOf(path, dir.Path().string()) == before, !c.touches) << c.name;
    if (!c.touches) {
      EXPECT_EQ(ReadText(path), c.before) << c.name;
    }
  }
}

TEST(ProfileFile, FailedWriteLeavesTheOldFile) {
  TempDir dir;
  // The target is a directory: the rename cannot replace it.
  std::filesystem::create_directory(dir.File("busy.ini"));
  EXPECT_FALSE(ProfileFile(dir.File("busy.ini")).WriteString("S", "k", "v"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("busy.ini")));
  // The failed write must also clear away its temporary, leaving only the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
  // Missing parent folders make the write fail; they are not created.
  EXPECT_FALSE(ProfileFile(dir.File("no/such/dir.ini")).WriteString("S", "k", "v"));
}

TEST(ProfileFile, AFileThatTakesNoWriteIsLeftAsItWasAndTheValueKeptForTheRun) {
  for (const FileFault fault : kFileFaults) {
    TempDir dir;
    const std::string path = dir.File("vxzp.ini");
    // Failures are gathered as text and returned, so the expectation at the end can name the fault
    // beside them; an empty report means the checks held.
    const std::string report = AsOrdinaryUser(dir.Path(), [&] {
      std::string found;
      PutInPlace(fault, path, "[ZP-40 Voxandel]\nMIDIPort=3\nMIDIChannel=5\n\n[Extensions]\nzp=/usr/bin/vxzp ^.zp\n");
      // Taken before the fault is applied and compared after it is undone, so the fault's own
      // effect on the folder does not count as a change.
      const std::string before = FolderSnapshot(dir.Path());
      const ProfileFile ini(path);
      const auto undo = ApplyFault(fault, path);
      Check(found, !ini.WriteInt("ZP-40 Voxandel", "PosY", 307), "the write reports success");
      // PosY is not in the file and the default is 0, so 307 can only come from the value kept in
      // memory.
      Check(found, ini.GetInt("ZP-40 Voxandel", "PosY", 0) == 307, "the value is not kept for the run");
      Check(found, !ini.WriteString("Extensions", "zp", "/opt/vxzp ^.zp"), "the second write reports success");
      // Here the file still holds the old path, so a kept value must win over the stored one, and
      // it is found without regard to case.
      Check(found, ini.GetString("extensions", "ZP", "") == "/opt/vxzp ^.zp", "the second value is not kept");
      undo();
      const std::string after = FolderSnapshot(dir.Path());
      Check(found, after == before, "the folder changed from\n" + before + "to\n" + after);
      return found;
    });
    EXPECT_EQ(report, "") << FaultName(fault);
  }
}

TEST(ProfileFile, ValuesKeptForTheRunGoWithTheNextWriteThatSucceeds) {
  TempDir dir;
  const ProfileFile ini(dir.File("vxzp.ini"));
  // A directory at the file's path makes the first write fail; removing it lets the next one
  // through.
  std::filesystem::create_directory(ini.Path());
  EXPECT_FALSE(ini.WriteInt("ZP-40 Voxandel", "PosX", 12));
  std::filesystem::remove(ini.Path());
  ASSERT_TRUE(ini.WriteInt("ZP-40 Voxandel", "PosY", 34));
  // The second call names only PosY, yet PosX, kept from the failed write, is stored with it and
  // in front of it.
  EXPECT_EQ(ReadText(ini.Path()), "[ZP-40 Voxandel]\nPosX=12\nPosY=34\n");
}

TEST(ProfileFile, WritesThroughALinkToTheFileItNames) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: the link names a file not yet made
    const char* after;
  };
  const Case cases[] = {{"link to a settings file", "[S]\nk=1\nother=x\n", "[S]\nk=2\nother=x\n"},
                        {"link to a file not yet made", nullptr, "[S]\nk=2\n"}};
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    // Without this file the link dangles, and the write must create its target.
    if (c.before) WriteText(dir.File("real/vxzp.ini"), c.before);
    // The target is relative, so it counts from the folder that holds the link.
    std::filesystem::create_symlink("real/vxzp.ini", dir.File("vxzp.ini"));
    EXPECT_TRUE(ProfileFile(dir.File("vxzp.ini")).WriteString("S", "k", "2")) << c.name;
    // A rename onto the link's own path would replace the link with a plain file and leave the
    // real settings old, so the write must follow the link first.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("vxzp.ini"))) << c.name;
    EXPECT_EQ(ReadText(dir.File("real/vxzp.ini")), c.after) << c.name;
    // The list covers both folders, so a temporary left beside the link or beside its target would
    // show.
    EXPECT_EQ(FolderNames(dir.Path()), "real real/vxzp.ini vxzp.ini") << c.name;
  }
}

}  // namespace
