/*
 * Applies the control changes of a MIDI controller to the program, or uses the next one to map a
 * parameter. ControllerArrived only collects values in pending_; ArrivalsEnded must follow to
 * apply them, either through the open dialog or straight to the program. The mappings are loaded
 * on first use, and a change of them goes through SetMap, which also writes the settings.
 */
#include "midi/controller_knobs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace zp {

namespace {
// The step of a turn of several parameters.
constexpr std::string_view kTurnStepName = "Controllers";
}  // namespace

ControllerKnobs::ControllerKnobs(ProgramModel& model, KnobDialogs& dialogs, Clock clock)
    : model_(model), dialogs_(dialogs), clock_(std::move(clock)) {}

void ControllerKnobs::UseSettings(const platform::ProfileFile* settings) {
  settings_ = settings;
  // Dropping the map makes the next Map() read it from the new settings.
  map_.reset();
}

const ControllerMap& ControllerKnobs::Map() {
  if (!map_) map_ = settings_ ? LoadControllerMap(*settings_) : ControllerMap();
  return *map_;
}

void ControllerKnobs::SetMap(const ControllerMap& map) {
  // A copy is needed: Map() returns a reference to map_, which the next line overwrites, and the
  // save compares the two.
  const ControllerMap before = Map();
  map_ = map;
  if (settings_) SaveControllerChanges(*settings_, before, map);
}

void ControllerKnobs::Changed() {
  if (onChange_) onChange_();
}

void ControllerKnobs::Learn(std::size_t param) {
  if (param >= ProgramParameters().size() || !Mappable(ProgramParameters()[param])) return;
  learning_ = param;
  Changed();
}

void ControllerKnobs::StopLearning() {
  if (!learning_) return;
  learning_.reset();
  Changed();
}

void ControllerKnobs::Clear(std::size_t param) {
  if (!Map().AddressOf(param)) return;
  ControllerMap map = Map();
  map.Clear(param);
  SetMap(map);
  Changed();
}

bool ControllerKnobs::ControllerArrived(const ControllerEvent& event) {
  const ControllerAddress address{event.channel, event.controller};
  if (!Mappable(address)) return false;
  if (learning_) {
    ControllerMap map = Map();
    map.Map(*learning_, address);
    learning_.reset();
    SetMap(map);
    Changed();
    // The value that taught the mapping is not applied; the parameter moves with the next one.
    return true;
  }
  const auto param = Map().ParameterAt(address);
  if (!param) return false;
  pending_[*param] = event.value;
  return true;
}

void ControllerKnobs::ArrivalsEnded() {
  if (pending_.empty()) return;
  std::map<std::size_t, int> values;
  // Emptied before the checks below, so values that arrive during a comparison are dropped and not
  // applied after it.
  values.swap(pending_);
  const auto now = clock_();
  const bool afterPause = !lastTurn_ || now - *lastTurn_ >= kTurnPause;
  lastTurn_ = now;
  if (!model_.Present() || model_.Comparing()) return;
  if (const int panel = dialogs_.OpenPanel()) {
    ApplyInDialog(panel, values);
  } else if (!model_.InDialog()) {
    ApplyToProgram(values, afterPause);
  }
}

void ControllerKnobs::ApplyInDialog(int panel, const std::map<std::size_t, int>& values) {
  const auto table = ProgramParameters();
  bool moved = false;
  for (const auto& [param, controllerValue] : values) {
    const ParamDescriptor& d = table[param];
    const ProgramData& program = model_.Working().program;
    if (PanelIdOf(d.group) != panel) continue;
    ProgramData next = program;
    if (!SetFromController(next, d, controllerValue)) continue;
    // MoveControl stands before the ||, as otherwise the first control that moved would keep the
    // later ones from being called.
    moved = dialogs_.MoveControl(d, FieldValue(next, d)) || moved;
  }
  if (moved) model_.Transmit();
}

void ControllerKnobs::ApplyToProgram(const std::map<std::size_t, int>& values, bool afterPause) {
  const auto table = ProgramParameters();
  ProgramData program = model_.Working().program;
  std::vector<int> panels;
  std::vector<std::size_t> changed;
  // In the table's order, so that the mode is set before the values it offers.
  for (const auto& [param, controllerValue] : values) {
    const ParamDescriptor& d = table[param];
    if (!SetFromController(program, d, controllerValue)) continue;
    changed.push_back(param);
    if (std::find(panels.begin(), panels.end(), PanelIdOf(d.group)) == panels.end()) panels.push_back(PanelIdOf(d.group));
  }
  if (changed.empty()) return;
  // The turn goes on only if no pause came and the model still has its step open; otherwise the
  // set of names starts afresh.
  const bool continues = !afterPause && model_.ControllerTurnOpen();
  if (!continues) turned_.clear();
  turned_.insert(changed.begin(), changed.end());
  std::string name(kTurnStepName);
  // A turn of one parameter is named after it, such as "VDF 1 Cutoff"; from the second parameter
  // on the step has the general name.
  if (turned_.size() == 1) {
    const ParamDescriptor& d = table[*turned_.begin()];
    name = std::string(GroupTitle(d.group)) + ' ' + std::string(d.name);
  }
  model_.ApplyControllers(program, panels, name, continues);
}

}  // namespace zp
