#include "midi/midi_input.h"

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
        if (on) {
          heldNotes_[data1] = channel;
        } else if (const auto held = heldNotes_.find(data1); held != heldNotes_.end()) {
          sendOn = held->second;
          heldNotes_.erase(held);
        }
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
  for (const auto& [note, channel] : heldNotes_) out.SendShortMessage(kNoteOff + channel, note, kReleaseVelocity);
  heldNotes_.clear();
  for (const auto& [what, channel] : awayFromRest_) SendRest(what, channel, out);
  awayFromRest_.clear();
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
    open_ = backend_.OpenPort(static_cast<unsigned>(*index),
                              [this](std::span<const std::uint8_t> message) { Arrived(message); });
  }
}

void MidiInput::OpenInBackground() {
  Settle();
  if (name_.empty()) return;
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
  if (open_ && !there) {
    // JACK and the ALSA sequencer keep a port whose device went quietly
    // open: its going is seen here, and its coming back opens it again.
    backend_.Close();
    open_ = false;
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

void MidiInput::Arrived(std::span<const std::uint8_t> message) {
  // Channel messages only: the system messages that the MIDI system lets
  // through have nothing for the module.
  if (message.size() < 2 || message[0] < 0x80 || message[0] >= 0xF0) return;
  InputMessage m;
  m.size = std::min<std::size_t>(message.size(), m.bytes.size());
  for (std::size_t i = 0; i < m.size; ++i) m.bytes[i] = message[i];
  std::lock_guard lock(queueMutex_);
  queue_.push_back(m);
  // One wake for everything that comes before the queue is taken.
  if (queue_.size() == 1 && wake_) wake_();
}

}  // namespace zp
