/*
 * Ties .zp files to this editor in two places: a line in the settings file, and desktop entry,
 * MIME package and icon files under the user's data folder. Both registrations compare what is
 * already stored with what they would write, so a repeated start with the same program path leaves
 * the files alone, and both return whether something changed. The desktop side first looks for an
 * installed entry that already starts this executable and, if there is one, withdraws its own
 * entry instead of writing it. To recognise such an entry, the parsing helpers undo the quoting
 * and escaping that the writing helpers apply, so the two sides must stay in step. The desktop's
 * database tools run last, once the files they index are in place.
 */
#include "app/file_type_registration.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/atomic_file.h"
#include "resources/settings_keys.h"

namespace zp {

namespace {

// Follows the program path in the stored value, so "/opt/ed" is kept as "/opt/ed ^.zp".
// RegisterFileType cuts it off again by length alone, without checking the text.
constexpr std::string_view kTail = " ^.zp";

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower on a negative char, as in UTF-8 bytes where char is signed,
           // is undefined.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Returns true when the setting was written, false when it already named this program.
bool RegisterFileType(const platform::ProfileFile& settings, const std::string& programPath) {
  std::string value = settings.GetString(keys::kExtensions, keys::kZpExtension, "0");
  // An absent key reads as the default "0", so absence and a stored value starting with 0 are
  // treated alike: both get written.
  const bool missing = !value.empty() && value.front() == '0';
  // A value no longer than the five-character tail holds no path and becomes empty, which also
  // keeps the subtraction from wrapping below zero.
  if (!missing) value = value.size() <= kTail.size() ? std::string() : value.substr(0, value.size() - kTail.size());
  if (!missing && EqualNoCase(value, programPath)) return false;
  settings.WriteString(keys::kExtensions, keys::kZpExtension, programPath + std::string(kTail));
  return true;
}

// Turns a path into the first argument of an Exec line in two layers, argument quoting and then
// string escaping. For example /opt/a$b is first quoted as "/opt/a\$b" and then written as
// "/opt/a\\$b". ExecProgram peels the layers off in the opposite order.
std::string DesktopExecArgument(const std::string& path) {
  // The characters freedesktop.org's desktop entry format reserves in Exec.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string arg;
  if (path.find_first_of(kReserved) == std::string::npos) {
    arg = path;
  } else {
    arg = "\"";
    for (char c : path) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
      arg += c;
    }
    arg += '"';
  }
  // Field codes, then the escapes every string value has.
  std::string out;
  for (char c : arg) {
    switch (c) {
      // A percent sign starts a field code in Exec, so a literal one is doubled. It does not call
      // for quotes: /opt/50%/ed becomes /opt/50%%/ed.
      case '%': out += "%%"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Expects execProgram already quoted and escaped by DesktopExecArgument, since it is inserted as
// it stands. The %f after it is where the desktop puts the file being opened.
std::string EditorDesktopEntry(const std::string& execProgram) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=ZP-40 Voxandel\n"
         "GenericName=Sound Module Patch Editor\n"
         "Comment=Edit the programs of the ZP-40 sound module and hear every change\n"
         "Exec=" + execProgram + " %f\n"
         "Icon=" + kDesktopId + "\n"
         "MimeType=" + kMimeType + ";\n"
         "Categories=AudioVideo;Audio;Midi;\n"
         "Keywords=MIDI;synthesizer;patch;sound;\n"
         "Terminal=false\n";
}

// Defines the type by its *.zp pattern. The type name comes from the same constant as the desktop
// entry's MimeType line; if the two differed, the desktop would not connect .zp files with the
// editor.
std::string MimePackage() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
         "    <comment>ZP-40 program</comment>\n"
         "    <sub-class-of type=\"audio/midi\"/>\n"
         "    <generic-icon name=\"audio-x-generic\"/>\n"
         "    <glob pattern=\"*.zp\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

namespace {

// The value of `key` in the [Desktop Entry] group, as written.
std::string EntryValue(const std::string& entry, std::string_view key) {
  bool inGroup = false;
  std::size_t at = 0;
  while (at < entry.size()) {
    std::size_t end = entry.find('\n', at);
    if (end == std::string::npos) end = entry.size();
    std::string_view line(entry.data() + at, end - at);
    at = end + 1;
    if (!line.empty() && line.front() == '[') {
      // Keys in other groups, such as desktop actions with an Exec of their own, must not be taken
      // for the main entry's.
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup || line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // Rejects longer keys that merely begin with the wanted one: looking for Name, the line
    // Name[de]=... leaves "[de]=..." and is passed over.
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return std::string(line);
  }
  return {};
}

// The program an Exec value starts: the string escapes undone, then its
// first argument, quoted or not.
std::string ExecProgram(const std::string& exec) {
  std::string value;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (exec[i] != '\\' || i + 1 == exec.size()) {
      value += exec[i];
      continue;
    }
    const char next = exec[++i];
    value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  std::string program;
  std::size_t i = 0;
  if (!value.empty() && value.front() == '"') {
    for (i = 1; i < value.size() && value[i] != '"'; ++i) {
      // Inside quotes a backslash makes the next character literal, so an escaped quote does not
      // end the argument.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      program += value[i];
    }
  } else {
    for (; i < value.size() && value[i] != ' ' && value[i] != '\t'; ++i) program += value[i];
  }
  std::string out;
  for (std::size_t k = 0; k < program.size(); ++k) {
    out += program[k];
    // Only doubled percent signs are folded into one; a single one stays as written.
    if (program[k] == '%' && k + 1 < program.size() && program[k + 1] == '%') ++k;
  }
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Compares the files themselves, so a symbolic link and its target count as the same. A path that
// can't be resolved gives false.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Empty items are dropped: "/bin::/usr/bin" gives two folders.
std::vector<std::string> SplitColons(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find(':', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) parts.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// Compares whole items between semicolons, so a longer type name that contains ours does not
// match. The last item may lack its semicolon.
bool ListsOurType(const std::string& entry) {
  const std::string types = EntryValue(entry, "MimeType");
  std::size_t at = 0;
  while (at < types.size()) {
    std::size_t end = types.find(';', at);
    if (end == std::string::npos) end = types.size();
    if (types.compare(at, end - at, kMimeType) == 0) return true;
    at = end + 1;
  }
  return false;
}

// An installed entry for .zp files that starts this very executable.
bool InstalledEntryStartsThis(const DesktopFileType& what) {
  std::error_code ec;
  const std::filesystem::path ownApplications = std::filesystem::path(what.dataHome) / "applications";
  for (const std::string& dir : what.dataDirs) {
    const std::filesystem::path applications = std::filesystem::path(dir) / "applications";
    // The user's own folder may also be among the data folders. The entry written there by
    // RegisterDesktopFileType must not count as an installed one, or the next start would remove
    // it.
    if (SameFile(applications.string(), ownApplications.string())) continue;
    // The error code form keeps a missing or unreadable folder from throwing; the search goes on
    // with the next one.
    for (std::filesystem::directory_iterator it(applications, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".desktop") continue;
      const std::optional<std::string> entry = platform::ReadWholeFile(it->path().string());
      if (!entry || !ListsOurType(*entry)) continue;
      // Hidden=true marks an entry as deleted in the desktop entry format, so it can't stand in
      // for ours.
      if (EntryValue(*entry, "Hidden") == "true") continue;
      if (DesktopEntryStarts(*entry, what.programPath, what.searchPath)) return true;
    }
  }
  return false;
}

// Removes a file of ours (one that names our MIME type); whether it was there.
bool RemoveOurs(const std::string& path) {
  const std::optional<std::string> text = platform::ReadWholeFile(path);
  // The content check leaves alone a file that has the same name but does not mention our type.
  if (!text || text->find(kMimeType) == std::string::npos) return false;
  return ::unlink(path.c_str()) == 0;
}

}  // namespace

// False when the entry has no Exec program. A program with a slash is compared directly, without
// consulting searchPath.
bool DesktopEntryStarts(const std::string& entry, const std::string& programPath, const std::string& searchPath) {
  const std::string program = ExecProgram(EntryValue(entry, "Exec"));
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return SameFile(program, programPath);
  // A bare name starts the first executable of that name on the PATH.
  for (const std::string& dir : SplitColons(searchPath)) {
    const std::string candidate = dir + "/" + program;
    // The first executable found decides, even when it is another program: a match further along
    // the path would not be the one started.
    if (IsExecutableFile(candidate)) return SameFile(candidate, programPath);
  }
  return false;
}

void RunDesktopTool(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // These pointers refer to the strings inside argv, which must therefore stay unchanged until the
  // spawn call returns.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return;  // not installed: the desktop reads the files without it, only later
  // A tool that hangs must not hold the editor's start for long.
  for (int waited = 0; waited < 10000; waited += 10) {
    int status = 0;
    // With WNOHANG the result is 0 only while the tool still runs; its end or an error stops the
    // wait. At 10 ms a turn, the loop gives up after about ten seconds, and the kill is followed
    // by a blocking wait so that no zombie remains.
    if (::waitpid(pid, &status, WNOHANG) != 0) return;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Returns true when an entry, MIME package or icon was written or removed; a database rebuilt only
// because it was missing does not count.
bool RegisterDesktopFileType(const DesktopFileType& what) {
  const std::string applications = what.dataHome + "/applications";
  const std::string mimeDir = what.dataHome + "/mime";
  const std::string desktopPath = applications + "/" + kDesktopId + ".desktop";
  const std::string mimePath = mimeDir + "/packages/" + kDesktopId + ".xml";
  const auto run = [&](const std::string& program, const std::string& folder) {
    if (what.runTool) what.runTool(program, {folder});
    else RunDesktopTool(program, {folder});
  };
  // Names of earlier versions, which would show the editor twice.
  const bool oldRemoved = RemoveOurs(applications + "/vxzp.desktop");
  // Both removals come before the branch below, and their results are kept, because either path
  // must then refresh the matching database.
  const bool oldMimeRemoved = RemoveOurs(mimeDir + "/packages/vxzp-zp.xml");

  if (InstalledEntryStartsThis(what)) {
    // An entry of ours would only hide the installed one.
    const bool removed = RemoveOurs(desktopPath) || oldRemoved;
    if (removed) run("update-desktop-database", applications);
    if (oldMimeRemoved) run("update-mime-database", mimeDir);
    return removed || oldMimeRemoved;
  }

  const std::string desktop = EditorDesktopEntry(DesktopExecArgument(what.programPath));
  const std::string mime = MimePackage();
  bool applicationsChanged = oldRemoved;
  bool mimeChanged = oldMimeRemoved;
  std::error_code ignored;
  // A file that can't be read yields no value, which differs from the text, so a missing entry is
  // written as well.
  if (platform::ReadWholeFile(desktopPath) != desktop) {
    std::filesystem::create_directories(applications, ignored);
    applicationsChanged |= platform::WriteFileAtomically(desktopPath, desktop);
  }
  if (platform::ReadWholeFile(mimePath) != mime) {
    std::filesystem::create_directories(mimeDir + "/packages", ignored);
    mimeChanged |= platform::WriteFileAtomically(mimePath, mime);
  }
  bool iconsChanged = false;
  for (int size : {48, 256}) {
    const std::string folder =
        what.dataHome + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    const std::string iconPath = folder + "/" + kDesktopId + ".png";
    // An icon already there is never compared or replaced, unlike the entry and the MIME package.
    // Without an iconPng function no icons are written.
    if (!what.iconPng || std::filesystem::exists(iconPath, ignored)) continue;
    std::filesystem::create_directories(folder, ignored);
    iconsChanged |= platform::WriteFileAtomically(iconPath, what.iconPng(size));
  }
  // The desktop finds handlers and types through the compiled databases;
  // a folder whose database is missing gets one too.
  if (applicationsChanged || !std::filesystem::exists(applications + "/mimeinfo.cache", ignored))
    run("update-desktop-database", applications);
  if (mimeChanged || !std::filesystem::exists(mimeDir + "/mime.cache", ignored)) run("update-mime-database", mimeDir);
  return applicationsChanged || mimeChanged || iconsChanged;
}
}  // namespace zp
