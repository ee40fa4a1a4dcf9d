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

constexpr char kRaise[] = "raise\n";
constexpr char kRaiseMinimized[] = "raise-minimized\n";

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
      if (!socket->canReadLine()) return;
      const QByteArray line = socket->readLine();
      emit activationRequested(line == kRaiseMinimized);
      socket->write("ok\n");
      socket->flush();
      socket->disconnectFromServer();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  }
}

bool SingleInstance::ActivateRunning(const QString& name, bool minimized, int waitMs) {
  QElapsedTimer timer;
  timer.start();
  // A copy that is still starting holds the lock but may not listen yet.
  do {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(name));
    if (socket.waitForConnected(200)) {
      socket.write(minimized ? kRaiseMinimized : kRaise);
      socket.flush();
      socket.waitForReadyRead(1000);
      return true;
    }
    QThread::msleep(50);
  } while (timer.elapsed() < waitMs);
  return false;
}

}  // namespace zp::platform
