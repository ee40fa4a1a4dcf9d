// The program browser on a folder of 1,000 program files (.zp, .syx and
// .mid, one in ten a bank of three dumps): reading the folder alone, and
// the window from the folder given to the last row listed, offscreen, with
// the longest time its event loop stood still meanwhile.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>

#include "app/ui_services.h"
#include "bench_fakes.h"
#include "files/program_browser.h"
#include "files/program_file.h"
#include "files/program_folder.h"
#include "program/program_buffers.h"
#include "program/program_dump.h"

namespace {

using zp::bench::NoFiles;

constexpr int kFiles = 1000;

// The bytes follow from the seed alone, so the folder's contents repeat from run to run. Bytes
// below 26 keep their defaults; the rest get 0 to 99.
std::string Stored(unsigned seed) {
  zp::WorkingProgram w;
  w.program = zp::DefaultProgram();
  std::mt19937 rng(seed);
  for (std::size_t i = 26; i < zp::kProgramSize; ++i) w.program[i] = static_cast<std::uint8_t>(rng() % 100);
  const zp::StoredDump d = zp::BuildStoredDump(w);
  return std::string(d.begin(), d.end());
}

std::string MidiFileWith(const std::string& dump) {
  const auto be32 = [](std::size_t n) {
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16 & 0xFF), static_cast<char>(n >> 8 & 0xFF),
                       static_cast<char>(n & 0xFF)};
  };
  // Delta time 0, F0, then the length as a variable-length number: 0x81 0x0A is 1 * 128 + 10 =
  // 138. It is fixed, so it fits a dump of 139 bytes, whose own F0 substr(1) drops. The explicit
  // size 2 keeps the leading zero byte, which would otherwise end the string.
  std::string track = std::string("\x00\xF0", 2) + static_cast<char>(0x81) + static_cast<char>(0x0A) + dump.substr(1);
  track += std::string("\x00\xFF\x2F\x00", 4);
  return "MThd" + be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6) + "MTrk" + be32(track.size()) + track;
}

// A folder of kFiles program files, made once for the run.
QString Folder() {
  static QTemporaryDir dir;
  // A static's initialiser runs once, however often the library calls the benchmark functions, and
  // both of them share the files.
  static const bool made = [] {
    for (int i = 0; i < kFiles; ++i) {
      const auto seed = static_cast<unsigned>(i);
      std::string name = "Program " + std::to_string(i);
      std::string bytes;
      // Tens are tested first, so 30 becomes a bank although it divides by 3.
      if (i % 10 == 0) {
        name += ".syx";
        bytes = Stored(seed) + Stored(seed + 1) + Stored(seed + 2);
      } else if (i % 3 == 0) {
        name += ".mid";
        bytes = MidiFileWith(Stored(seed));
      } else if (i % 3 == 1) {
        name += ".syx";
        bytes = Stored(seed);
      } else {
        name += ".zp";
        zp::WorkingProgram w;
        w.program = zp::DefaultProgram();
        w.program[36] = static_cast<std::uint8_t>(i % 100);
        const zp::ProgramFileImage image = zp::BuildProgramFileImage(w);
        bytes.assign(image.begin(), image.end());
      }
      std::ofstream(dir.filePath(QString::fromStdString(name)).toStdString(), std::ios::binary) << bytes;
    }
    return true;
  }();
  (void)made;
  return dir.path();
}

void BM_ReadFolderOf1000Files(benchmark::State& state) {
  const std::string folder = Folder().toStdString();
  std::size_t entries = 0;
  for (auto _ : state) {
    const std::vector<zp::FolderEntry> listed = zp::ListProgramFolder(folder);
    entries = listed.size();
    benchmark::DoNotOptimize(listed.data());
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadFolderOf1000Files)->Unit(benchmark::kMillisecond);


// From the folder given to its last row in the window's list.
void BM_BrowserListsFolderOf1000Files(benchmark::State& state) {
  const QString folder = Folder();
  NoFiles files;
  zp::ProgramBrowser browser(zp::ProgramBrowser::Handlers{}, files, false, std::nullopt, nullptr);
  browser.show();
  QApplication::processEvents();
  qint64 longestStallUs = 0;
  int rows = 0;
  for (auto _ : state) {
    QElapsedTimer loop;
    loop.start();
    qint64 last = 0;
    QTimer tick;
    // A zero-interval timer fires on each turn of the event loop, so the gap between two ticks
    // shows how long the loop was held up: ticks at 400 and 5,400 us make a stall of 5,000 us. The
    // first gap counts from loop.start(), and so takes in the SetFolder call.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = loop.nsecsElapsed() / 1000;
      longestStallUs = std::max(longestStallUs, now - last);
      last = now;
    });
    tick.start();
    browser.SetFolder(folder);
    while (browser.Reading()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    rows = browser.List()->model()->rowCount();
    tick.stop();
  }
  state.counters["rows"] = rows;
  state.counters["longest_stall_ms"] = static_cast<double>(longestStallUs) / 1000.0;
}
// Wall time is used because the default, the main thread's CPU time, would leave out work done on
// other threads.
BENCHMARK(BM_BrowserListsFolderOf1000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // QApplication picks its platform when constructed, so the variable must be set before that; a
  // value already set by the caller is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
