#pragma once
// MIDI Setup, dialog 512: the output port and the MIDI channel, and below
// them the editor's own "Send newest only" check box. The port list follows
// the ports that come and go while it is open.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_ref_registry.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollBar;

namespace zp {

class MidiSetupDialog : public QDialog {
  Q_OBJECT
 public:
  // `ports`: the MIDI system's output ports; `mapper`: whether the editor's
  // own port can be offered. `portSetting`, `portName` and `channel` (1-16)
  // as held now: a port name selects its entry wherever it stands, and one
  // that no port has is offered as "NAME (not connected)" after the rest.
  MidiSetupDialog(const std::vector<std::string>& ports, bool mapper, int portSetting, std::string_view portName,
                  int channel, bool grayMode, WindowRefRegistry& registry, QWidget* owner);
  ~MidiSetupDialog() override;

  QWidget* Control(int id) const;
  // The selected port entry, or -1 for none and for a port not connected.
  int SelectedPort() const;
  // The selected entry's name as the list shows it ("" for None, "MIDI
  // Mapper" for the editor's own port), without " (not connected)".
  std::string SelectedPortName() const;
  bool NotConnectedSelected() const;
  // Asks `listPorts` for the MIDI system's ports once a second and shows
  // what changed, the selection staying on the same name.
  void FollowPorts(std::function<std::vector<std::string>()> listPorts);
  void ShowPorts(const std::vector<std::string>& ports);
  // A line of its own below the rest, such as why no port is offered.
  void ShowNotice(std::string_view text);
  int Channel() const;
  void SetSendNewestOnly(bool on);
  bool SendNewestOnly() const;
  enum class Step { LineLeft, LineRight, PageLeft, PageRight, Thumb, End };
  void ScrollChannel(Step step, int thumb = 0);

 private:
  int RealEntries() const;  // "None", the system's ports and "MIDI Mapper"
  bool Connected(const std::string& name) const;
  void FillPorts();
  void SelectName(const std::string& name);

  QComboBox* ports_ = nullptr;
  std::vector<std::string> names_;    // the MIDI system's ports, entries 1..N
  bool mapper_ = false;               // entry N+1
  std::vector<std::string> missing_;  // offered as not connected while no port has the name
  std::vector<std::string> shownMissing_;  // the entries after the real ones
  std::function<std::vector<std::string>()> listPorts_;
  QTimer follow_;
  QLabel* notice_ = nullptr;
  QScrollBar* channel_ = nullptr;
  QCheckBox* newestOnly_ = nullptr;
  WindowRefRegistry& registry_;
};

}  // namespace zp
