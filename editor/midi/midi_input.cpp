#include "midi/midi_input.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "midi/midi_messages.h"
#include "midi/midi_output.h"
#include "midi/midi_port.h"

namespace zp {

using namespace midi;

namespace {
constexpr int kPitchBendCentre = 0x40;  // the high byte of 8192, with a low byte of 0
constexpr int kReleaseVelocity = 0x40;  // a note off's velocity when the keyboard gives none
}  // namespace

void MidiThrough::Route(std::span<const InputMessage> arrivals, MidiOutput& out) {
  bool controllers = false;
  // Knobs' values wait until the burst ends, so a fast turn makes one dump;
  // but whatever is passed through after them must not overtake that dump,
  // so the burst ends before anything goes out behind it.
  const auto endBurst = [&] {
    if (controllers && sink_) sink_->ArrivalsEnded();
    controllers = false;
  };
  const int channel = out.GetMidiChannel();
  for (const InputMessage& m : arrivals) {
    const int kind = StatusKind(m.bytes[0]);
    const int data1 = m.bytes[1];
    const int data2 = m.size > 2 ? m.bytes[2] : 0;
    switch (kind) {
      case kNoteOn:
      case kNoteOff: {
        if (!passThrough_) break;
        endBurst();
        const bool on = kind == kNoteOn && data2 != 0;
        int sendOn = channel;
        std::vector<int>& channels = heldNotes_[data1];
        if (on) {
          // The same key down again before its note off (two zones of one
          // keyboard, say) may sound on another channel after a change.
          if (std::find(channels.begin(), channels.end(), channel) == channels.end()) channels.push_back(channel);
        } else if (!channels.empty()) {
          sendOn = channels.front();
          channels.erase(channels.begin());
        }
        if (channels.empty()) heldNotes_.erase(data1);
        out.SendShortMessage(kind + sendOn, data1, data2);
        break;
      }
      case kPitchBend:
      case kChannelPressure:
        if (!passThrough_) break;
        endBurst();
        if (kind == kPitchBend) RestElsewhere(kPitchBend, channel, out);
        out.SendShortMessage(kind + channel, data1, data2);
        if (kind == kPitchBend) {
          if (data1 == 0 && data2 == kPitchBendCentre) awayFromRest_.erase(kPitchBend);
          else awayFromRest_[kPitchBend] = channel;
        }
        break;
      case kControlChange: {
        if (sink_ && sink_->ControllerArrived({m.bytes[0] & 0x0F, data1, data2})) {
          controllers = true;
          break;
        }
        if (passThrough_ && (data1 == kModulation || data1 == kSustain)) {
          endBurst();
          RestElsewhere(data1, channel, out);
          out.SendShortMessage(kControlChange + channel, data1, data2);
          if (data2 == 0) awayFromRest_.erase(data1);
          else awayFromRest_[data1] = channel;
        }
        break;
      }
      default: break;  // program changes and key pressure are the module's own business
    }
  }
  endBurst();
}

void MidiThrough::Release(MidiOutput& out) {
  // Taken first: a send may bring up a box whose loop routes what arrives
  // meanwhile.
  const std::map<int, std::vector<int>> notes = std::exchange(heldNotes_, {});
  const std::map<int, int> away = std::exchange(awayFromRest_, {});
  for (const auto& [note, channels] : notes) {
    for (const int channel : channels) out.SendShortMessage(kNoteOff + channel, note, kReleaseVelocity);
  }
  for (const auto& [what, channel] : away) SendRest(what, channel, out);
}

void MidiThrough::SendRest(int what, int channel, MidiOutput& out) {
  if (what == kPitchBend) out.SendShortMessage(kPitchBend + channel, 0, kPitchBendCentre);
  else out.SendShortMessage(kControlChange + channel, what, 0);
}

void MidiThrough::RestElsewhere(int what, int channel, MidiOutput& out) {
  const auto away = awayFromRest_.find(what);
  if (away == awayFromRest_.end() || away->second == channel) return;
  SendRest(what, away->second, out);
  awayFromRest_.erase(away);
}

MidiInput::~MidiInput() { Close(); }

void MidiInput::SetWake(std::function<void()> wake) {
  std::lock_guard lock(queueMutex_);
  wake_ = std::move(wake);
}

void MidiInput::Settle() {
  if (opener_.joinable()) opener_.join();
}

void MidiInput::SetPortName(std::string name) {
  Settle();
  // Choosing the same name again leaves an open port undisturbed.
  if (name == name_) return;
  if (open_) {
    backend_.Close();
    open_ = false;
  }
  name_ = std::move(name);
}

void MidiInput::OpenNow() {
  if (open_) {
    backend_.Close();
    open_ = false;
  }
  if (name_.empty()) return;
  const std::vector<std::string> names = backend_.InputPortNames();
  if (const auto index = FindPortName(names, name_)) {
    {
      // Nothing of what the port before had begun (a note cut short, a
      // running status) carries over to this one.
      std::lock_guard lock(queueMutex_);
      parser_.Reset();
    }
    open_ = backend_.OpenPort(static_cast<unsigned>(*index),
                              [this](std::span<const std::uint8_t> bytes) { Arrived(bytes); });
  }
}

void MidiInput::OpenInBackground() {
  Settle();
  if (name_.empty()) return;
  // Set before the thread starts, so that WatchPort returns at once instead of joining an open
  // still in progress.
  opening_ = true;
  opener_ = std::thread([this] {
    OpenNow();
    opening_ = false;
  });
}

void MidiInput::Reopen() {
  Settle();
  OpenNow();
}

bool MidiInput::WatchPort() {
  if (name_.empty() || opening_) return false;
  Settle();
  const bool there = FindPortName(backend_.InputPortNames(), name_).has_value();
  if (open_ && (!there || !backend_.PortConnected())) {
    // JACK and the ALSA sequencer keep a port whose device went quietly
    // open: its going is seen here, and its coming back opens it again.
    backend_.Close();
    open_ = false;
    if (there) OpenNow();  // it went and came back between two looks
    return true;
  }
  if (!open_ && there) OpenNow();
  return false;
}

std::vector<std::string> MidiInput::InputPortNames() {
  Settle();
  return backend_.InputPortNames();
}

void MidiInput::Close() {
  // The background thread uses this object, so it must be joined before the port is closed or the
  // members are destroyed.
  Settle();
  if (open_) backend_.Close();
  open_ = false;
}

std::vector<InputMessage> MidiInput::TakeArrivals() {
  std::vector<InputMessage> taken;
  std::lock_guard lock(queueMutex_);
  taken.swap(queue_);
  return taken;
}

void MidiInput::Arrived(std::span<const std::uint8_t> bytes) {
  // Whole channel messages only: the system messages have nothing for the
  // module, and a message cut short or with a status byte for data would
  // reach it as something else.
  std::lock_guard lock(queueMutex_);
  const bool wasEmpty = queue_.empty();
  parser_.Feed(bytes, [this](std::span<const std::uint8_t> message) {
    InputMessage m;
    m.size = message.size();
    std::copy(message.begin(), message.end(), m.bytes.begin());
    queue_.push_back(m);
  });
  // One wake for everything that comes before the queue is taken.
  if (wasEmpty && !queue_.empty() && wake_) wake_();
}

}  // namespace zp
