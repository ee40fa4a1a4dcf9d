// Loaded into a real, unchanged Qt program (QT_QPA_GENERIC_PLUGINS=
// zpshownprobe, with this plugin's folder on QT_PLUGIN_PATH) to tell
// startup_timer when the program's start-up has shown what it shows: the
// first time a window titled $ZP_SHOWN_TITLE has painted, the probe writes
// "shown PEAK_KIB" to descriptor $ZP_SHOWN_FD and then closes every window
// as a user would, so the program ends by its own way out.

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The process's peak resident memory so far, from /proc.
long PeakKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return 0;
}

class ShownProbe : public QObject {
 public:
  ShownProbe() : title_(qEnvironmentVariable("ZP_SHOWN_TITLE")) {
    const QByteArray fd = qgetenv("ZP_SHOWN_FD");
    fd_ = fd.isEmpty() ? -1 : fd.toInt();
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowTitle() != title_) return false;
    done_ = true;
    // Told once the paint is on its way to the screen.
    QTimer::singleShot(0, this, [this] {
      const std::string line = "shown " + std::to_string(PeakKib()) + "\n";
      if (fd_ >= 0 && ::write(fd_, line.data(), line.size()) < 0) std::perror("ZP_SHOWN_FD");
      // Modal windows first, each on its own turn of the loop that runs it.
      CloseNext();
    });
    return false;
  }

 private:
  void CloseNext() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
      QTimer::singleShot(0, this, [this] { CloseNext(); });
      return;
    }
    QApplication::closeAllWindows();
  }

  QString title_;
  int fd_ = -1;
  bool done_ = false;
};

class ShownProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "shown_probe.json")
 public:
  QObject* create(const QString& key, const QString&) override {
    return key.compare(QLatin1String("zpshownprobe"), Qt::CaseInsensitive) == 0 ? new ShownProbe : nullptr;
  }
};

}  // namespace

#include "shown_probe.moc"
