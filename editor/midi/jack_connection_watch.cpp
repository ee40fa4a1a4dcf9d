#include "midi/jack_connection_watch.h"

#include <jack/jack.h>

#include <thread>

namespace zp {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::microseconds(500);
// A port closed just before takes at most a period or two to leave the graph.
constexpr auto kGoneLimit = std::chrono::milliseconds(200);

std::set<std::string> TakeNames(const char** names) {
  std::set<std::string> taken;
  if (!names) return taken;
  for (const char** n = names; *n; ++n) taken.insert(*n);
  jack_free(static_cast<void*>(names));
  return taken;
}

// Called on libjack's thread as the server goes.
void ServerWent(jack_status_t, const char*, void* gone) {
  static_cast<std::atomic<bool>*>(gone)->store(true, std::memory_order_release);
}

}  // namespace

JackConnectionWatch::~JackConnectionWatch() {
  // A client of a server that went is never called again: libjack frees it
  // when the next client is opened, whichever part of the editor opens it.
  if (client_ && !ServerGone()) jack_client_close(client_);
}

bool JackConnectionWatch::Start(const std::string& clientName) {
  clientName_ = clientName;
  return Ready();
}

// Opened by Start or at the first open of a JACK port.
bool JackConnectionWatch::Ready() {
  if (!tried_) {
    tried_ = true;
    jack_status_t status{};
    client_ = jack_client_open((clientName_ + " watch").c_str(), JackNoStartServer, &status);
    // Told of even though the client is never activated.
    if (client_) jack_on_info_shutdown(client_, &ServerWent, &serverGone_);
  }
  return client_ != nullptr;
}

bool JackConnectionWatch::StillConnected() {
  if (!client_ || ServerGone() || ours_.empty() || destination_.empty()) return true;
  jack_port_t* port = jack_port_by_name(client_, ours_.c_str());
  return port && TakeNames(jack_port_get_all_connections(client_, port)).contains(destination_);
}

// RtMidi's client is ours, under its name or the one JACK made of it when
// that was taken ("NAME-01").
bool JackConnectionWatch::Ours(const std::string& port) const {
  const std::string tail = ":" + portName_;
  if (!port.starts_with(clientName_) || !port.ends_with(tail)) return false;
  const std::string_view between(port.data() + clientName_.size(), port.size() - clientName_.size() - tail.size());
  if (between.empty()) return true;
  if (between.size() < 2 || between[0] != '-') return false;
  return between.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

void JackConnectionWatch::BeforeOpen(const std::string& clientName, const std::string& ourPort,
                                     const std::string& destination) {
  clientName_ = clientName;
  portName_ = ourPort;
  destination_ = destination;
  before_.clear();
  if (!Ready()) return;
  if (!ours_.empty()) {
    // Our port, closed just before, may still stand connected in the
    // current graph; the new one is told from it only once it has gone.
    const auto until = Clock::now() + kGoneLimit;
    while (jack_port_by_name(client_, ours_.c_str()) && Clock::now() < until) std::this_thread::sleep_for(kPoll);
  }
  if (jack_port_t* port = jack_port_by_name(client_, destination_.c_str())) {
    before_ = TakeNames(jack_port_get_all_connections(client_, port));
  }
}

JackConnectionWatch::Result JackConnectionWatch::AwaitConnection(std::chrono::milliseconds limit) {
  if (!client_) return Result::TimedOut;
  const auto until = Clock::now() + limit;
  for (;;) {
    jack_port_t* port = jack_port_by_name(client_, destination_.c_str());
    if (!port) return Result::Gone;
    bool live = false;
    for (const std::string& name : TakeNames(jack_port_get_all_connections(client_, port))) {
      if (ours_.empty() ? Ours(name) && !before_.contains(name) : name == ours_) {
        ours_ = name;
        live = true;
        break;
      }
    }
    if (live) break;
    if (Clock::now() >= until) return Result::TimedOut;
    std::this_thread::sleep_for(kPoll);
  }
  // The graph that carries the connection is in force from the start of a
  // period: one period more and our port's process call has run under it.
  const jack_nframes_t rate = jack_get_sample_rate(client_);
  if (rate > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(1'000'000ull * jack_get_buffer_size(client_) / rate));
  }
  return Result::Live;
}

}  // namespace zp
