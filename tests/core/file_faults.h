#pragma once
// Files that are there and yet take no write, and the means to test them.
//
// Permission cases run as an ordinary user. Root reads and writes whatever the
// mode bits say, so when the tests run as root the case runs in a child
// process that has dropped to "nobody"; otherwise the child keeps the
// caller's rights. The case hands back what it found wrong (empty when every
// check held), so a failure shows in the calling test.

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Adds `what` to `report` unless `ok`.
inline void Check(std::string& report, bool ok, const std::string& what) {
  if (!ok) report += what + "\n";
}

// Runs `body` as an ordinary user that owns `folder` (and may enter it).
inline std::string AsOrdinaryUser(const std::filesystem::path& folder, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(fds[0]);
    std::string report;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      const uid_t uid = nobody ? nobody->pw_uid : 65534;
      const gid_t gid = nobody ? nobody->pw_gid : 65534;
      if (::chown(folder.c_str(), uid, gid) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 ||
          ::setuid(uid) != 0 || ::geteuid() == 0)
        report = "could not become an ordinary user\n";
    }
    if (report.empty()) report = body();
    std::string_view rest = report;
    while (!rest.empty()) {
      const ssize_t n = ::write(fds[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "the case ended abnormally\n";
  return report;
}

// Every entry under `folder` with its kind, mode and bytes, one line each in
// name order: equal snapshots mean nothing was lost, truncated or left behind.
inline std::string FolderSnapshot(const std::filesystem::path& folder) {
  std::vector<std::string> lines;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    std::ostringstream line;
    line << p.lexically_relative(folder).string() << " mode " << std::oct << (st.st_mode & 07777)
         << std::dec;
    if (S_ISLNK(st.st_mode)) {
      line << " link " << std::filesystem::read_symlink(p, ec).string();
    } else if (S_ISDIR(st.st_mode)) {
      line << " folder";
    } else {
      std::ifstream in(p, std::ios::binary);
      line << " bytes " << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    lines.push_back(line.str());
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The names under `folder`, in order, separated by blanks.
inline std::string FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// The ways a file can be there and yet take no write.
enum class FileFault {
  UnreadableFile,       // mode 200: the file may be written but not read
  DirectoryInItsPlace,  // a folder of the file's name, with a file inside
  ReadOnlyFolder,       // the file is readable; its folder takes no new file
  ReadOnlyFile,         // mode 444
};
constexpr FileFault kFileFaults[] = {FileFault::UnreadableFile, FileFault::DirectoryInItsPlace,
                                     FileFault::ReadOnlyFolder, FileFault::ReadOnlyFile};

inline const char* FaultName(FileFault fault) {
  switch (fault) {
    case FileFault::UnreadableFile: return "file that cannot be read";
    case FileFault::DirectoryInItsPlace: return "folder in the file's place";
    case FileFault::ReadOnlyFolder: return "read-only folder";
    case FileFault::ReadOnlyFile: return "read-only file";
  }
  return "";
}

// Makes the file at `path` with `text` (or, for a directory in its place, the
// directory with a file of that text inside), still readable and writable.
inline void PutInPlace(FileFault fault, const std::string& path, const std::string& text) {
  const std::string file = fault == FileFault::DirectoryInItsPlace ? path + "/inside" : path;
  if (fault == FileFault::DirectoryInItsPlace) std::filesystem::create_directory(path);
  std::ofstream(file, std::ios::binary) << text;
  ::chmod(file.c_str(), 0644);
}

// Puts the fault on what `PutInPlace` made; the result takes it away again.
inline std::function<void()> ApplyFault(FileFault fault, const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  switch (fault) {
    case FileFault::UnreadableFile:
      ::chmod(path.c_str(), 0200);
      return [path] { ::chmod(path.c_str(), 0644); };
    case FileFault::ReadOnlyFolder:
      ::chmod(folder.c_str(), 0500);
      return [folder] { ::chmod(folder.c_str(), 0700); };
    case FileFault::ReadOnlyFile:
      ::chmod(path.c_str(), 0444);
      return [path] { ::chmod(path.c_str(), 0644); };
    case FileFault::DirectoryInItsPlace:
      break;
  }
  return [] {};
}
