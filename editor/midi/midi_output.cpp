#include "midi/midi_output.h"

#include <utility>

#include "midi/midi_messages.h"
#include "midi/midi_sender.h"
#include "program/program_dump.h"

namespace zp {

using namespace midi;

MidiOutput::MidiOutput(MidiBackend& backend, MidiOutputUi& ui, WireClock& clock)
    : ui_(ui), clock_(&clock), port_(backend, clock, [this](const PortNews& news) {
        if (threaded_) PostNotice([this, news] { PortNewsArrived(news); });
        else PortNewsArrived(news);
      }) {}

MidiOutput::~MidiOutput() {
  port_.Backend().WhenSystemKnown(nullptr);
  {
    // Nobody is left to deliver to.
    std::lock_guard lock(noticeMutex_);
    wake_ = nullptr;
  }
  sender_.reset();
}

void MidiOutput::SetClock(WireClock& clock) {
  if (sender_) return;
  clock_ = &clock;
  port_.SetClock(clock);
}

void MidiOutput::InitMidiOutput() {
  if (!sender_) port_.Reset();
}

void MidiOutput::OnPort(std::function<void(MidiPort&)> job, bool dump) {
  if (sender_) {
    sender_->Post({std::move(job), dump});
    return;
  }
  job(port_);
  if (const auto deadline = port_.TakeWireDeadline()) clock_->SleepUntil(*deadline);
}

void MidiOutput::PortNewsArrived(const PortNews& news) {
  // A port chosen since then stands; the one that failed falls back to None.
  const bool current = news.generation == portGeneration_;
  switch (news.kind) {
    case PortNews::Kind::Opened:
      if (!current) return;
      portSetting_ = news.setting;
      // Opened again by a message (a key let go of) after it went: the
      // module has missed the program, which the next look has sent.
      if (watch_ == Watch::Gone || watch_ == Watch::Lost) programDue_ = true;
      if (watch_ != Watch::Off) watch_ = Watch::Chosen;
      return;
    case PortNews::Kind::Missing:
      if (current) {
        portSetting_ = 0;
        if (watch_ != Watch::Off) watch_ = Watch::Gone;  // the name is kept, to be watched for
      }
      break;
    case PortNews::Kind::CannotOpen:
      if (current) {
        portSetting_ = 0;
        // A port that is there but will not open is given up, as a port
        // chosen by number is; one coming back may just not be ready yet.
        if (news.quiet) {
          watch_ = Watch::Gone;
        } else {
          portName_.clear();
          watch_ = Watch::Off;
        }
      }
      break;
    case PortNews::Kind::CannotSend:
      if (current) {
        portSetting_ = 0;
        if (watch_ != Watch::Off) watch_ = Watch::Lost;
      }
      break;
  }
  if (!news.quiet) ui_.ShowMidiWarning(news.kind == PortNews::Kind::CannotSend ? kCannotSendText : kCannotOpenText);
}

void MidiOutput::PostNotice(std::function<void()> notice) {
  std::lock_guard lock(noticeMutex_);
  notices_.push_back(std::move(notice));
  if (wake_) wake_();
}

void MidiOutput::SetNoticeWake(std::function<void()> wake) {
  std::lock_guard lock(noticeMutex_);
  wake_ = std::move(wake);
}

void MidiOutput::DeliverNotices() {
  for (;;) {
    std::function<void()> notice;
    {
      std::lock_guard lock(noticeMutex_);
      if (notices_.empty()) return;
      notice = std::move(notices_.front());
      notices_.pop_front();
    }
    notice();
  }
}

void MidiOutput::WhenSent(std::function<void()> then) {
  if (!sender_) {
    then();
    return;
  }
  OnPort([this, then = std::move(then)](MidiPort&) { PostNotice(then); });
}

void MidiOutput::Flush() {
  if (sender_) sender_->Flush();
}

void MidiOutput::SetSendNewestOnly(bool on) {
  if (on == SendNewestOnly()) return;
  if (on) {
    threaded_ = true;
    sender_ = std::make_unique<MidiSender>(port_, *clock_, portMutex_);
    return;
  }
  sender_.reset();  // what is waiting goes out first
  threaded_ = false;
  DeliverNotices();
}

void MidiOutput::SetPortSetting(int port, std::string name) {
  portSetting_ = port;
  portName_ = std::move(name);
  // The editor's own port cannot go away.
  watch_ = portName_.empty() || portName_ == kMapperName ? Watch::Off : Watch::Chosen;
  const unsigned generation = ++portGeneration_;
  OnPort([port, name = portName_, generation](MidiPort& p) { p.SetPortSetting(port, name, generation); });
}

bool MidiOutput::WatchPort() {
  if (watch_ == Watch::Off) return false;
  const bool there = FindPortName(OutputPortNames(), portName_).has_value();
  switch (watch_) {
    case Watch::Off: break;
    case Watch::Chosen:
      // JACK and the ALSA sequencer take messages for a port that went
      // without a complaint, so its going is seen here: the name gone from
      // the list, or (a device that went and came back within a second) our
      // connection to it gone.
      if (!there) {
        watch_ = Watch::Gone;
        OnPort([](MidiPort& p) { p.Lost(); });
      } else if (port_.IsOpen() && !PortConnected()) {
        OnPort([](MidiPort& p) { p.Lost(); });
        return OpenAgain();
      } else if (std::exchange(programDue_, false)) {
        return true;
      }
      break;
    case Watch::Lost:
      if (!there) watch_ = Watch::Gone;
      break;
    case Watch::Gone:
      if (there) return OpenAgain();
      break;
  }
  return false;
}

bool MidiOutput::OpenAgain() {
  watch_ = Watch::Chosen;
  const unsigned generation = ++portGeneration_;
  OnPort([port = portSetting_, name = portName_, generation](MidiPort& p) {
    p.SetPortSetting(port, name, generation);
    p.Open(true);
  });
  // With the sender, the program waits behind the open and goes out
  // only when it opened.
  return sender_ ? true : port_.IsOpen();
}

bool MidiOutput::PortConnected() {
  std::lock_guard lock(portMutex_);
  return port_.Backend().PortConnected();
}

std::vector<std::string> MidiOutput::OutputPortNames() {
  std::lock_guard lock(portMutex_);
  return port_.Backend().OutputPortNames();
}

bool MidiOutput::VirtualPortAvailable() {
  std::lock_guard lock(portMutex_);
  return port_.Backend().VirtualPortAvailable();
}

bool MidiOutput::MidiSystemFound() {
  std::lock_guard lock(portMutex_);
  return port_.Backend().SystemFound();
}

void MidiOutput::WhenMidiSystemKnown(std::function<void()> known) { port_.Backend().WhenSystemKnown(std::move(known)); }

bool MidiOutput::OpenMidiOutput() {
  if (sender_) {
    OnPort([](MidiPort& p) { p.Open(); });
    return portSetting_ != 0;
  }
  return port_.Open();
}

void MidiOutput::CloseMidiOutput() {
  OnPort([](MidiPort& p) { p.Close(); });
}

bool MidiOutput::ReopenMidiOutput() {
  CloseMidiOutput();
  return OpenMidiOutput();
}

void MidiOutput::SendShortMessage(int status, int data1, int data2) {
  OnPort([message = MakeShortMessage(status, data1, data2)](MidiPort& p) { p.SendShort(message); });
}

void MidiOutput::SendProgramSelect() {
  SendShortMessage(kControlChange + midiChannel_, kBankSelectMsb, kProgramBankMsb);
  SendShortMessage(kControlChange + midiChannel_, kBankSelectLsb, kProgramBankLsb);
  SendShortMessage(kProgramChange + midiChannel_, kProgramNumber, 0);
}

void MidiOutput::SendProgramDump(const WorkingProgram& workingProgram) {
  // Built now: the program and the channel as they are at this step.
  DumpMessages messages;
  messages.select = {MakeShortMessage(kControlChange + midiChannel_, kBankSelectMsb, kProgramBankMsb),
                     MakeShortMessage(kControlChange + midiChannel_, kBankSelectLsb, kProgramBankLsb),
                     MakeShortMessage(kProgramChange + midiChannel_, kProgramNumber, 0)};
  messages.dump = BuildProgramDump(workingProgram);
  OnPort([messages](MidiPort& p) { p.SendDump(messages); }, true);
}

void MidiOutput::AllNotesOff() {
  for (int n = 0; n < kChannels; ++n) SendShortMessage(kControlChange + n, kAllSoundOff, 0);
}

void MidiOutput::SendEffectLevels(const EffectLevels& levels) {
  for (int n = 0; n < kChannels; ++n) {
    SendShortMessage(kControlChange + n, kReverbLevel, levels.reverbLevel);
    SendShortMessage(kControlChange + n, kChorusLevel, levels.chorusLevel);
  }
}

void MidiOutput::ApplyPortSetting(const EffectLevels& levels) {
  // The menu follows the setting as it was asked for: a failed open while
  // the levels go out sets the port to None but leaves the command enabled.
  const bool portChosen = portSetting_ != 0 || !portName_.empty();
  if (portChosen) SendEffectLevels(levels);
  ui_.SetAllNotesOffEnabled(portChosen);
}

void MidiOutput::ShutdownMidiOutput() {
  AllNotesOff();
  CloseMidiOutput();
  SetSendNewestOnly(false);
}

}  // namespace zp
