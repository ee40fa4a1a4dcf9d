#pragma once
// One running copy per user. The first start takes a lock file and listens
// on a local socket named after the program; a later start connects, asks
// the first to come to the front (and to open the file it was given, as a
// file manager's double-click expects), and ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace zp::platform {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `name` is the program's class name ("VXZP"); the socket and lock live
  // in $XDG_RUNTIME_DIR (or the temporary directory), named per user id.
  explicit SingleInstance(const QString& name, QObject* parent = nullptr);
  ~SingleInstance() override;

  static QString SocketPath(const QString& name);

  // Becomes the running copy; false when another copy runs (or is starting).
  bool Acquire();
  // Asks a running copy to come to the front (restoring it unless
  // `minimized`) and, when `file` is not empty, to open that file; false
  // when none answered within `waitMs`. The path goes as it is given, so
  // the caller makes it absolute first.
  static bool ActivateRunning(const QString& name, bool minimized, int waitMs = 3000, const QString& file = {});
  // Whether a copy answers on the socket now.
  static bool IsRunning(const QString& name);

 signals:
  void activationRequested(bool minimized);
  // After activationRequested, when the later start named a file.
  void openRequested(const QString& path);

 private:
  void OnConnection();
  void StopListening();

  QString name_;
  std::unique_ptr<QLockFile> lock_;
  // A plain Unix socket, watched by the event loop: the editor needs no
  // network library for one line from its own later start.
  int listener_ = -1;
  QString listenPath_;
  QSocketNotifier* listening_ = nullptr;
};

}  // namespace zp::platform
