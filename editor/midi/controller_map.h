#pragma once
// Knobs of a MIDI controller mapped to parameters: which controller on which
// channel sets which parameter, how its value 0-127 becomes a value the
// dialogs offer, and how the mappings are kept in the settings file.
//
// A controller on a channel sets at most one parameter, so learning one that
// is mapped already moves it. The settings file holds one key a mapped
// parameter in a section of its own, named as the text form of a program
// names the parameter ("VDF 1/Cutoff"), with the controller and the channel
// 1-16 ("74 1"); an entry that names no parameter, holds no such pair, or
// takes a controller another entry took first is passed over by itself.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "midi/midi_messages.h"
#include "program/program_data.h"
#include "program/program_parameters.h"

namespace zp {

namespace platform {
class ProfileFile;
}

// A controller on a channel: channel 0-15, controller 0-119.
struct ControllerAddress {
  int channel = 0;
  int controller = 0;
  friend bool operator==(const ControllerAddress&, const ControllerAddress&) = default;
};

// Controllers 120 to 127 are the channel mode messages (all sound off, reset
// all controllers, all notes off, ...): no knob sends them, and none is mapped.
inline constexpr int kMappableControllerMax = midi::kAllSoundOff - 1;
bool Mappable(ControllerAddress address);
// Every parameter a dialog shows may be mapped; the bits no dialog shows may not.
bool Mappable(const ParamDescriptor& d);

// The mappings, by the place of each parameter in ProgramParameters().
class ControllerMap {
 public:
  ControllerMap();

  std::optional<ControllerAddress> AddressOf(std::size_t param) const;
  std::optional<std::size_t> ParameterAt(ControllerAddress address) const;
  // Maps the parameter to the address, which any other parameter loses.
  // False (nothing changed) for a parameter or an address that cannot be mapped.
  bool Map(std::size_t param, ControllerAddress address);
  void Clear(std::size_t param);
  std::size_t Count() const;

  friend bool operator==(const ControllerMap&, const ControllerMap&) = default;

 private:
  std::vector<std::optional<ControllerAddress>> byParam_;
};

// "VDF 1/Cutoff": the parameter's key in the settings file.
std::string ControllerKey(const ParamDescriptor& d);
// "74 1": the controller and the channel counted from 1.
std::string FormatControllerAddress(ControllerAddress address);
std::optional<ControllerAddress> ParseControllerAddress(std::string_view text);
// The mappings of a settings section's entries, keys matched without regard
// to case; every damaged entry is passed over by itself.
ControllerMap ReadControllerMap(std::span<const std::pair<std::string, std::string>> entries);
ControllerMap LoadControllerMap(const platform::ProfileFile& settings);
// Writes the keys of the parameters whose mapping differs between the two,
// and no other: a key for each mapped one, none for the others.
void SaveControllerChanges(const platform::ProfileFile& settings, const ControllerMap& before,
                           const ControllerMap& after);

// A controller value 0-127 as a value of `range`: a number linearly, rounded
// to the nearest (0 the minimum, 127 the maximum; a range around 0, such as
// -99..+99, in two halves with its 0 at 64); a choice by equal bands of the
// 128 values, one band each, in order.
int ScaleControllerValue(ValueRange range, ParamKind kind, int controllerValue);
// Sets the parameter to the controller value scaled to the values the
// dialogs offer for it in this program, and nothing else but what the OSC
// Basic dialog changes with it: a mode into or out of Drums takes the first
// entry of OSC1's new list, as the old position would name something else
// there. Nothing for a parameter the program does not use (InUse). True
// when the program changed.
bool SetFromController(ProgramData& program, const ParamDescriptor& d, int controllerValue);

}  // namespace zp
