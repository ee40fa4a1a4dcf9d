#include "midi/rtmidi_input_backend.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <utility>

#include "midi/jack_input_backend.h"
#include "midi/rtmidi_backend.h"

namespace zp {

namespace {

constexpr const char* kPortName = "in";

void Quiet(RtMidiError::Type, const std::string&, void*) {}

}  // namespace

RtMidiInBackend::RtMidiInBackend(RtMidiBackend& output) : output_(output) {}

RtMidiInBackend::~RtMidiInBackend() { Close(); }

bool RtMidiInBackend::Made() {
  if (tried_) return in_ || jack_;
  tried_ = true;
  const std::string api = output_.ApiName();
  if (api.empty()) return false;
  if (api == "JACK") {
    jack_ = std::make_unique<JackInputBackend>();
    return true;
  }
  try {
    alsaCheck_.ClientMadeHere(std::string(kInputClientName), kPortName, AlsaSubscriptionCheck::Way::Receives);
    in_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, std::string(kInputClientName));
    in_->setErrorCallback(&Quiet, nullptr);
    // The sequencer hands on a System Exclusive as events of its own, which
    // the input has no use for; whatever else comes is read by MidiInput.
    in_->ignoreTypes(true, true, true);
  } catch (const RtMidiError&) {
    in_.reset();
  }
  return in_ != nullptr;
}

std::vector<std::string> RtMidiInBackend::InputPortNames() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  if (!Made()) return names;
  if (jack_) return jack_->InputPortNames();
  try {
    const unsigned count = in_->getPortCount();
    indexes_.clear();
    for (unsigned i = 0; i < count; ++i) {
      std::string name = in_->getPortName(i);
      // The editor's own ports (its output, its input) are never offered as
      // an input: what the editor sends would come back to it and go out again.
      if (name.starts_with(kClientName)) continue;
      names.push_back(ListedPortName(std::move(name), i));
      indexes_.push_back(i);
    }
  } catch (const RtMidiError&) {
  }
  return names;
}

void RtMidiInBackend::Delivered(double, std::vector<unsigned char>* message, void* self) {
  auto* backend = static_cast<RtMidiInBackend*>(self);
  // Its own lock: closing a port waits for the MIDI system's thread, which
  // may be here meanwhile.
  std::lock_guard lock(backend->receiveMutex_);
  // The receiver runs under receiveMutex_, so it must not call OpenPort or Close, which take that
  // lock too.
  if (message && backend->receive_) backend->receive_(std::span<const std::uint8_t>(message->data(), message->size()));
}

bool RtMidiInBackend::OpenPort(unsigned index, Receive receive) {
  std::lock_guard lock(mutex_);
  if (!Made()) return false;
  if (jack_) return jack_->OpenPort(index, std::move(receive));
  try {
    if (in_->isPortOpen()) {
      in_->closePort();
      in_->cancelCallback();
    }
    {
      std::lock_guard receiving(receiveMutex_);
      receive_ = std::move(receive);
    }
    in_->setCallback(&RtMidiInBackend::Delivered, this);
    if (index >= indexes_.size()) return false;
    in_->openPort(indexes_[index], kPortName);
    return in_->isPortOpen();
  } catch (const RtMidiError&) {
    return false;
  }
}

void RtMidiInBackend::Close() {
  std::lock_guard lock(mutex_);
  if (jack_) jack_->Close();
  if (!in_) return;
  try {
    if (in_->isPortOpen()) in_->closePort();
    in_->cancelCallback();
  } catch (const RtMidiError&) {
  }
  std::lock_guard receiving(receiveMutex_);
  receive_ = nullptr;
}

}  // namespace zp

namespace zp {

bool RtMidiInBackend::PortConnected() {
  std::lock_guard lock(mutex_);
  if (jack_) return jack_->PortConnected();
  if (!in_ || !in_->isPortOpen()) return true;
  return alsaCheck_.Subscribed();
}

}  // namespace zp
