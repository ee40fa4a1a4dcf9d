// Window position and file-type registration in the settings.

#include <gtest/gtest.h>

#include "app/file_type_registration.h"
#include "app/window_position.h"
#include "file_faults.h"
#include "midi/midi_settings.h"
#include "temp_dir.h"

namespace {

using zp::platform::ProfileFile;

TEST(WindowPosition, LoadRules) {
  struct Case {
    const char* file;
    int desktopBottom;
    int x, y;
  };
  // Desktop 1280 wide; window as created ends at 639, 400.
  const Case cases[] = {
      {"", 1024, 320, 312},
      {"[ZP-40 Voxandel]\nPosX=100\nPosY=50\n", 1024, 100, 50},
      {"[ZP-40 Voxandel]\nPosX=100\nPosY=50\n", 480, 0, 0},
      {"[ZP-40 Voxandel]\nPosX=1281\nPosY=1024\n", 1024, 320, 1024},
      {"[ZP-40 Voxandel]\nPosX=-40\nPosY=junk\n", 1024, -40, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir.File("vxzp.ini"), c.file);
    const zp::Point p = zp::LoadWindowPosition(ProfileFile(dir.File("vxzp.ini")), 1280, c.desktopBottom, 639, 400);
    EXPECT_EQ(p.x, c.x) << c.file << " " << c.desktopBottom;
    EXPECT_EQ(p.y, c.y) << c.file << " " << c.desktopBottom;
  }
}

TEST(WindowPosition, SaveOnlyOnTallScreens) {
  TempDir dir;
  const ProfileFile ini(dir.File("vxzp.ini"));
  zp::SaveWindowPosition(ini, 480, {10, 20});
  EXPECT_FALSE(std::filesystem::exists(ini.Path()));
  zp::SaveWindowPosition(ini, 481, {-5, 20});
  EXPECT_EQ(ReadText(ini.Path()), "[ZP-40 Voxandel]\nPosX=-5\nPosY=20\n");
}

TEST(RegisterFileType, WritesOnlyWhenThePathDiffers) {
  struct Case {
    const char* before;
    bool writes;
  };
  const Case cases[] = {
      {"", true},
      {"[Extensions]\nzp=0\n", true},
      {"[Extensions]\nzp=/opt/old/vxzp ^.zp\n", true},
      {"[Extensions]\nzp=/USR/BIN/VXZP ^.zp\n", false},
      {"[Extensions]\nzp=/usr/bin/vxzp ^.zp\n", false},
      {"[Extensions]\nzp=^.zp\n", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir.File("vxzp.ini"), c.before);
    const ProfileFile ini(dir.File("vxzp.ini"));
    EXPECT_EQ(zp::RegisterFileType(ini, "/usr/bin/vxzp"), c.writes) << c.before;
    if (c.writes) EXPECT_EQ(ini.GetString("Extensions", "zp", ""), "/usr/bin/vxzp ^.zp");
    else EXPECT_EQ(ReadText(ini.Path()), c.before);
  }
}

TEST(RegisterDesktopFileType, WritesEntriesOnceForTheSameProgram) {
  TempDir dir;
  EXPECT_TRUE(zp::RegisterDesktopFileType(dir.Path().string(), "/opt/a/vxzp"));
  const std::string entry = ReadText(dir.File("applications/vxzp.desktop"));
  EXPECT_NE(entry.find("Exec=\"/opt/a/vxzp\" %f"), std::string::npos);
  EXPECT_NE(ReadText(dir.File("mime/packages/vxzp-zp.xml")).find("*.zp"), std::string::npos);
  EXPECT_FALSE(zp::RegisterDesktopFileType(dir.Path().string(), "/opt/a/vxzp"));
  EXPECT_TRUE(zp::RegisterDesktopFileType(dir.Path().string(), "/opt/b/vxzp"));
}

// A run of the editor on a settings file that takes no write: the start-up's
// association, MIDI Setup's OK and the quit's window position leave the file
// as it was, and the run itself goes on with what it set.
TEST(EditorSettings, AFileThatTakesNoWriteKeepsEverySetting) {
  for (const FileFault fault : kFileFaults) {
    TempDir dir;
    const std::string path = dir.File("vxzp.ini");
    const std::string report = AsOrdinaryUser(dir.Path(), [&] {
      std::string found;
      PutInPlace(fault, path,
                 "[ZP-40 Voxandel]\nMIDIPort=3\nMIDIChannel=5\nPosX=100\nPosY=50\n\n[Extensions]\nzp=/old/vxzp ^.zp\n");
      const std::string before = FolderSnapshot(dir.Path());
      const auto undo = ApplyFault(fault, path);
      const ProfileFile ini(path);
      Check(found, zp::RegisterFileType(ini, "/usr/bin/vxzp"), "the association is not asked for");
      int storedChannel = 5;
      zp::WriteMidiSettings(ini, 2, 7, storedChannel);
      zp::SaveWindowPosition(ini, 1024, {10, 307});
      const zp::Point p = zp::LoadWindowPosition(ini, 1280, 1024, 639, 400);
      Check(found, p.x == 10 && p.y == 307, "the position of this run is not kept");
      Check(found, ini.GetInt("ZP-40 Voxandel", "MIDIChannel", 0) == 7, "the channel of this run is not kept");
      undo();
      const std::string after = FolderSnapshot(dir.Path());
      Check(found, after == before, "the folder changed from\n" + before + "to\n" + after);
      return found;
    });
    EXPECT_EQ(report, "") << FaultName(fault);
  }
}

}  // namespace
