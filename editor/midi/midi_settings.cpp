#include "midi/midi_settings.h"

#include "resources/settings_keys.h"

namespace zp {

int ReadMidiSettings(const platform::ProfileFile& settings, MidiOutput& output, const EffectLevels& levels) {
  output.SetPortSetting(settings.GetInt(keys::kSection, keys::kMidiPort, 0));
  const int storedChannel = settings.GetInt(keys::kSection, keys::kMidiChannel, 1);
  const int channel = storedChannel - 1;
  output.SetMidiChannel(channel < 0 || channel > 15 ? 0 : channel);
  output.ApplyPortSetting(levels);
  return storedChannel;
}

void WriteMidiSettings(const platform::ProfileFile& settings, int port, int channel, int& storedChannel) {
  settings.WriteInt(keys::kSection, keys::kMidiPort, port);
  if (channel != storedChannel) {
    settings.WriteInt(keys::kSection, keys::kMidiChannel, channel);
    storedChannel = channel;
  }
}

}  // namespace zp
