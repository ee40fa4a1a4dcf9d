#pragma once
// MIDI Setup, dialog 512: the output port and the MIDI channel, and below
// them the editor's own "Send newest only" check box.

#include <QDialog>
#include <string>
#include <vector>

#include "app/window_ref_registry.h"

class QCheckBox;
class QComboBox;
class QScrollBar;

namespace zp {

class MidiSetupDialog : public QDialog {
  Q_OBJECT
 public:
  // `ports`: the MIDI system's output ports; `mapper`: whether the editor's
  // own port can be offered. `portSetting` and `channel` (1-16) as held now.
  MidiSetupDialog(const std::vector<std::string>& ports, bool mapper, int portSetting, int channel, bool grayMode,
                  WindowRefRegistry& registry, QWidget* owner);
  ~MidiSetupDialog() override;

  QWidget* Control(int id) const;
  // The selected port entry, or -1 for none.
  int SelectedPort() const;
  int Channel() const;
  void SetSendNewestOnly(bool on);
  bool SendNewestOnly() const;
  enum class Step { LineLeft, LineRight, PageLeft, PageRight, Thumb, End };
  void ScrollChannel(Step step, int thumb = 0);

 private:
  QComboBox* ports_ = nullptr;
  QScrollBar* channel_ = nullptr;
  QCheckBox* newestOnly_ = nullptr;
  WindowRefRegistry& registry_;
};

}  // namespace zp
