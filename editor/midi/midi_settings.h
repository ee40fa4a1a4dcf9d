#pragma once
// The MIDI port and channel kept in the editor's settings file.

#include <string>

#include "midi/midi_output.h"
#include "platform/profile_file.h"

namespace zp {

// Reads "MIDIPort" (default 0, taken as it is) with "MIDIPortName" (default
// empty: the number alone counts), "MIDIChannel" (default 1;
// outside 1-16 it means channel 1) and "SendNewestOnly" (default 0, any other
// number turns it on), sets them on the output and applies the port setting.
// Returns the channel number as stored, before the range check.
int ReadMidiSettings(const platform::ProfileFile& settings, MidiOutput& output, const EffectLevels& levels);

// After OK in MIDI Setup: "MIDIPort" always; "MIDIChannel" (1-16) only when
// it differs from the stored number, which then follows it.
void WriteMidiSettings(const platform::ProfileFile& settings, int port, int channel, int& storedChannel);
// The same with "MIDIPortName" beside "MIDIPort" (empty for None).
void WriteMidiSettings(const platform::ProfileFile& settings, int port, std::string_view portName, int channel,
                       int& storedChannel);
// "MIDIChannel" alone, on the same rule, when the port keys stay as they are.
void WriteMidiChannel(const platform::ProfileFile& settings, int channel, int& storedChannel);

// After OK in MIDI Setup turned "send newest only" on or off.
void WriteSendNewestOnly(const platform::ProfileFile& settings, bool on);

// The MIDI input: "MIDIInputName" (default empty: None) and
// "PassNotesThrough" (default 1; 0 turns it off).
struct MidiInputSettings {
  std::string name;
  bool passThrough = true;
  bool operator==(const MidiInputSettings&) const = default;
};
MidiInputSettings ReadMidiInputSettings(const platform::ProfileFile& settings);
// After OK in MIDI Setup: each key only when it differs from `stored`, which
// then follows it.
void WriteMidiInputSettings(const platform::ProfileFile& settings, const MidiInputSettings& chosen,
                            MidiInputSettings& stored);

}  // namespace zp
