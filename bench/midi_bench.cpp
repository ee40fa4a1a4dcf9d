// SendProgramDump from the call to the bytes handed to the MIDI system.

#include <benchmark/benchmark.h>

#include "midi/midi_log.h"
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
  zp::WorkingProgram program;
  program.program = zp::DefaultProgram();
  for (auto _ : state) {
    program.program[36] ^= 1;
    out.SendProgramDump(program);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(backend.bytes));
}
BENCHMARK(BM_SendProgramDump);

// The same with the MIDI Log open: the send path hands the bytes to the
// log's queue, which the window empties a few times a second.
void BM_SendProgramDumpLogOpen(benchmark::State& state) {
  CountingBackend backend;
  QuietUi ui;
  NoWireWait clock;
  zp::MidiLogQueue queue;
  zp::MidiOutput out(backend, ui, clock);
  out.SetPortSetting(1);
  out.OpenMidiOutput();
  out.SetSendTap(&queue);
  zp::WorkingProgram program;
  program.program = zp::DefaultProgram();
  int sent = 0;
  for (auto _ : state) {
    program.program[36] ^= 1;
    out.SendProgramDump(program);
    if (++sent % 8 == 0) benchmark::DoNotOptimize(queue.Take());
  }
  out.SetSendTap(nullptr);
  state.SetBytesProcessed(static_cast<std::int64_t>(backend.bytes));
}
BENCHMARK(BM_SendProgramDumpLogOpen);

// What the window does for each dump of a drag, away from the send path:
// the entry with the parameters that differ from the previous dump.
void BM_MidiLogEntryOfADump(benchmark::State& state) {
  zp::WorkingProgram program;
  program.program = zp::DefaultProgram();
  zp::MidiLog log;
  for (auto _ : state) {
    program.program[36] ^= 1;
    const zp::ProgramDump dump = zp::BuildProgramDump(program);
    log.Add({{}, "bench", {dump.begin(), dump.end()}});
  }
}
BENCHMARK(BM_MidiLogEntryOfADump);

}  // namespace
