#include "midi/midi_port.h"

#include <thread>

namespace zp {

namespace {

class SteadyClock : public WireClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint time) override { std::this_thread::sleep_until(time); }
};

constexpr int kProgramChange = 0xC0;
constexpr int kChannelPressure = 0xD0;

}  // namespace

WireClock& SteadyWireClock() {
  static SteadyClock clock;
  return clock;
}

ShortMessage MakeShortMessage(int status, int data1, int data2) {
  ShortMessage m;
  m.bytes = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2)};
  // Program change and channel pressure carry one data byte.
  const int kind = status & 0xF0;
  m.size = kind == kProgramChange || kind == kChannelPressure ? 2 : 3;
  return m;
}

bool MidiPort::Open() {
  if (open_) Close();
  const int p = setting_;
  if (p == 0) return false;
  bool ok = false;
  if (p > 0) {
    const auto count = backend_.OutputPortNames().size();
    ok = static_cast<std::size_t>(p) > count ? backend_.OpenVirtualPort()
                                             : backend_.OpenPort(static_cast<unsigned>(p - 1));
  }
  if (ok) {
    open_ = true;
    return true;
  }
  // Later attempts with this setting stay silent.
  setting_ = 0;
  open_ = false;
  failed_(kCannotOpenText, generation_);
  return false;
}

void MidiPort::Close() {
  if (open_) backend_.Close();
  open_ = false;
}

bool MidiPort::SendOrFail(std::span<const std::uint8_t> message) {
  if (backend_.Send(message)) return true;
  // The port went away (a device unplugged, say): close it and say so once.
  // With the setting at 0 the following messages are dropped silently.
  Close();
  setting_ = 0;
  failed_(kCannotSendText, generation_);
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
