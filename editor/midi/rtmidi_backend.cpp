#include "midi/rtmidi_backend.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <utility>

namespace zp {

namespace {

constexpr const char* kPortName = "out";
// How long an opened JACK port waits for its connection to be seen.
constexpr std::chrono::milliseconds kJackConnectionLimit{500};

std::vector<RtMidi::Api> ApisToTry() {
  const char* choice = std::getenv("ZP_MIDI_API");
  if (choice && std::strcmp(choice, "jack") == 0) return {RtMidi::UNIX_JACK};
  if (choice && std::strcmp(choice, "alsa") == 0) return {RtMidi::LINUX_ALSA};
  return {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};
}

// RtMidi reports some failures by callback instead of an exception (and
// prints them when no callback is set).
void OnRtMidiError(RtMidiError::Type type, const std::string&, void* userData) {
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) *static_cast<bool*>(userData) = true;
}

// RtMidi's JACK client reports a server that is not running only as a
// warning; while the editor asks whether it reached one, that counts too.
void OnRtMidiErrorOrWarning(RtMidiError::Type type, const std::string&, void* userData) {
  if (type != RtMidiError::DEBUG_WARNING) *static_cast<bool*>(userData) = true;
}

// Looking for a MIDI system that is not there is no error of the editor's:
// keep the libraries from writing about it.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

// RtMidi writes its warnings to std::cerr while it probes, before an error
// callback can be set. (Nothing else of the editor writes there meanwhile.)
class QuietStdErr {
 public:
  QuietStdErr() : saved_(std::cerr.rdbuf(nullptr)) {}
  ~QuietStdErr() { std::cerr.rdbuf(saved_); }
  QuietStdErr(const QuietStdErr&) = delete;
  QuietStdErr& operator=(const QuietStdErr&) = delete;

 private:
  std::streambuf* saved_;
};

}  // namespace

// The probe may sleep for a JACK server that is not there: it runs while
// the window is being made, and whatever needs the MIDI system waits for it.
RtMidiBackend::RtMidiBackend() : probe_([this] { Probe(); }) {}

void RtMidiBackend::AwaitProbe() const {
  std::call_once(probed_, [this] { probe_.join(); });
}

void RtMidiBackend::Probe() {
  Search();
  std::lock_guard lock(knownMutex_);
  probeDone_ = true;
  if (whenKnown_) std::exchange(whenKnown_, nullptr)();
}

void RtMidiBackend::WhenSystemKnown(std::function<void()> known) {
  std::unique_lock lock(knownMutex_);
  if (!probeDone_) {
    whenKnown_ = std::move(known);
    return;
  }
  lock.unlock();
  if (known) known();
}

void RtMidiBackend::Search() {
  snd_lib_error_set_handler(&QuietAlsa);
  jack_set_error_function(&QuietJack);
  jack_set_info_function(&QuietJack);
  QuietStdErr quiet;
  std::vector<RtMidi::Api> compiled;
  RtMidi::getCompiledApi(compiled);
  for (RtMidi::Api api : ApisToTry()) {
    if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) continue;
    try {
      if (api == RtMidi::LINUX_ALSA) alsaCheck_.ClientMadeHere(kClientName, kPortName, AlsaSubscriptionCheck::Way::Sends);
      auto out = std::make_unique<RtMidiOut>(api, kClientName);
      out->setErrorCallback(&OnRtMidiError, &failed_);
      // A JACK client without a server constructs but reaches nothing; keep
      // looking unless it is the last choice.
      out_ = std::move(out);
      jack_ = api == RtMidi::UNIX_JACK;
      probeFound_ = !jack_ || Connected();
      if (probeFound_) break;
    } catch (const RtMidiError&) {
      // No ALSA sequencer on this machine: try the next system.
    }
  }
  if (jack_) jackWatch_->Start(kClientName);
}

// A JACK server that stopped took our clients with it, and RtMidi's client
// is never to be called again. Once a server answers under the same name
// (restarted), the output is made anew on it; until then there is no port.
bool RtMidiBackend::JackReachable() {
  if (!jack_) return true;
  if (!jackWatch_->ServerGone()) return true;
  // Every client made on the server that went is dead, and libjack frees
  // it when the next client is opened: RtMidi's would be unregistering its
  // port in freed memory. So the dead ones are left as they are, never
  // called again (a few kilobytes once per restart of the server).
  if (out_) static_cast<void>(out_.release());
  auto watch = std::make_unique<JackConnectionWatch>();
  {
    QuietStdErr quiet;
    if (!watch->Start(kClientName)) return false;
    try {
      out_ = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, kClientName);
      out_->setErrorCallback(&OnRtMidiError, &failed_);
    } catch (const RtMidiError&) {
      out_.reset();
      return false;
    }
  }
  jackWatch_ = std::move(watch);
  virtualPort_ = false;
  return true;
}

RtMidiBackend::~RtMidiBackend() {
  AwaitProbe();
  // A client of a server that went is never called again (see JackReachable).
  if (jack_ && jackWatch_->ServerGone() && out_) static_cast<void>(out_.release());
}

bool RtMidiBackend::Connected() {
  bool connected = false;
  out_->setErrorCallback(&OnRtMidiErrorOrWarning, &failed_);
  try {
    failed_ = false;
    out_->getPortCount();
    connected = !failed_;
  } catch (const RtMidiError&) {
  }
  out_->setErrorCallback(&OnRtMidiError, &failed_);
  return connected;
}

bool RtMidiBackend::SystemFound() {
  AwaitProbe();
  // The first question, as start-up ends, has the probe's fresh answer
  // rather than another wait for a server. A JACK server started after the
  // editor is taken up by the next question.
  if (!probeAnswerTaken_.exchange(true)) return probeFound_;
  if (!JackReachable() || !out_) return false;
  return !jack_ || Connected();
}

std::string ListedPortName(std::string name, unsigned index) {
  return name.empty() ? "(unnamed port " + std::to_string(index + 1) + ")" : name;
}

std::string RtMidiBackend::ApiName() const {
  AwaitProbe();
  if (jack_) return "JACK";  // also while a restarting server is awaited
  if (!out_) return {};
  return out_->getCurrentApi() == RtMidi::LINUX_ALSA ? "ALSA" : "JACK";
}

std::vector<std::string> RtMidiBackend::OutputPortNames() {
  AwaitProbe();
  std::vector<std::string> names;
  if (!JackReachable() || !out_) return names;
  try {
    const unsigned count = out_->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      names.push_back(ListedPortName(out_->getPortName(i), i));
    }
  } catch (const RtMidiError&) {
  }
  return names;
}

bool RtMidiBackend::VirtualPortAvailable() {
  AwaitProbe();
  return out_ != nullptr;
}

bool RtMidiBackend::OpenPort(unsigned index) {
  AwaitProbe();
  if (!JackReachable() || !out_) return false;
  try {
    // RtMidi's JACK port is connected to its destination only from a later
    // period on; until then what it sends is lost. The port counts as open
    // once the connection carries it, or after a while when that is not to
    // be seen, rather than never.
    const bool watch = jack_ && !out_->isPortOpen();
    if (watch) jackWatch_->BeforeOpen(kClientName, kPortName, out_->getPortName(index));
    failed_ = false;
    out_->openPort(index, kPortName);
    virtualPort_ = false;
    if (failed_ || !out_->isPortOpen()) return false;
    if (watch && jackWatch_->AwaitConnection(kJackConnectionLimit) == JackConnectionWatch::Result::Gone) {
      out_->closePort();
      return false;
    }
    return true;
  } catch (const RtMidiError&) {
    return false;
  }
}

bool RtMidiBackend::OpenVirtualPort() {
  AwaitProbe();
  if (!JackReachable() || !out_) return false;
  try {
    failed_ = false;
    out_->openVirtualPort(kPortName);
    virtualPort_ = true;
    return !failed_;
  } catch (const RtMidiError&) {
    return false;
  }
}

void RtMidiBackend::Close() {
  AwaitProbe();
  if (!JackReachable() || !out_) return;
  try {
    out_->closePort();
  } catch (const RtMidiError&) {
  }
  virtualPort_ = false;
}

bool RtMidiBackend::Send(std::span<const std::uint8_t> message) {
  AwaitProbe();
  if (!JackReachable() || !out_) return false;
  try {
    failed_ = false;
    out_->sendMessage(message.data(), message.size());
    return !failed_;
  } catch (const RtMidiError&) {
    return false;
  }
}

}  // namespace zp

namespace zp {

bool RtMidiBackend::PortConnected() {
  AwaitProbe();
  // A client made anew on a restarted server has no port open yet.
  if (!JackReachable() || !out_ || !out_->isPortOpen()) return false;
  if (jack_) return jackWatch_->StillConnected();
  return virtualPort_ || alsaCheck_.Subscribed();
}

}  // namespace zp
