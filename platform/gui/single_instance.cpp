#include "platform/gui/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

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

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketPath(const QString& name) {
  return RuntimeDirectory() + QStringLiteral("/%1-%2.socket").arg(name).arg(::getuid());
}

bool SingleInstance::IsRunning(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(name));
  return socket.waitForConnected(500);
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
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) return true;  // run alone without answering later starts
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
  return true;
}

void SingleInstance::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestLine) socket->abort();  // no request is that long
        return;
      }
      const QByteArray line = socket->readLine().trimmed();
      const qsizetype blank = line.indexOf(' ');
      const QByteArray request = blank < 0 ? line : line.left(blank);
      const QByteArray file = blank < 0 ? QByteArray() : QByteArray::fromHex(line.mid(blank + 1));
      emit activationRequested(request == kRaiseMinimized);
      if (!file.isEmpty()) emit openRequested(QString::fromUtf8(file));
      socket->write("ok\n");
      socket->flush();
      socket->disconnectFromServer();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
    QLocalSocket socket;
    socket.connectToServer(SocketPath(name));
    if (socket.waitForConnected(200)) {
      socket.write(line);
      socket.flush();
      socket.waitForReadyRead(1000);
      return true;
    }
    QThread::msleep(50);
  } while (timer.elapsed() < waitMs);
  return false;
}

}  // namespace zp::platform
