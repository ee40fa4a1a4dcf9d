// Window position and file-type registration in the settings.

#include <gtest/gtest.h>

#include "app/file_type_registration.h"
#include "app/window_position.h"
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

}  // namespace
