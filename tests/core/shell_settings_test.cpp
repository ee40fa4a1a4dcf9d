// Window position and file-type registration in the settings.

#include <gtest/gtest.h>

#include "app/file_type_registration.h"
#include "app/window_position.h"
#include "file_faults.h"
#include "midi/midi_settings.h"
#include "temp_dir.h"

namespace {

using zp::platform::ProfileFile;

// Each coordinate is judged by itself. One that is absent or past the desktop edge becomes the
// centred one: (1280 - 639) / 2 = 320, (1024 - 400) / 2 = 312. The edge itself still counts as
// inside, so PosY=1024 stays while PosX=1281 falls back. Negative values are kept, junk reads as
// 0, and a desktop bottom of 480 gives 0, 0 even with a stored position.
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

// The limit lies between 480 and 481: at 480 the file is not even created, at 481 both coordinates
// are written, a negative one included.
TEST(WindowPosition, SaveOnlyOnTallScreens) {
  TempDir dir;
  const ProfileFile ini(dir.File("vxzp.ini"));
  zp::SaveWindowPosition(ini, 480, {10, 20});
  EXPECT_FALSE(std::filesystem::exists(ini.Path()));
  zp::SaveWindowPosition(ini, 481, {-5, 20});
  EXPECT_EQ(ReadText(ini.Path()), "[ZP-40 Voxandel]\nPosX=-5\nPosY=20\n");
}

// The stored value is the program path, a blank and ^.zp. The path is compared without regard to
// case, so /USR/BIN/VXZP counts as the same, while 0, another path or a value without a path is
// replaced.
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

// An executable file of the given name in `dir`.
std::string FakeProgram(const TempDir& dir, const std::string& name) {
  const std::string path = dir.File(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteText(path, "#!/bin/sh\n");
  // A file made by a stream has no execute bit, so it is set here to let the file pass as a
  // program.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// What a registration in `dir`/data asked the databases to do.
struct Registration {
  zp::DesktopFileType what;
  std::vector<std::string> toolRuns;
  explicit Registration(const TempDir& dir, const std::string& program) {
    what.dataHome = dir.File("data");
    what.programPath = program;
    what.iconPng = [](int size) { return "png " + std::to_string(size); };
    // The lambda holds this object's address, so a Registration has to stay where it was built: a
    // copy would still record into the first one's list.
    what.runTool = [this](const std::string& tool, const std::vector<std::string>& args) {
      toolRuns.push_back(tool + " " + args.at(0));
    };
  }
  bool Run() {
    // Dropping earlier calls lets a test run the same object again and see just what the latest
    // run asked for.
    toolRuns.clear();
    return zp::RegisterDesktopFileType(what);
  }
};

TEST(RegisterDesktopFileType, WritesEntriesOnceForTheSameProgram) {
  TempDir dir;
  const std::string a = FakeProgram(dir, "opt/a/vxzp");
  Registration r(dir, a);
  EXPECT_TRUE(r.Run());
  const std::string entry = ReadText(dir.File("data/applications/org.voxandel.vxzp.desktop"));
  EXPECT_NE(entry.find("\nExec=" + a + " %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=org.voxandel.vxzp\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-zp40-program;\n"), std::string::npos) << entry;
  EXPECT_NE(ReadText(dir.File("data/mime/packages/org.voxandel.vxzp.xml")).find("<glob pattern=\"*.zp\"/>"),
            std::string::npos);
  EXPECT_EQ(ReadText(dir.File("data/icons/hicolor/48x48/apps/org.voxandel.vxzp.png")), "png 48");
  EXPECT_EQ(ReadText(dir.File("data/icons/hicolor/256x256/apps/org.voxandel.vxzp.png")), "png 256");
  EXPECT_EQ(r.toolRuns, (std::vector<std::string>{"update-desktop-database " + dir.File("data/applications"),
                                                  "update-mime-database " + dir.File("data/mime")}));

  // Once the databases are there, a second start writes and runs nothing.
  WriteText(dir.File("data/applications/mimeinfo.cache"), "");
  // The recording runTool builds no databases, so the test puts empty caches there itself.
  WriteText(dir.File("data/mime/mime.cache"), "");
  EXPECT_FALSE(r.Run());
  EXPECT_TRUE(r.toolRuns.empty());

  r.what.programPath = FakeProgram(dir, "opt/b/vxzp");
  // A new path changes the Exec line but not the MIME package, so just the applications database
  // is due for an update.
  EXPECT_TRUE(r.Run());
  EXPECT_EQ(r.toolRuns, (std::vector<std::string>{"update-desktop-database " + dir.File("data/applications")}));
}

// Two layers of escaping meet here. Inside double quotes, a quote, backtick, dollar sign or
// backslash gets a backslash; then the string escaping of the entry file doubles every backslash.
// So the quote in a"b ends up behind two backslashes, and a lone backslash becomes four. A percent
// sign is doubled because Exec uses it for field codes, but does not call for quotes by itself.
// UTF-8 bytes pass unchanged.
TEST(DesktopExecArgument, QuotesOnlyWhatTheExecKeyReserves) {
  struct Case {
    const char* path;
    const char* exec;
  };
  const Case cases[] = {
      {"/usr/bin/vxzp", "/usr/bin/vxzp"},
      {"/home/ann/zp-40_v1.2+x,y=z@h/vxzp", "/home/ann/zp-40_v1.2+x,y=z@h/vxzp"},
      {"/home/ann/m\xc3\xbcsik/vxzp", "/home/ann/m\xc3\xbcsik/vxzp"},
      {"/opt/100%/vxzp", "/opt/100%%/vxzp"},
      {"/opt/ZP 40/vxzp", "\"/opt/ZP 40/vxzp\""},
      {"/opt/it's/vxzp", "\"/opt/it's/vxzp\""},
      {"/opt/a\"b/vxzp", "\"/opt/a\\\\\"b/vxzp\""},
      {"/opt/$HOME/vxzp", "\"/opt/\\\\$HOME/vxzp\""},
      {"/opt/a`b`/vxzp", "\"/opt/a\\\\`b\\\\`/vxzp\""},
      {"/opt/a\\b/vxzp", "\"/opt/a\\\\\\\\b/vxzp\""},
      {"/opt/~ann/vxzp", "\"/opt/~ann/vxzp\""},
      {"/opt/a;b&c|d/vxzp", "\"/opt/a;b&c|d/vxzp\""},
      {"/opt/(x)*?#<>/vxzp", "\"/opt/(x)*?#<>/vxzp\""},
      {"/opt/a\tb/vxzp", "\"/opt/a\\tb/vxzp\""},
      {"/opt/50% off/vxzp", "\"/opt/50%% off/vxzp\""},
  };
  for (const Case& c : cases) EXPECT_EQ(zp::DesktopExecArgument(c.path), c.exec) << c.path;
}

// The entry written for a program in an awkward folder starts that program
// when read back by the desktop entry rules.
TEST(DesktopExecArgument, ReadsBackAsTheSameProgram) {
  TempDir dir;
  for (const char* folder : {"plain", "with blank", "it's", "a\"b", "$x", "back\\slash", "100%", "tab\there"}) {
    const std::string program = FakeProgram(dir, std::string(folder) + "/vxzp");
    const std::string entry = zp::EditorDesktopEntry(zp::DesktopExecArgument(program));
    EXPECT_TRUE(zp::DesktopEntryStarts(entry, program, "")) << folder << "\n" << entry;
    // Without this second check, a reader that accepts every entry would pass too.
    EXPECT_FALSE(zp::DesktopEntryStarts(entry, FakeProgram(dir, "other/vxzp"), "")) << folder;
  }
}

// The user's entry is left out when the installed one meets three conditions: its Exec leads to
// this program, by path, link or search path; it is not hidden; and it lists the editor's MIME
// type. Each of the last three cases breaks one of them.
TEST(RegisterDesktopFileType, NoEntryOfTheUsersWhenAnInstalledOneStartsThisProgram) {
  struct Case {
    const char* name;
    const char* exec;     // the installed entry's; VXZP stands for the program's path
    const char* extra;    // more lines of the installed entry
    bool userEntry;       // an entry is written for the user
  };
  const Case cases[] = {
      {"the same path", "VXZP %f", "", false},
      {"a bare name on the PATH", "vxzp %f", "", false},
      {"a link to the program", "LINK %f", "", false},
      {"another program", "/usr/games/vxzp %f", "", true},
      {"a hidden entry", "VXZP %f", "Hidden=true\n", true},
      {"an entry for other files", "VXZP %f", "MimeType=audio/midi;\n", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string program = FakeProgram(dir, "usr/bin/vxzp");
    std::filesystem::create_symlink(program, dir.File("link-to-vxzp"));
    std::string exec = c.exec;
    // Placeholders are matched by case, so the lower-case vxzp stays a bare name for the search
    // path to resolve.
    if (exec.rfind("VXZP", 0) == 0) exec.replace(0, 4, program);
    if (exec.rfind("LINK", 0) == 0) exec.replace(0, 4, dir.File("link-to-vxzp"));
    std::filesystem::create_directories(dir.File("system/applications"));
    std::string installed = "[Desktop Entry]\nType=Application\nName=ZP-40 Voxandel\nExec=" + exec + "\n" + c.extra;
    // The type is added just when the case brings none; otherwise the audio/midi entry would claim
    // .zp programs as well.
    if (std::string(c.extra).find("MimeType") == std::string::npos)
      installed += "MimeType=application/x-zp40-program;\n";
    WriteText(dir.File("system/applications/org.voxandel.vxzp.desktop"), installed);

    Registration r(dir, program);
    // The first folder here and in searchPath does not exist, so the search has to go on to the
    // next.
    r.what.dataDirs = {dir.File("nowhere"), dir.File("system")};
    r.what.searchPath = dir.File("usr/local/bin") + ":" + dir.File("usr/bin");
    r.Run();
    EXPECT_EQ(std::filesystem::exists(dir.File("data/applications/org.voxandel.vxzp.desktop")), c.userEntry)
        << c.name;
  }
}

// An entry the user has from another copy would hide the installed one:
// starting the installed copy takes it away.
TEST(RegisterDesktopFileType, StartingTheInstalledCopyRemovesTheUsersEntry) {
  TempDir dir;
  const std::string installedProgram = FakeProgram(dir, "usr/bin/vxzp");
  Registration r(dir, FakeProgram(dir, "src/build/vxzp"));
  EXPECT_TRUE(r.Run());
  std::filesystem::create_directories(dir.File("system/applications"));
  // The bare name vxzp leads to the installed copy through searchPath, set below to usr/bin.
  WriteText(dir.File("system/applications/org.voxandel.vxzp.desktop"),
            zp::EditorDesktopEntry("vxzp"));
  r.what.programPath = installedProgram;
  r.what.dataDirs = {dir.File("system")};
  r.what.searchPath = dir.File("usr/bin");
  EXPECT_TRUE(r.Run());
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/applications/org.voxandel.vxzp.desktop")));
  // The MIME database is left alone here, although the recording tool never made its mime.cache.
  EXPECT_EQ(r.toolRuns, (std::vector<std::string>{"update-desktop-database " + dir.File("data/applications")}));
}

// Errors join the normal output, so a complaint from the tool, or from the shell when the tool is
// not installed, makes the text non-empty. The exit status is not passed on, and the text is empty
// if no pipe opens.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (pipe) ::pclose(pipe);
  return text;
}

// With the desktop's own tools: the entry passes desktop-file-validate, and
// the databases those tools build send .zp files, in any case, to it.
TEST(RegisterDesktopFileType, TheDesktopDatabasesSendZpFilesToTheEditor) {
  TempDir dir;
  zp::DesktopFileType what;
  what.dataHome = dir.File("data");
  // The blank in the folder name puts a quoted Exec argument before the validator. Unlike in
  // Registration, runTool is left as it comes, so nothing here merely records the calls.
  what.programPath = FakeProgram(dir, "my tools/vxzp");
  ASSERT_TRUE(zp::RegisterDesktopFileType(what));
  const std::string entry = dir.File("data/applications/org.voxandel.vxzp.desktop");
  EXPECT_EQ(Output("desktop-file-validate '" + entry + "'"), "");
  EXPECT_NE(ReadText(dir.File("data/applications/mimeinfo.cache"))
                .find("application/x-zp40-program=org.voxandel.vxzp.desktop;"),
            std::string::npos);
  const std::string globs = ReadText(dir.File("data/mime/globs2"));
  // A globs2 line holds weight, type, pattern and optional flags, split by colons. The line break
  // right after *.zp shows that no flag follows; cs would make the match case-sensitive.
  EXPECT_NE(globs.find(":application/x-zp40-program:*.zp\n"), std::string::npos) << globs;
  EXPECT_EQ(globs.find(":cs"), std::string::npos) << "the pattern is case-sensitive";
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
      // The snapshot is taken before the fault is applied and compared after it is undone, so the
      // fault's own traces do not count as a change.
      const std::string before = FolderSnapshot(dir.Path());
      const auto undo = ApplyFault(fault, path);
      const ProfileFile ini(path);
      // The stored /old/vxzp differs, so there is a write to attempt, and the call must return
      // true though the file refuses it.
      Check(found, zp::RegisterFileType(ini, "/usr/bin/vxzp"), "the association is not asked for");
      // This matches MIDIChannel=5 in the file, so channel 7 is a real change.
      int storedChannel = 5;
      zp::WriteMidiSettings(ini, 2, 7, storedChannel);
      zp::SaveWindowPosition(ini, 1024, {10, 307});
      // The expected 10, 307 is neither the stored 100, 50 nor the centred 320, 312, so it has to
      // come from what this ProfileFile object remembers.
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
