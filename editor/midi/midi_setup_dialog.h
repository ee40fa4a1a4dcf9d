#pragma once
// MIDI Setup, dialog 512: the output port and the MIDI channel, and below
// them the editor's own "Send newest only" check box and the MIDI input with
// its "Pass notes through". The port lists follow the ports that come and go
// while it is open.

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

// One port list of MIDI Setup, chosen by name: "None", the MIDI system's
// ports and, for the output, the editor's own port; a remembered port that
// no port has is offered after them as "NAME (not connected)". It follows
// the ports that come and go, the selection staying on the same name.
class PortChoice {
 public:
  // `mapper`: the list ends with the editor's own port, "MIDI Mapper".
  // `output`: a list of destinations, where the editor's own input is
  // shown but cannot be chosen.
  void Init(QComboBox* box, std::vector<std::string> ports, bool mapper, bool output);
  // Selects the port of that name, or offers it as not connected.
  void SelectRemembered(const std::string& name);
  // Selects entry `setting` (None, the system's ports, the editor's own).
  void SelectSetting(int setting);
  void ShowPorts(const std::vector<std::string>& ports);
  // The selected entry, or -1 for none and for a port not connected.
  int Selected() const;
  // The selected entry's name as the list shows it ("" for None), without
  // " (not connected)".
  std::string SelectedName() const;
  bool NotConnectedSelected() const;
  QComboBox* Box() const { return box_; }

 private:
  int RealEntries() const;  // "None", the system's ports and "MIDI Mapper"
  bool Connected(const std::string& name) const;
  void Fill();
  void SelectName(const std::string& name);

  QComboBox* box_ = nullptr;
  std::vector<std::string> names_;    // the MIDI system's ports, entries 1..N
  bool mapper_ = false;               // entry N+1
  bool destinations_ = false;        // the output's list
  std::vector<std::string> missing_;  // offered as not connected while no port has the name
  std::vector<std::string> shownMissing_;  // the entries after the real ones
};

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
  // The input row: the MIDI system's input ports, the one chosen by name
  // ("" for None) and whether its notes are passed through.
  void ShowInputs(const std::vector<std::string>& ports, std::string_view inputName, bool passThrough);
  // Asks `listInputs` for the input ports whenever the output's are asked for.
  void FollowInputs(std::function<std::vector<std::string>()> listInputs) { listInputs_ = std::move(listInputs); }
  // The selected input's name ("" for None), without " (not connected)".
  std::string SelectedInputName() const { return input_.SelectedName(); }
  bool PassThrough() const;
  void ShowInputPorts(const std::vector<std::string>& ports) { input_.ShowPorts(ports); }
  void SetSendNewestOnly(bool on);
  bool SendNewestOnly() const;
  enum class Step { LineLeft, LineRight, PageLeft, PageRight, Thumb, End };
  void ScrollChannel(Step step, int thumb = 0);

 private:
  PortChoice output_;
  PortChoice input_;
  std::function<std::vector<std::string>()> listPorts_;
  std::function<std::vector<std::string>()> listInputs_;
  QTimer follow_;
  QLabel* notice_ = nullptr;
  QScrollBar* channel_ = nullptr;
  QCheckBox* newestOnly_ = nullptr;
  QCheckBox* passThrough_ = nullptr;
  WindowRefRegistry& registry_;
};

}  // namespace zp
