// SendProgramDump from the call to the bytes handed to the MIDI system.

#include <benchmark/benchmark.h>

#include "midi/midi_output.h"
#include "program/program_buffers.h"

namespace {

class CountingBackend : public zp::MidiBackend {
 public:
  std::vector<std::string> OutputPortNames() override { return {"bench"}; }
  bool VirtualPortAvailable() override { return false; }
  bool OpenPort(unsigned) override { return true; }
  bool OpenVirtualPort() override { return false; }
  void Close() override {}
  bool Send(std::span<const std::uint8_t> message) override {
    bytes += message.size();
    benchmark::DoNotOptimize(message.data());
    return true;
  }
  std::size_t bytes = 0;
};

// No wire to wait for: this measures the editor's own work.
class NoWireWait : public zp::WireClock {
 public:
  TimePoint Now() override { return {}; }
  void SleepUntil(TimePoint) override {}
};

class QuietUi : public zp::MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view) override {}
  void SetAllNotesOffEnabled(bool) override {}
};

void BM_SendProgramDump(benchmark::State& state) {
  CountingBackend backend;
  QuietUi ui;
  NoWireWait clock;
  zp::MidiOutput out(backend, ui, clock);
  out.SetPortSetting(1);
  out.OpenMidiOutput();
  zp::ProgramBuffers buffers;
  buffers.ResetToDefault();
  for (auto _ : state) {
    buffers.workingProgram.program[36] ^= 1;
    out.SendProgramDump(buffers.workingProgram);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(backend.bytes));
}
BENCHMARK(BM_SendProgramDump);

}  // namespace
