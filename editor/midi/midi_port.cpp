#include "midi/midi_port.h"

#include <thread>

#include "midi/midi_messages.h"
#include "midi/port_names.h"

namespace zp {

namespace {

class SteadyClock : public WireClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint time) override { std::this_thread::sleep_until(time); }
};

}  // namespace

WireClock& SteadyWireClock() {
  static SteadyClock clock;
  return clock;
}

std::optional<std::size_t> FindPortName(const std::vector<std::string>& names, std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  const std::string_view bare = WithoutAlsaAddress(name);
  if (bare.size() == name.size()) return std::nullopt;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (WithoutAlsaAddress(names[i]) == bare) return i;
  }
  return std::nullopt;
}

ShortMessage MakeShortMessage(int status, int data1, int data2) {
  ShortMessage m;
  m.bytes = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2)};
  // Program change and channel pressure carry one data byte.
  const int kind = midi::StatusKind(status);
  m.size = kind == midi::kProgramChange || kind == midi::kChannelPressure ? 2 : 3;
  return m;
}

bool MidiPort::Open(bool quiet) {
  if (open_) Close();
  const int p = setting_;
  if (p == 0 && name_.empty()) return false;
  bool ok = false;
  bool missing = false;
  int at = p;
  std::string opened;  // the name MIDI Setup lists it by
  if (!name_.empty()) {
    // A port chosen by name is opened wherever it stands now, and no other
    // device takes its place when it is not there.
    const std::vector<std::string> names = backend_.OutputPortNames();
    if (name_ == kMapperName) {
      at = static_cast<int>(names.size()) + 1;
      ok = backend_.OpenVirtualPort();
      opened = kMapperName;
    } else if (const auto index = FindPortName(names, name_)) {
      at = static_cast<int>(*index) + 1;
      ok = backend_.OpenPort(static_cast<unsigned>(*index));
      opened = names[*index];
    } else {
      missing = true;
    }
  } else if (p > 0) {
    const std::vector<std::string> names = backend_.OutputPortNames();
    const bool mapper = static_cast<std::size_t>(p) > names.size();
    ok = mapper ? backend_.OpenVirtualPort() : backend_.OpenPort(static_cast<unsigned>(p - 1));
    opened = mapper ? std::string(kMapperName) : names[static_cast<std::size_t>(p - 1)];
  }
  if (ok) {
    open_ = true;
    openName_ = std::move(opened);
    if (!name_.empty()) notify_({PortNews::Kind::Opened, at, generation_, quiet});
    if (std::exchange(lost_, false)) {
      for (const WireHolds::Message& release : holds_.TakeReleases()) {
        if (!SendOrFail(release)) break;
      }
    }
    return open_;
  }
  // Later attempts with this setting stay silent.
  setting_ = 0;
  name_.clear();
  open_ = false;
  notify_({missing ? PortNews::Kind::Missing : PortNews::Kind::CannotOpen, 0, generation_, quiet});
  return false;
}

void MidiPort::Close() {
  if (open_) backend_.Close();
  open_ = false;
}

void MidiPort::Lost() {
  Close();
  lost_ = true;
  holds_.Lost(clock_->Now());
}

bool MidiPort::SendOrFail(std::span<const std::uint8_t> message) {
  if (backend_.Send(message)) {
    holds_.Sent(message, clock_->Now());
    if (MidiSendTap* tap = tap_.load(std::memory_order_acquire)) tap->MessageSent(openName_, message);
    return true;
  }
  // The port went away (a device unplugged, say): close it and say so once.
  // With the setting at 0 the following messages are dropped silently.
  Lost();
  setting_ = 0;
  name_.clear();
  notify_({PortNews::Kind::CannotSend, 0, generation_, false});
  return false;
}

void MidiPort::SendShort(const ShortMessage& message) {
  if (!open_) Open();
  if (!open_) return;
  SendOrFail(message.View());
}

void MidiPort::SendDump(const DumpMessages& messages) {
  wireDeadline_.reset();
  if (!open_) return;
  // The cable is busy from the moment the first byte leaves until all 146
  // bytes have had their time, whether the system queues the messages or
  // keeps each call until its bytes are out. A refused message ends the
  // dump unwaited.
  const WireClock::TimePoint firstByteLeaves = clock_->Now();
  for (const ShortMessage& select : messages.select) {
    if (!SendOrFail(select.View())) return;
  }
  if (!SendOrFail(messages.dump)) return;
  wireDeadline_ = firstByteLeaves + kDumpWireTime;
}

}  // namespace zp
