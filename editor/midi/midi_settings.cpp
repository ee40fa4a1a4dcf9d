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

}  // namespace zp
