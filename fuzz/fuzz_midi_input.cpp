// Any bytes as what a MIDI input device sends, cut into events at will: the
// input queues exactly the channel messages a plain second reading of the
// MIDI rules finds, each well formed; and played through to the output, with
// the editor's channel changed and pass-through turned off and on between
// events, nothing the input left held (a key, the pedal, a wheel) is still
// held on any channel once the input's holds are let go of.
//
// The bytes: one of settings (bit 0: the knob mapping takes the sustain
// pedal, bit 1: the modulation wheel), then items. An item below 0x80 is the
// length of the event whose bytes follow; from 0x80 it is an action: 0x8c
// sets the editor's channel to c, 0x90 turns pass-through off (letting go
// first, as the input's settings do) or back on, 0xA0 lets go as a changed
// input does.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_input.h"
#include "midi/midi_output.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The second reading. Real-time bytes (F8-FF) are taken out first, wherever
// they are. What is left falls into runs, each a status byte and the data
// bytes up to the next one. A run of a channel status is read as whole
// messages of its length, its status repeated; a part at the run's end is
// no message. Every other run gives nothing, nor do data bytes before the
// first status byte.
std::vector<Bytes> SecondReading(const Bytes& stream) {
  Bytes plain;
  for (const std::uint8_t b : stream) {
    if (b < 0xF8) plain.push_back(b);
  }
  std::vector<Bytes> messages;
  std::size_t i = 0;
  while (i < plain.size() && plain[i] < 0x80) ++i;
  while (i < plain.size()) {
    const std::uint8_t status = plain[i++];
    std::size_t end = i;
    while (end < plain.size() && plain[end] < 0x80) ++end;
    if (status < 0xF0) {
      const std::size_t length = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
      for (; i + length <= end; i += length) {
        Bytes m{status};
        m.insert(m.end(), plain.begin() + static_cast<std::ptrdiff_t>(i),
                 plain.begin() + static_cast<std::ptrdiff_t>(i + length));
        messages.push_back(m);
      }
    }
    i = end;
  }
  return messages;
}

bool WellFormed(std::span<const std::uint8_t> m) {
  if (m.empty() || m[0] < 0x80 || m[0] >= 0xF0) return false;
  const std::size_t length = (m[0] & 0xE0) == 0xC0 ? 2 : 3;
  if (m.size() != length) return false;
  for (std::size_t k = 1; k < m.size(); ++k) {
    if (m[k] >= 0x80) return false;
  }
  return true;
}

class OneInput : public zp::MidiInputBackend {
 public:
  std::vector<std::string> InputPortNames() override { return {"keys"}; }
  bool OpenPort(unsigned, Receive receive) override {
    receive_ = std::move(receive);
    return true;
  }
  void Close() override { receive_ = nullptr; }
  void Play(std::span<const std::uint8_t> event) {
    if (receive_) receive_(event);
  }

 private:
  Receive receive_;
};

// What the module would hold down, from what was sent to it: keys, the
// sustain pedal and the modulation wheel away from 0, pitch bend away from
// its centre, on each channel.
class HeldOnTheModule : public zp::MidiBackend {
 public:
  std::vector<std::string> OutputPortNames() override { return {"module"}; }
  bool VirtualPortAvailable() override { return false; }
  bool OpenPort(unsigned) override { return true; }
  bool OpenVirtualPort() override { return false; }
  void Close() override {}
  bool Send(std::span<const std::uint8_t> m) override {
    if (!WellFormed(m)) std::abort();
    const int channel = m[0] & 0x0F;
    switch (m[0] & 0xF0) {
      case 0x90:
        if (m[2] != 0) {
          keys_.insert({channel, m[1]});
          break;
        }
        [[fallthrough]];
      case 0x80: keys_.erase({channel, m[1]}); break;
      case 0xB0:
        if (m[1] == 1 || m[1] == 64) {
          if (m[2] != 0) away_.insert({channel, m[1]});
          else away_.erase({channel, m[1]});
        }
        break;
      case 0xE0:
        if (m[1] != 0 || m[2] != 0x40) away_.insert({channel, kBend});
        else away_.erase({channel, kBend});
        break;
      default: break;
    }
    return true;
  }
  bool NothingHeld() const { return keys_.empty() && away_.empty(); }

 private:
  static constexpr int kBend = 128;
  std::set<std::pair<int, int>> keys_;  // channel, key
  std::set<std::pair<int, int>> away_;  // channel, controller or kBend
};

class NoUi : public zp::MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view) override {}
  void SetAllNotesOffEnabled(bool) override {}
};

class NoWait : public zp::WireClock {
 public:
  TimePoint Now() override { return now_; }
  void SleepUntil(TimePoint time) override {
    if (time > now_) now_ = time;
  }

 private:
  TimePoint now_{};
};

class Knobs : public zp::ControllerSink {
 public:
  explicit Knobs(std::uint8_t settings) : pedal_(settings & 1), wheel_(settings & 2) {}
  bool ControllerArrived(const zp::ControllerEvent& e) override {
    return (pedal_ && e.controller == 64) || (wheel_ && e.controller == 1);
  }
  void ArrivalsEnded() override {}

 private:
  bool pedal_;
  bool wheel_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  OneInput keys;
  zp::MidiInput input(keys);
  input.SetPortName("keys");
  input.Reopen();
  HeldOnTheModule module;
  NoUi ui;
  NoWait clock;
  zp::MidiOutput out(module, ui, clock);
  out.SetPortSetting(1);
  zp::MidiThrough through;
  Knobs knobs(data[0]);
  through.SetSink(&knobs);

  Bytes stream;
  std::vector<Bytes> queued;
  const auto letGo = [&] {
    through.Release(out);
    if (!module.NothingHeld()) std::abort();
  };
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t item = data[at++];
    if (item >= 0x80) {
      switch (item & 0xF0) {
        case 0x80: out.SetMidiChannel(item & 0x0F); break;
        case 0x90:
          if (through.PassThrough()) letGo();
          through.SetPassThrough(!through.PassThrough());
          break;
        case 0xA0: letGo(); break;
        default: break;
      }
      continue;
    }
    const std::size_t length = std::min<std::size_t>(item, size - at);
    const std::span<const std::uint8_t> event(data + at, length);
    at += length;
    stream.insert(stream.end(), event.begin(), event.end());
    keys.Play(event);
    const std::vector<zp::InputMessage> arrivals = input.TakeArrivals();
    for (const zp::InputMessage& m : arrivals) {
      const std::span<const std::uint8_t> bytes(m.bytes.data(), m.size);
      if (!WellFormed(bytes)) std::abort();
      queued.emplace_back(bytes.begin(), bytes.end());
    }
    through.Route(arrivals, out);
  }
  if (queued != SecondReading(stream)) std::abort();
  letGo();
  return 0;
}
