#pragma once
// The MIDI Log window: every message the editor sends while it is open,
// with its time, port, channel, bytes and meaning, newest at the bottom.
// Modeless and owned by the main window. While it is open the port hands
// each message's bytes to the queue, and the window turns what arrived into
// entries a few times a second; while it is closed nothing is handed over.

#include <QDialog>
#include <QTimer>

#include "midi/midi_log.h"

class QAbstractItemModel;
class QTableView;

namespace zp {

class FileDialogs;
class MidiOutput;
namespace platform {
class MessageBoxes;
}

class MidiLogWindow : public QDialog {
  Q_OBJECT
 public:
  // The owner is not its Qt parent: Open shows it with platform::ShowOwned.
  MidiLogWindow(MidiOutput& out, MidiLogQueue& queue, FileDialogs& files, platform::MessageBoxes& boxes,
                bool grayMode, QWidget* owner);
  ~MidiLogWindow() override;

  // Starts logging and shows the window, or brings it to the front.
  void Open();
  bool Logging() const { return logging_; }
  // What arrived since the last look, as entries; the timer calls it.
  void TakeArrivals();
  // "Clear": the entries go, the log goes on.
  void Clear();
  // "Save as Text...": asks for a file and writes the entries to it.
  void SaveAsText();
  // Writes the entries as text; false (and the user told) when it fails.
  bool WriteText(const QString& path);

  const MidiLog& Log() const { return log_; }
  QTableView* Table() const { return table_; }

 protected:
  void done(int result) override;

 private:
  void StopLogging();
  void PlaceBesideOwner();

  MidiOutput& out_;
  MidiLogQueue& queue_;
  FileDialogs& files_;
  platform::MessageBoxes& boxes_;
  bool grayMode_;
  QWidget* owner_;
  MidiLog log_;
  QAbstractItemModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QTimer arrivals_;
  bool logging_ = false;
  bool placed_ = false;
};

}  // namespace zp
