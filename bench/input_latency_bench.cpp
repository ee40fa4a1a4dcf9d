// The time the editor adds between its MIDI input and its output while no
// dump is on the wire: the whole editor runs offscreen with its main window
// shown, a thread plays notes into the input as the MIDI system's thread
// would (one every 2 ms, and bursts of 8), and the output port notes when
// each one is handed to it. Reported with "send newest only" off and on:
// the median, the 99th percentile and the longest time from a message's
// arrival to its send, in microseconds.
//
//   input_latency_bench [--notes N]

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "bench_fakes.h"
#include "midi/midi_input.h"

namespace {

using zp::bench::NoFiles;
using zp::bench::NoBoxes;
using zp::bench::NoModal;

using Clock = std::chrono::steady_clock;

// Each note carries its number in its two data bytes.
std::vector<std::uint8_t> Note(int i) {
  return {0x90, static_cast<std::uint8_t>(i % 128), static_cast<std::uint8_t>(i / 128 + 1)};
}
int NumberOf(std::span<const std::uint8_t> m) { return m[1] + 128 * (m[2] - 1); }

class Stamps {
 public:
  explicit Stamps(int n) : arrived_(static_cast<std::size_t>(n)), sent_(static_cast<std::size_t>(n)) {}
  void Arrived(int i) { arrived_[static_cast<std::size_t>(i)] = Clock::now(); }
  void Sent(int i) {
    sent_[static_cast<std::size_t>(i)] = Clock::now();
    ++count_;
  }
  int Count() const { return count_; }
  std::vector<double> LatenciesUs() const {
    std::vector<double> us;
    for (std::size_t i = 0; i < arrived_.size(); ++i) {
      us.push_back(std::chrono::duration<double, std::micro>(sent_[i] - arrived_[i]).count());
    }
    return us;
  }

 private:
  std::vector<Clock::time_point> arrived_;
  std::vector<Clock::time_point> sent_;
  std::atomic<int> count_ = 0;
};

// The output port: takes every message at once, and stamps the notes.
class StampingOutput : public zp::MidiBackend {
 public:
  Stamps* stamps = nullptr;
  std::vector<std::string> OutputPortNames() override { return {"module"}; }
  bool VirtualPortAvailable() override { return false; }
  bool OpenPort(unsigned) override { return true; }
  bool OpenVirtualPort() override { return false; }
  void Close() override {}
  bool Send(std::span<const std::uint8_t> m) override {
    if (stamps && m.size() == 3 && (m[0] & 0xF0) == 0x90) stamps->Sent(NumberOf(m));
    return true;
  }
};

// The input port: what the player thread plays arrives here.
class PlayedInput : public zp::MidiInputBackend {
 public:
  std::vector<std::string> InputPortNames() override { return {"keys"}; }
  bool OpenPort(unsigned, Receive receive) override {
    std::lock_guard lock(mutex_);
    receive_ = std::move(receive);
    return true;
  }
  void Close() override {
    std::lock_guard lock(mutex_);
    receive_ = nullptr;
  }
  void Play(const std::vector<std::uint8_t>& m) {
    std::lock_guard lock(mutex_);
    if (receive_) receive_(m);
  }

 private:
  std::mutex mutex_;
  Receive receive_;
};


double At(std::vector<double> v, double fraction) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  int notes = 2000;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--notes") && i + 1 < argc) notes = std::clamp(std::atoi(argv[++i]), 16, 127 * 128);
  }
  // Half single notes, half whole bursts of 8.
  notes -= notes % 16;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);

  std::printf("MIDI input to output, no dump on the wire, %d notes (half one every 2 ms, half in bursts of 8)\n",
              notes);
  std::printf("  %-18s %10s %10s %10s\n", "send newest only", "median", "99%", "longest");
  for (const bool newestOnly : {false, true}) {
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("vxzp.ini"));
    {
      QFile f(settings);
      if (!f.open(QIODevice::WriteOnly)) return 1;
      f.write("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIInputName=keys\n");
      if (newestOnly) f.write("SendNewestOnly=1\n");
    }
    StampingOutput output;
    PlayedInput input;
    NoBoxes boxes;
    NoModal modal;
    NoFiles files;
    zp::EditorApp app(output, input, {boxes, modal, files});
    zp::StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = settings;
    app.Start(options);
    app.Midi().Flush();
    // The window's first paint and the input's open are over before the first note.
    const auto settle = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < settle || !app.MidiIn().Input().IsOpen()) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    Stamps stamps(notes);
    output.stamps = &stamps;
    std::thread player([&] {
      for (int i = 0; i < notes;) {
        const int burst = i < notes / 2 ? 1 : 8;
        for (int k = 0; k < burst; ++k, ++i) {
          stamps.Arrived(i);
          input.Play(Note(i));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    while (stamps.Count() < notes) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    player.join();
    app.Midi().Flush();
    output.stamps = nullptr;
    const std::vector<double> us = stamps.LatenciesUs();
    std::printf("  %-18s %7.0f us %7.0f us %7.0f us\n", newestOnly ? "on" : "off", At(us, 0.5), At(us, 0.99),
                At(us, 1.0));
    app.Window()->hide();
    app.Shutdown();
  }
  return 0;
}
