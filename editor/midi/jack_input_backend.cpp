#include "midi/jack_input_backend.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <cerrno>
#include <utility>

#include "midi/rtmidi_backend.h"

namespace zp {

namespace {

constexpr const char* kPortName = "in";

}  // namespace

JackInputBackend::~JackInputBackend() {
  std::lock_guard lock(mutex_);
  CloseClient();
}

bool JackInputBackend::Client() {
  // A client whose server shut down stays a client of nothing: the server
  // may be running again by now, under a client of its own.
  if (client_ && *serverGone_) CloseClient();
  if (client_) return true;
  client_ = jack_client_open(std::string(kInputClientName).c_str(), JackNoStartServer, nullptr);
  if (!client_) return false;
  serverGone_ = new std::atomic<bool>(false);
  jack_set_process_callback(client_, &JackInputBackend::Process, this);
  jack_on_shutdown(client_, &JackInputBackend::ServerGone, serverGone_);
  return true;
}

void JackInputBackend::CloseClient() {
  if (!client_) return;
  // A client of a server that went is never called again: libjack frees
  // every such client of the process as the next client is opened (the
  // output's, say, or a source's), and one closed after that would be
  // closed in freed memory. So it is left as it is, a few kilobytes a
  // restart of the server.
  if (!*serverGone_) {
    jack_client_close(client_);  // deactivates it first, the process thread done
    delete serverGone_;
  }
  client_ = nullptr;
  serverGone_ = nullptr;
  active_ = false;
  port_ = nullptr;
  receive_ = nullptr;
}

void JackInputBackend::ClosePort() {
  if (!client_) return;
  if (*serverGone_) {
    CloseClient();
    return;
  }
  // Deactivation returns once the process thread is out of its callback and
  // will not enter it again: then port_ and receive_ are free to change.
  if (active_) jack_deactivate(client_);
  active_ = false;
  if (port_) jack_port_unregister(client_, port_);
  port_ = nullptr;
  receive_ = nullptr;
}

std::vector<std::string> JackInputBackend::InputPortNames() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  sources_.clear();
  if (!Client()) return names;
  const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
  if (!ports) return names;
  for (unsigned i = 0; ports[i]; ++i) {
    std::string name = ports[i];
    // The editor's own ports are never offered as an input: what the editor
    // sends would come back to it and go out again.
    if (name.starts_with(kClientName)) continue;
    sources_.push_back(name);
    names.push_back(ListedPortName(std::move(name), i));
  }
  jack_free(ports);
  return names;
}

bool JackInputBackend::OpenPort(unsigned index, Receive receive) {
  std::lock_guard lock(mutex_);
  ClosePort();
  if (index >= sources_.size() || !Client()) return false;
  port_ = jack_port_register(client_, kPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (!port_) return false;
  receive_ = std::move(receive);
  // JACK connects only the ports of an active client.
  active_ = jack_activate(client_) == 0;
  const int connected = active_ ? jack_connect(client_, sources_[index].c_str(), jack_port_name(port_)) : -1;
  if (connected != 0 && connected != EEXIST) {
    ClosePort();
    return false;
  }
  return true;
}

void JackInputBackend::Close() {
  std::lock_guard lock(mutex_);
  ClosePort();
}

bool JackInputBackend::PortConnected() {
  std::lock_guard lock(mutex_);
  if (!client_ || *serverGone_) return false;
  return !port_ || jack_port_connected(port_) > 0;
}

int JackInputBackend::Process(jack_nframes_t frames, void* self) {
  auto* backend = static_cast<JackInputBackend*>(self);
  if (!backend->port_ || !backend->receive_) return 0;
  void* buffer = jack_port_get_buffer(backend->port_, frames);
  const std::uint32_t count = jack_midi_get_event_count(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0) {
      backend->receive_(std::span<const std::uint8_t>(event.buffer, event.size));
    }
  }
  return 0;
}

// JACK's word, from a thread of its own that must not wait.
void JackInputBackend::ServerGone(void* gone) { *static_cast<std::atomic<bool>*>(gone) = true; }

}  // namespace zp
