#include "midi/midi_output.h"

#include <array>
#include <thread>

#include "program/program_dump.h"

namespace zp {

namespace {
constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;
constexpr int kChannels = 16;
}  // namespace

bool MidiOutput::OpenMidiOutput() {
  if (open_) CloseMidiOutput();
  const int p = portSetting_;
  if (p == 0) return false;
  bool ok = false;
  if (p > 0) {
    const auto count = backend_.OutputPortNames().size();
    ok = static_cast<std::size_t>(p) > count ? backend_.OpenVirtualPort() : backend_.OpenPort(static_cast<unsigned>(p - 1));
  }
  if (ok) {
    open_ = true;
    return true;
  }
  portSetting_ = 0;
  open_ = false;
  ui_.ShowMidiWarning(kCannotOpenText);
  return false;
}

void MidiOutput::CloseMidiOutput() {
  if (open_) backend_.Close();
  open_ = false;
}

bool MidiOutput::ReopenMidiOutput() {
  CloseMidiOutput();
  return OpenMidiOutput();
}

bool MidiOutput::SendOrFail(std::span<const std::uint8_t> message) {
  if (backend_.Send(message)) return true;
  // The port went away (a device unplugged, say): close it and say so once.
  // With the setting at 0 the following messages are dropped silently.
  CloseMidiOutput();
  portSetting_ = 0;
  ui_.ShowMidiWarning(kCannotSendText);
  return false;
}

void MidiOutput::SendShortMessage(int status, int data1, int data2) {
  if (!open_) OpenMidiOutput();
  if (!open_) return;
  const std::array<std::uint8_t, 3> message{static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                                            static_cast<std::uint8_t>(data2)};
  // Program change carries one data byte.
  const std::size_t size = (status & 0xF0) == kProgramChange || (status & 0xF0) == 0xD0 ? 2 : 3;
  SendOrFail(std::span(message).first(size));
}

void MidiOutput::SendProgramSelect() {
  SendShortMessage(kControlChange + midiChannel_, 0, 62);
  SendShortMessage(kControlChange + midiChannel_, 32, 0);
  SendShortMessage(kProgramChange + midiChannel_, 96, 0);
}

void MidiOutput::SendProgramDump(const WorkingProgram& workingProgram) {
  if (!open_) return;
  const auto began = std::chrono::steady_clock::now();
  SendProgramSelect();
  if (!open_) return;
  const ProgramDump dump = BuildProgramDump(workingProgram);
  if (!SendOrFail(dump)) return;
  constexpr std::size_t kWireBytes = 3 + 3 + 2 + kProgramDumpSize;  // two bank selects, program change, dump
  std::this_thread::sleep_until(began + backend_.WireTimePerByte() * kWireBytes);
}

void MidiOutput::AllNotesOff() {
  for (int n = 0; n < kChannels; ++n) SendShortMessage(kControlChange + n, 120, 0);
}

void MidiOutput::SendEffectLevels(const EffectLevels& levels) {
  for (int n = 0; n < kChannels; ++n) {
    SendShortMessage(kControlChange + n, 91, levels.reverbLevel);
    SendShortMessage(kControlChange + n, 93, levels.chorusLevel);
  }
}

void MidiOutput::ApplyPortSetting(const EffectLevels& levels) {
  // The menu follows the setting as it was asked for: a failed open while
  // the levels go out sets the port to None but leaves the command enabled.
  const bool portChosen = portSetting_ != 0;
  if (portChosen) SendEffectLevels(levels);
  ui_.SetAllNotesOffEnabled(portChosen);
}

void MidiOutput::ShutdownMidiOutput() {
  AllNotesOff();
  CloseMidiOutput();
}

}  // namespace zp
