#include "platform/gui/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <optional>

namespace zp::platform {

namespace {

QString RuntimeDirectory() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) return QString::fromLocal8Bit(runtime);
  return QDir::tempPath();
}

// One line: the request, then for a file a blank and the path's UTF-8 bytes
// in hexadecimal, so blanks, line ends and any other byte of it arrive whole.
constexpr char kRaise[] = "raise";
constexpr char kRaiseMinimized[] = "raise-minimized";
constexpr qint64 kLongestLine = 64 * 1024;

bool SocketAddress(const QString& path, sockaddr_un& address) {
  const QByteArray bytes = QFile::encodeName(path);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

// Waits for `events` on `fd`, at most `waitMs`, across interruptions.
bool WaitFor(int fd, short events, int waitMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    pollfd entry{fd, events, 0};
    const int left = waitMs - static_cast<int>(timer.elapsed());
    const int ready = ::poll(&entry, 1, left < 0 ? 0 : left);
    if (ready > 0) return (entry.revents & events) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// A socket connected to the server at `path`, or -1. A Unix socket
// connects at once or not at all: a server whose queue is full answers
// EAGAIN and queues nothing, so the caller tries again later.
int ConnectTo(const QString& path) {
  sockaddr_un address;
  if (!SocketAddress(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

bool WriteAll(int fd, const QByteArray& bytes, int waitMs) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(fd, POLLOUT, waitMs)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// One later start's connection: its line is read as it comes, then answered.
class Connection : public QObject {
 public:
  Connection(int fd, QObject* parent) : QObject(parent), fd_(fd), readable_(fd, QSocketNotifier::Read, this) {}
  ~Connection() override { ::close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  QSocketNotifier& Readable() { return readable_; }

  // The whole line once it has come (without its end), or nothing yet; the
  // connection is ended (and deleted later) when the peer went or sent too much.
  std::optional<QByteArray> Read() {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n > 0) {
        buffer_.append(chunk, n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      // The peer went (or failed) before it ended its line.
      const qsizetype end = buffer_.indexOf('\n');
      if (end >= 0) return buffer_.left(end);
      End();
      return std::nullopt;
    }
    const qsizetype end = buffer_.indexOf('\n');
    if (end >= 0) return buffer_.left(end);
    if (buffer_.size() > kLongestLine) End();  // no request is that long
    return std::nullopt;
  }

  void Answer() {
    WriteAll(fd_, QByteArrayLiteral("ok\n"), 1000);
    End();
  }

 private:
  void End() {
    readable_.setEnabled(false);
    ::shutdown(fd_, SHUT_RDWR);
    deleteLater();
  }

  int fd_;
  QSocketNotifier readable_;
  QByteArray buffer_;
};

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() { StopListening(); }

void SingleInstance::StopListening() {
  if (listener_ < 0) return;
  delete listening_;
  listening_ = nullptr;
  ::close(listener_);
  listener_ = -1;
  QFile::remove(listenPath_);
}

QString SingleInstance::SocketPath(const QString& name) {
  return RuntimeDirectory() + QStringLiteral("/%1-%2.socket").arg(name).arg(::getuid());
}

bool SingleInstance::IsRunning(const QString& name) {
  const int fd = ConnectTo(SocketPath(name));
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SingleInstance::Acquire() {
  lock_ = std::make_unique<QLockFile>(RuntimeDirectory() + QStringLiteral("/%1-%2.lock").arg(name_).arg(::getuid()));
  lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
  if (!lock_->tryLock(0)) {
    lock_.reset();
    return false;
  }
  // Connect before listening: a socket file left by a crash would let a
  // second server listen beside a live one.
  if (IsRunning(name_)) {
    lock_->unlock();
    lock_.reset();
    return false;
  }
  const QString path = SocketPath(name_);
  QFile::remove(path);
  // Made in a folder only this user can enter, readable and writable by
  // this user alone, then moved into place whole: no other user ever has a
  // moment to connect.
  QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.XXXXXX"));
  sockaddr_un address;
  if (::mkdtemp(folder.data()) == nullptr) return true;  // run alone without answering later starts
  const QByteArray temporary = folder + "/s";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const bool listening = fd >= 0 && SocketAddress(QFile::decodeName(temporary), address) &&
                         ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                         ::chmod(temporary.constData(), S_IRWXU) == 0 && ::listen(fd, 50) == 0 &&
                         ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
  ::unlink(temporary.constData());
  ::rmdir(folder.constData());
  if (!listening) {
    if (fd >= 0) ::close(fd);
    return true;
  }
  listener_ = fd;
  listenPath_ = path;
  listening_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::OnConnection);
  return true;
}

void SingleInstance::OnConnection() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting
    }
    auto* connection = new Connection(fd, this);
    connect(&connection->Readable(), &QSocketNotifier::activated, connection, [this, connection] {
      const std::optional<QByteArray> read = connection->Read();
      if (!read) return;
      // Nothing more is read from it: a dialog that the request opens runs
      // its own loop meanwhile.
      connection->Readable().setEnabled(false);
      const QByteArray line = read->trimmed();
      const qsizetype blank = line.indexOf(' ');
      const QByteArray request = blank < 0 ? line : line.left(blank);
      const QByteArray file = blank < 0 ? QByteArray() : QByteArray::fromHex(line.mid(blank + 1));
      emit activationRequested(request == kRaiseMinimized);
      if (!file.isEmpty()) emit openRequested(QString::fromUtf8(file));
      connection->Answer();
    });
  }
}

bool SingleInstance::ActivateRunning(const QString& name, bool minimized, int waitMs, const QString& file) {
  QByteArray line = minimized ? kRaiseMinimized : kRaise;
  if (!file.isEmpty()) line += ' ' + file.toUtf8().toHex();
  line += '\n';
  QElapsedTimer timer;
  timer.start();
  // A copy that is still starting holds the lock but may not listen yet.
  do {
    const int fd = ConnectTo(SocketPath(name));
    if (fd >= 0) {
      const bool sent = WriteAll(fd, line, 1000);
      if (sent) WaitFor(fd, POLLIN, 1000);  // its "ok", or it went
      ::close(fd);
      if (sent) return true;
    }
    QThread::msleep(50);
  } while (timer.elapsed() < waitMs);
  return false;
}

}  // namespace zp::platform
