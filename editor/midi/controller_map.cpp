/*
 * Keeps the table of which controller sets which parameter, carries it to and from the settings
 * file, and turns controller values into parameter values. The table has one slot for each entry
 * of ProgramParameters(), so a parameter's index there is its identity throughout. Text from the
 * settings is parsed strictly and checked by Mappable before it enters the table.
 * SetFromController is the separate path by which an arriving value reaches the program.
 */
#include "midi/controller_map.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/profile_file.h"
#include "program/enumerations.h"
#include "program/interpolated.h"
#include "program/program_variation.h"
#include "program/setting_text.h"
#include "resources/settings_keys.h"

namespace zp {

namespace {

constexpr char kNameSeparator = '/';
constexpr int kControllerValues = 128;

using setting_text::SameNoCase;
using setting_text::Trim;

// The whole number at the front of `text`, which it leaves after it.
std::optional<int> TakeNumber(std::string_view& text) {
  text = Trim(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  // What follows the number stays in `text`, so a second call goes on from there: "74 1" leaves "
  // 1".
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

std::optional<std::size_t> ParameterOfKey(std::string_view key) {
  // The key is split at the first slash, so a parameter's name may contain one but a group title
  // may not.
  const std::size_t slash = key.find(kNameSeparator);
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view group = Trim(key.substr(0, slash));
  const std::string_view name = Trim(key.substr(slash + 1));
  const auto table = ProgramParameters();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (Mappable(table[i]) && SameNoCase(GroupTitle(table[i].group), group) && SameNoCase(table[i].name, name)) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

bool Mappable(ControllerAddress a) {
  return a.channel >= 0 && a.channel < midi::kChannels && a.controller >= 0 && a.controller <= kMappableControllerMax;
}

bool Mappable(const ParamDescriptor& d) { return Lockable(d); }

ControllerMap::ControllerMap() : byParam_(ProgramParameters().size()) {}

std::optional<ControllerAddress> ControllerMap::AddressOf(std::size_t param) const {
  return param < byParam_.size() ? byParam_[param] : std::nullopt;
}

std::optional<std::size_t> ControllerMap::ParameterAt(ControllerAddress address) const {
  // Unmapped slots are empty optionals and never equal a filled one, so they are not found.
  const auto it = std::find(byParam_.begin(), byParam_.end(), std::optional(address));
  if (it == byParam_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - byParam_.begin());
}

bool ControllerMap::Map(std::size_t param, ControllerAddress address) {
  if (param >= byParam_.size() || !Mappable(ProgramParameters()[param]) || !Mappable(address)) return false;
  // Freeing the slot that held the address keeps it unique, on which ParameterAt relies. If that
  // slot is the parameter's own, the next line fills it again.
  if (const auto other = ParameterAt(address)) byParam_[*other].reset();
  byParam_[param] = address;
  return true;
}

void ControllerMap::Clear(std::size_t param) {
  if (param < byParam_.size()) byParam_[param].reset();
}

std::size_t ControllerMap::Count() const {
  return static_cast<std::size_t>(
      std::count_if(byParam_.begin(), byParam_.end(), [](const auto& a) { return a.has_value(); }));
}

std::string ControllerKey(const ParamDescriptor& d) {
  return std::string(GroupTitle(d.group)) + kNameSeparator + std::string(d.name);
}

std::string FormatControllerAddress(ControllerAddress address) {
  return std::to_string(address.controller) + ' ' + std::to_string(address.channel + 1);
}

std::optional<ControllerAddress> ParseControllerAddress(std::string_view text) {
  const auto controller = TakeNumber(text);
  // The space is required: "74 1" passes, while "74-1" stops here and does not count as channel
  // -1.
  if (!controller || text.empty() || !std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const auto channel = TakeNumber(text);
  if (!channel || !Trim(text).empty()) return std::nullopt;
  // The text counts channels from 1: "74 1" becomes channel 0, and "74 0" becomes -1, which
  // Mappable refuses.
  const ControllerAddress address{*channel - 1, *controller};
  if (!Mappable(address)) return std::nullopt;
  return address;
}

ControllerMap ReadControllerMap(std::span<const std::pair<std::string, std::string>> entries) {
  ControllerMap map;
  for (const auto& [key, value] : entries) {
    const auto param = ParameterOfKey(key);
    const auto address = ParseControllerAddress(value);
    // A parameter named twice, or an address taken already, keeps the first.
    if (!param || !address || map.AddressOf(*param) || map.ParameterAt(*address)) continue;
    map.Map(*param, *address);
  }
  return map;
}

ControllerMap LoadControllerMap(const platform::ProfileFile& settings) {
  return ReadControllerMap(settings.GetSection(keys::kControllersSection));
}

void SaveControllerChanges(const platform::ProfileFile& settings, const ControllerMap& before,
                           const ControllerMap& after) {
  const auto table = ProgramParameters();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto address = after.AddressOf(i);
    // Both maps are compared slot by slot, so keys of unchanged parameters are not touched in the
    // file.
    if (address == before.AddressOf(i)) continue;
    if (address) settings.WriteString(keys::kControllersSection, ControllerKey(table[i]), FormatControllerAddress(*address));
    else settings.RemoveKey(keys::kControllersSection, ControllerKey(table[i]));
  }
}

int ScaleControllerValue(ValueRange range, ParamKind kind, int controllerValue) {
  const int v = std::clamp(controllerValue, 0, kControllerValues - 1);
  const int span = range.max - range.min;
  // Four choices, 0 to 3, get 32 values each: 31 * 4 / 128 is 0, 32 gives 1 and 127 gives 3. As v
  // is at most 127, the result cannot pass the maximum.
  if (kind != ParamKind::Number) return range.min + v * (span + 1) / kControllerValues;
  // A range around 0 has its 0 at the knob's centre, 64, where a knob's
  // detent is: each half is scaled on its own.
  constexpr int kCentre = kControllerValues / 2;
  // For -99 to +99 the lower half runs over 64 steps and the upper over 63, so 0, 64 and 127 give
  // -99, 0 and +99.
  if (range.min == -range.max && range.max > 0) {
    return v <= kCentre ? Interpolated(range.min, 0, v, kCentre)
                        : Interpolated(0, range.max, v - kCentre, kControllerValues - 1 - kCentre);
  }
  return Interpolated(range.min, range.max, v, kControllerValues - 1);
}

bool SetFromController(ProgramData& program, const ParamDescriptor& d, int controllerValue) {
  if (!InUse(program, d)) return false;
  const int value = ScaleControllerValue(ValuesOffered(program, d), d.kind, controllerValue);
  // An equal value reports no change, which spares the caller a send; but a field that holds
  // something not offered is written in any case.
  if (HoldsOfferedValue(program, d) && FieldValue(program, d) == value) return false;
  // Read before the write, since the parameter being set may itself be the mode that decides this.
  const bool wasDrums = IsDrums(program);
  SetFieldValue(program, d, value);
  if (IsDrums(program) != wasDrums) {
    const ParamDescriptor& osc1 = Osc1MultiSoundParam();
    // The offered values are asked for after the mode is set, so they are those of the new mode.
    SetFieldValue(program, osc1, ValuesOffered(program, osc1).min);
  }
  return true;
}

}  // namespace zp
