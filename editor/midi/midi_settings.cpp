/*
 * Carries the MIDI settings between the settings file and their users: reading hands the output
 * values straight to MidiOutput, while the input values come back as a struct. The output is set
 * up in steps, port and channel first, and the port is applied last because that can open it and
 * send. The channel and input writers compare with the caller's record of what is stored, skip
 * keys that are the same, and bring that record up to date.
 */
#include "midi/midi_settings.h"

#include "resources/settings_keys.h"

namespace zp {

int ReadMidiSettings(const platform::ProfileFile& settings, MidiOutput& output, const EffectLevels& levels) {
  output.SetPortSetting(settings.GetInt(keys::kSection, keys::kMidiPort, 0),
                        settings.GetString(keys::kSection, keys::kMidiPortName, ""));
  const int storedChannel = settings.GetInt(keys::kSection, keys::kMidiChannel, 1);
  const int channel = storedChannel - 1;
  // The file counts channels from 1 and the output from 0: a stored 16 becomes 15, while a stored
  // 0 or 17 falls outside and becomes 0.
  output.SetMidiChannel(channel < 0 || channel > 15 ? 0 : channel);
  // Before the levels go out, so that they open the port where it is kept.
  output.SetSendNewestOnly(settings.GetInt(keys::kSection, keys::kSendNewestOnly, 0) != 0);
  output.ApplyPortSetting(levels);
  // Unchecked on purpose of the later comparison: with 20 in the file, choosing channel 1 still
  // differs and is written.
  return storedChannel;
}

// Leaves the name key as it is, so a name kept there still decides the port at the next read.
void WriteMidiSettings(const platform::ProfileFile& settings, int port, int channel, int& storedChannel) {
  settings.WriteInt(keys::kSection, keys::kMidiPort, port);
  WriteMidiChannel(settings, channel, storedChannel);
}

void WriteMidiSettings(const platform::ProfileFile& settings, int port, std::string_view portName, int channel,
                       int& storedChannel) {
  settings.WriteInt(keys::kSection, keys::kMidiPort, port);
  settings.WriteString(keys::kSection, keys::kMidiPortName, portName);
  WriteMidiChannel(settings, channel, storedChannel);
}

void WriteMidiChannel(const platform::ProfileFile& settings, int channel, int& storedChannel) {
  if (channel != storedChannel) {
    settings.WriteInt(keys::kSection, keys::kMidiChannel, channel);
    storedChannel = channel;
  }
}

void WriteSendNewestOnly(const platform::ProfileFile& settings, bool on) {
  settings.WriteInt(keys::kSection, keys::kSendNewestOnly, on ? 1 : 0);
}

MidiInputSettings ReadMidiInputSettings(const platform::ProfileFile& settings) {
  MidiInputSettings read;
  read.name = settings.GetString(keys::kSection, keys::kMidiInputName, "");
  read.passThrough = settings.GetInt(keys::kSection, keys::kPassNotesThrough, 1) != 0;
  return read;
}

void WriteMidiInputSettings(const platform::ProfileFile& settings, const MidiInputSettings& chosen,
                            MidiInputSettings& stored) {
  if (chosen.name != stored.name) settings.WriteString(keys::kSection, keys::kMidiInputName, chosen.name);
  if (chosen.passThrough != stored.passThrough) {
    settings.WriteInt(keys::kSection, keys::kPassNotesThrough, chosen.passThrough ? 1 : 0);
  }
  // Only after both comparisons, which need the old values.
  stored = chosen;
}

}  // namespace zp
