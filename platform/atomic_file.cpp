#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

namespace zp::platform {

ReadableFile::ReadableFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    notRegular_ = known;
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
// `found` tells whether it exists, and `info` is then its status.
std::optional<std::string> FollowLinks(std::string path, struct stat& info, bool& found) {
  for (int hops = 0; hops < 40; ++hops) {
    found = ::lstat(path.c_str(), &info) == 0;
    if (!found || !S_ISLNK(info.st_mode)) return path;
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

// The number after /proc/self/fd/, through which a file that has no name
// yet is given one.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the unnamed file `fd` the name `path`: straight from the descriptor
// where the system lets this user (root, or a kernel that allows it for a
// file one made), else through /proc; which one works is learnt once.
bool LinkUnnamed(int fd, const std::string& path) {
  static std::atomic<bool> fromDescriptor{true};
  if (fromDescriptor.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EPERM && errno != ENOENT && errno != EINVAL) return false;
    fromDescriptor.store(false, std::memory_order_relaxed);
  }
  return ::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file `fd` a hidden temporary's name in `folder`: by a
// link where the system allows it, else as a copy of its bytes.
bool NameAsTemporary(int fd, const std::string& folder, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = InFolder(folder, std::string(kTemporaryPrefix) + RandomLetters());
    if (LinkUnnamed(fd, temp)) return true;
    if (errno != EEXIST) break;
  }
  const int copy = CreateTemporary(folder, temp);
  if (copy < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && ::fchmod(copy, info.st_mode & 07777) == 0;
  char block[64 * 1024];
  for (off_t at = 0; ok;) {
    const ssize_t n = ::pread(fd, block, sizeof block, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(copy, std::string_view(block, static_cast<std::size_t>(n)));
    at += n;
  }
  ok = (::close(copy) == 0) && ok;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// A complete file for the name `path`: in place already, or a temporary
// beside its target that is yet to be renamed over it.
struct Temporary {
  WriteOutcome outcome = WriteOutcome::NotCreated;
  bool placed = false;    // the new file holds the target's name, no temporary
  std::string temp, target;
  bool replaces = false;  // a file holds the target's name
  std::uint64_t device = 0, replacedDevice = 0, replacedInode = 0;
  std::uint64_t bytes = 0;
};

struct TemporaryRules {
  FileSync* syncData = nullptr;  // makes the bytes durable before the file is closed
  // A new file is written with no name at all and given the target's in
  // one step once complete, which no other file can have meanwhile: no
  // temporary to rename and none that a killed write leaves behind.
  bool placeNewFiles = false;
  // When given, a folder is cleared of stale temporaries only the first time it is met.
  std::vector<std::string>* sweptFolders = nullptr;
};

// Everything of an atomic write up to the rename.
Temporary WriteTemporary(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                         ReadOnlyTarget readOnly, const TemporaryRules& rules) {
  Temporary t;
  // Through a link the file it names is replaced, in its own folder, so the
  // link stays and keeps naming the file that holds the new bytes.
  struct stat existing {};
  bool exists = false;
  const auto target = FollowLinks(path, existing, exists);
  if (!target) return t;
  // A directory, FIFO or device of that name is never replaced.
  if (exists && !S_ISREG(existing.st_mode)) return t;
  if (exists && readOnly == ReadOnlyTarget::Keep && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
    return t;
  const std::string folder = FolderOf(*target);
  std::vector<std::string>* swept = rules.sweptFolders;
  if (!swept || std::find(swept->begin(), swept->end(), folder) == swept->end()) {
    RemoveStaleTemporaries(folder);
    if (swept) swept->push_back(folder);
  }
  // Unnamed, the file takes the umask's mode as it is made.
  int fd = !exists && rules.placeNewFiles ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : -1;
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = CreateTemporary(folder, t.temp);
  if (fd < 0) return t;

  if (exists) KeepOwner(fd, existing);
  const ByteSink write = [&](std::string_view piece) {
    t.bytes += piece.size();
    return WriteAll(fd, piece);
  };
  bool ok = (unnamed || ::fchmod(fd, exists ? (existing.st_mode & 07777) : NewFileMode()) == 0) && fill(write);
  if (ok && rules.syncData) ok = rules.syncData->SyncFile(fd);
  t.target = *target;
  t.replaces = exists;
  if (ok && unnamed) {
    t.placed = LinkUnnamed(fd, t.target);
    // A file that came there meanwhile is not ours to lose: this one waits
    // to replace it the safe way, as does every file when the system
    // cannot name an unnamed one.
    if (!t.placed) {
      t.replaces = errno == EEXIST;
      ok = NameAsTemporary(fd, folder, t.temp);
    }
  }
  // The filesystem it is on, for a file that is yet to be renamed.
  struct stat made {};
  if (ok && !t.placed) ok = ::fstat(fd, &made) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    // A new file that took its name and then failed to close is ours alone
    // to take back.
    if (t.placed) ::unlink(t.target.c_str());
    else if (!t.temp.empty()) ::unlink(t.temp.c_str());
    t.placed = false;
    t.outcome = WriteOutcome::NotWritten;
    return t;
  }
  t.outcome = WriteOutcome::Written;
  t.device = static_cast<std::uint64_t>(made.st_dev);
  if (exists) {
    t.replacedDevice = static_cast<std::uint64_t>(existing.st_dev);
    t.replacedInode = static_cast<std::uint64_t>(existing.st_ino);
  }
  return t;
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
  // One file on its own is made durable at once, new or not: the editor's
  // Save and a settings change are each one user action.
  const Temporary t = WriteTemporary(path, fill, readOnly, {.syncData = &SystemFileSync()});
  if (t.outcome != WriteOutcome::Written) return t.outcome;
  if (::rename(t.temp.c_str(), t.target.c_str()) != 0) {
    ::unlink(t.temp.c_str());
    return WriteOutcome::NotCreated;
  }
  SyncFolder(FolderOf(t.target));
  return WriteOutcome::Written;
}

bool FileSync::SyncFile(int fd) { return ::fsync(fd) == 0; }

bool FileSync::SyncFileSystem(int fd) { return ::syncfs(fd) == 0; }

FileSync& SystemFileSync() {
  static FileSync sync;
  return sync;
}

namespace {

// Enough to need only a few syncs in the longest batch, and little enough
// disk held twice while it waits.
constexpr std::size_t kMostWaiting = 4096;
constexpr std::uint64_t kMostWaitingBytes = 64u << 20;

}  // namespace

WriteBatch::WriteBatch(FileSync& sync) : sync_(sync) {}

WriteBatch::~WriteBatch() { Flush(); }

WriteOutcome WriteBatch::Write(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                               ReadOnlyTarget readOnly) {
  const Temporary t = WriteTemporary(path, fill, readOnly, {.placeNewFiles = true, .sweptFolders = &sweptFolders_});
  if (t.outcome != WriteOutcome::Written || t.placed) return t.outcome;
  if (!t.replaces) {
    if (::renameat2(AT_FDCWD, t.temp.c_str(), AT_FDCWD, t.target.c_str(), RENAME_NOREPLACE) == 0)
      return WriteOutcome::Written;
    // EEXIST: a file came there since it was looked at, and it is not
    // ours to lose. EINVAL, ENOSYS: a filesystem or system that cannot
    // refuse to replace. Each waits to go the safe way.
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
      ::unlink(t.temp.c_str());
      return WriteOutcome::NotCreated;
    }
  }
  waiting_.push_back({path, t.temp, t.target, t.device, t.replacedDevice, t.replacedInode});
  waitingBytes_ += t.bytes;
  if (waiting_.size() >= kMostWaiting || waitingBytes_ >= kMostWaitingBytes) Flush();
  return WriteOutcome::Written;
}

bool WriteBatch::Replaces(const std::string& path) const {
  struct stat info {};
  if (waiting_.empty() || ::stat(path.c_str(), &info) != 0) return false;
  return std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
    return w.replacedInode != 0 && w.replacedDevice == static_cast<std::uint64_t>(info.st_dev) &&
           w.replacedInode == static_cast<std::uint64_t>(info.st_ino);
  });
}

void WriteBatch::Flush() {
  if (waiting_.empty()) return;
  const auto syncFile = [this](const std::string& temp) {
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = sync_.SyncFile(fd);
    ::close(fd);
    return ok;
  };
  // The bytes first, every one of them, and only then the renames: a
  // rename that reached the disk before its file's bytes would leave a
  // short file where a good old one was.
  std::vector<bool> durable(waiting_.size(), false);
  if (waiting_.size() == 1) {
    durable[0] = syncFile(waiting_[0].temp);
  } else {
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
      if (durable[i]) continue;
      const std::uint64_t device = waiting_[i].device;
      const int fd = ::open(waiting_[i].temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      const bool ok = fd >= 0 && sync_.SyncFileSystem(fd);
      if (fd >= 0) ::close(fd);
      for (std::size_t j = i; j < waiting_.size(); ++j) {
        if (waiting_[j].device != device) continue;
        // A filesystem that could not be synced whole has each file synced
        // by itself, so one that fails keeps only its own old file.
        durable[j] = ok || syncFile(waiting_[j].temp);
      }
    }
  }
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    const Waiting& w = waiting_[i];
    if (!durable[i]) {
      ::unlink(w.temp.c_str());
      failures_.push_back({w.path, WriteOutcome::NotWritten});
    } else if (::rename(w.temp.c_str(), w.target.c_str()) != 0) {
      ::unlink(w.temp.c_str());
      failures_.push_back({w.path, WriteOutcome::NotCreated});
    }
  }
  waiting_.clear();
  waitingBytes_ = 0;
}

std::vector<WriteBatch::Failure> WriteBatch::Commit() {
  Flush();
  return std::exchange(failures_, {});
}

}  // namespace zp::platform
