#pragma once
// The editor's one MIDI output port and everything that goes out through it:
// channel messages, the sixteen-channel controllers and the program dump.

#include <cstdint>
#include <string_view>

#include "midi/midi_backend.h"
#include "program/program_data.h"

namespace zp {

// What the output needs from the user interface.
class MidiOutputUi {
 public:
  virtual ~MidiOutputUi() = default;
  virtual void ShowMidiWarning(std::string_view text) = 0;
  virtual void SetAllNotesOffEnabled(bool enabled) = 0;
};

inline constexpr std::string_view kCannotOpenText = "Cannot open MIDI output device.";
inline constexpr std::string_view kCannotSendText = "Cannot send to MIDI output device.";

// The levels that go to all sixteen channels as controllers 91 and 93.
struct EffectLevels {
  int reverbLevel = 40;
  int chorusLevel = 0;
};

class MidiOutput {
 public:
  MidiOutput(MidiBackend& backend, MidiOutputUi& ui) : backend_(backend), ui_(ui) {}

  void InitMidiOutput() { open_ = false; }
  // Opens the port that the port setting names: 0 none, 1..N a port of the
  // system's list, anything above N the editor's own port. A failure is
  // reported once and sets the port setting to 0 for the rest of the run.
  bool OpenMidiOutput();
  void CloseMidiOutput();
  bool ReopenMidiOutput();
  bool IsOpen() const { return open_; }

  void SetMidiChannel(int channel) { midiChannel_ = channel; }
  int GetMidiChannel() const { return midiChannel_; }
  void SetPortSetting(int port) { portSetting_ = port; }
  int GetPortSetting() const { return portSetting_; }

  // Opens the port on demand; dropped silently when it stays closed.
  void SendShortMessage(int status, int data1, int data2);
  void SendProgramSelect();
  // Bank and program select, then the 138-byte dump of the working block.
  // Never opens the port. Returns once the bytes have had their time on the
  // wire, so a fast drag cannot flood the port.
  void SendProgramDump(const WorkingProgram& workingProgram);
  void AllNotesOff();
  // Controller 91 then 93 for each channel in turn.
  void SendEffectLevels(const EffectLevels& levels);
  // After the port setting was read or changed: the menu state, and with a
  // port chosen the effect levels (which open it).
  void ApplyPortSetting(const EffectLevels& levels);
  void ShutdownMidiOutput();
  MidiBackend& Backend() { return backend_; }

 private:
  bool SendOrFail(std::span<const std::uint8_t> message);

  MidiBackend& backend_;
  MidiOutputUi& ui_;
  bool open_ = false;
  int midiChannel_ = 0;
  int portSetting_ = 0;
};

}  // namespace zp
