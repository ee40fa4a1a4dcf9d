#pragma once
// The knobs of a MIDI controller at work: the input's control changes set
// the parameters they are mapped to, and Learn maps the next one that comes.
//
// What arrives together is applied once, when it has all arrived: each
// parameter takes its newest value, and the program goes out in one send,
// so a fast turn never queues a dump per message. Outside the dialogs the
// values go into the program as an Edit command's would: stored, sent, the
// panels redrawn, and a turn of knobs between two pauses of a second or more
// is one step of the history. While a parameter dialog is open the knobs of
// its own parameters move its controls, so the values are its own (OK keeps
// them, Cancel takes them back) and the knobs of the other groups do
// nothing: the dialog is modal to the panels they would change. While the
// saved program is compared, the knobs do nothing either, for comparing
// changes nothing. A knob turned while the program browser auditions brings
// the document's program back and changes that.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "midi/controller_map.h"
#include "midi/midi_input_events.h"
#include "program/program_model.h"

namespace zp {

namespace platform {
class ProfileFile;
}

// The parameter dialog that is open, as the knobs see it.
class KnobDialogs {
 public:
  virtual ~KnobDialogs() = default;
  // The panel (101-112) whose dialog is open; 0 for none.
  virtual int OpenPanel() const = 0;
  // ParamDialog::MoveControl of the open dialog.
  virtual bool MoveControl(const ParamDescriptor& d, int value) = 0;
};

class ControllerKnobs : public ControllerSink {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // A pause this long or longer ends a turn of knobs.
  static constexpr std::chrono::milliseconds kTurnPause{1000};

  ControllerKnobs(ProgramModel& model, KnobDialogs& dialogs, Clock clock = &std::chrono::steady_clock::now);

  // Where the mappings are kept; they are read when first needed.
  void UseSettings(const platform::ProfileFile* settings);
  const ControllerMap& Map();

  // Learn: the next control change maps to `param`, in place of anything
  // mapped before; StopLearning ends the wait.
  void Learn(std::size_t param);
  void StopLearning();
  std::optional<std::size_t> Learning() const { return learning_; }
  void Clear(std::size_t param);
  // Told whenever a mapping or the wait changed.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // ControllerSink
  bool ControllerArrived(const ControllerEvent& event) override;
  void ArrivalsEnded() override;

 private:
  void SetMap(const ControllerMap& map);
  void Changed();
  void ApplyInDialog(int panel, const std::map<std::size_t, int>& values);
  void ApplyToProgram(const std::map<std::size_t, int>& values, bool afterPause);

  ProgramModel& model_;
  KnobDialogs& dialogs_;
  Clock clock_;
  const platform::ProfileFile* settings_ = nullptr;
  std::optional<ControllerMap> map_;
  std::optional<std::size_t> learning_;
  std::function<void()> onChange_;
  std::map<std::size_t, int> pending_;  // the newest value of each parameter, in the table's order
  std::optional<std::chrono::steady_clock::time_point> lastTurn_;
  std::set<std::size_t> turned_;  // the parameters of the turn, which name its step
};

}  // namespace zp
