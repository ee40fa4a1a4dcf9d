#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>
#include <random>
#include <vector>

namespace zp::platform {

ReadableFile::ReadableFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return;
  }
  // The flag means nothing to a regular file; it goes so the descriptor reads as any other.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> ReadableFile::Read(std::size_t limit) {
  if (fd_ < 0) return std::nullopt;
  std::string bytes(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd_, bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  ReadableFile file(path);
  if (!file.IsOpen()) return std::nullopt;
  std::string content;
  for (;;) {
    const auto piece = file.Read(64 * 1024);
    if (!piece) return std::nullopt;
    if (piece->empty()) return content;
    content += *piece;
  }
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Temporary files are ".zp-" and six random letters or digits: hidden, and
// short whatever the length of the name they stand in for.
constexpr std::string_view kTemporaryPrefix = ".zp-";
constexpr std::size_t kTemporaryRandom = 6;
constexpr std::string_view kTemporaryLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A temporary file this old was left by a write that was killed (or lost its
// machine); no live write of another process takes anywhere near as long.
constexpr std::time_t kStaleSeconds = 60 * 60;

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryRandom || !name.starts_with(kTemporaryPrefix)) return false;
  for (const char c : name.substr(kTemporaryPrefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string RandomLetters() {
  unsigned char bytes[kTemporaryRandom] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  std::string letters;
  for (const unsigned char b : bytes) letters += kTemporaryLetters[b % kTemporaryLetters.size()];
  return letters;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string InFolder(const std::string& folder, std::string_view name) {
  return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

// The file that `path` names once every symbolic link in its place is
// followed, whether or not that file exists yet; nothing for a loop of links.
std::optional<std::string> FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::vector<char> link(PATH_MAX);
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return std::nullopt;
    const std::string target(link.data(), static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : InFolder(FolderOf(path), target);
  }
  return std::nullopt;
}

// Opened only when it is new: never a file or link that is already there.
int CreateTemporary(const std::string& folder, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = InFolder(folder, std::string(kTemporaryPrefix) + RandomLetters());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Only plain files of this user with a temporary's name, an hour old.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::time_t staleBefore = std::time(nullptr) - kStaleSeconds;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid() && info.st_mtime < staleBefore)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Root saving a user's file leaves it the user's; anyone else cannot give a
// file away, and the new file is simply theirs.
void KeepOwner(int fd, const struct stat& old) {
  if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) return;
}

// So that the rename itself survives a crash.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, ReadOnlyTarget readOnly) {
  return WriteFileAtomicallyReporting(path, bytes, readOnly) == WriteOutcome::Written;
}

WriteOutcome WriteFileAtomicallyReporting(const std::string& path, std::string_view bytes, ReadOnlyTarget readOnly) {
  return WriteFileAtomicallyFrom(path, [bytes](const ByteSink& write) { return write(bytes); }, readOnly);
}

WriteOutcome WriteFileAtomicallyFrom(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                     ReadOnlyTarget readOnly) {
  // Through a link the file it names is replaced, in its own folder, so the
  // link stays and keeps naming the file that holds the new bytes.
  const auto target = FollowLinks(path);
  if (!target) return WriteOutcome::NotCreated;
  struct stat existing {};
  const bool exists = ::stat(target->c_str(), &existing) == 0;
  // A directory, FIFO or device of that name is never replaced.
  if (exists && !S_ISREG(existing.st_mode)) return WriteOutcome::NotCreated;
  if (exists && readOnly == ReadOnlyTarget::Keep && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
    return WriteOutcome::NotCreated;
  const std::string folder = FolderOf(*target);
  RemoveStaleTemporaries(folder);
  std::string temp;
  const int fd = CreateTemporary(folder, temp);
  if (fd < 0) return WriteOutcome::NotCreated;

  if (exists) KeepOwner(fd, existing);
  const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
  bool ok = ::fchmod(fd, mode) == 0 && fill([fd](std::string_view piece) { return WriteAll(fd, piece); }) &&
            ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return WriteOutcome::NotWritten;
  }
  if (::rename(temp.c_str(), target->c_str()) != 0) {
    ::unlink(temp.c_str());
    return WriteOutcome::NotCreated;
  }
  SyncFolder(folder);
  return WriteOutcome::Written;
}

}  // namespace zp::platform
