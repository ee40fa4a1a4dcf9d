// What every edit costs before the bytes reach the MIDI system, and what a
// file open or save costs before the disk.

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "files/program_file.h"
#include "program/program_dump.h"

namespace {

zp::WorkingProgram RandomProgram() {
  zp::WorkingProgram w;
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& b : w.program.bytes) b = static_cast<std::uint8_t>(byte(rng));
  return w;
}

void BM_BuildProgramDump(benchmark::State& state) {
  zp::WorkingProgram w = RandomProgram();
  for (auto _ : state) {
    w.program[36] ^= 1;  // as a scroll step would
    benchmark::DoNotOptimize(zp::BuildProgramDump(w));
  }
}
BENCHMARK(BM_BuildProgramDump);

void BM_PackAndUnpack116(benchmark::State& state) {
  const zp::WorkingProgram w = RandomProgram();
  std::array<std::uint8_t, zp::kStorePackedSize> packed{};
  zp::ProgramData out;
  for (auto _ : state) {
    zp::PackProgram(w, zp::kStoreCount, packed);
    zp::UnpackProgram(packed, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PackAndUnpack116);

void BM_WriteAndReadFileImage(benchmark::State& state) {
  const zp::WorkingProgram w = RandomProgram();
  zp::WorkingProgram back;
  for (auto _ : state) {
    std::stringstream file;
    zp::WriteProgramFile(file, w);
    benchmark::DoNotOptimize(zp::ReadProgramFile(file, back));
  }
}
BENCHMARK(BM_WriteAndReadFileImage);

}  // namespace
