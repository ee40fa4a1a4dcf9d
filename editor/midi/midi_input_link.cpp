#include "midi/midi_input_link.h"

#include "midi/midi_output.h"
#include "midi/midi_setup_dialog.h"

namespace zp {

MidiInputLink::MidiInputLink(MidiInputBackend& backend, MidiOutput& out) : input_(backend), out_(out), watch_(this) {
  // One queued call for all that arrives before it runs.
  input_.SetWake([this] { QMetaObject::invokeMethod(this, [this] { Drain(); }, Qt::QueuedConnection); });
  watch_.setObjectName("inputWatch");
  watch_.setInterval(1000);
  // Each look runs from the event loop, not inside the timer's own call: a
  // box that a look's sends bring up runs a loop of its own, and a timer
  // does not fire again until its call has returned, so the input would
  // not be looked after until the box was closed.
  connect(&watch_, &QTimer::timeout, this,
          [this] { QMetaObject::invokeMethod(this, [this] { Look(); }, Qt::QueuedConnection); });
}

void MidiInputLink::Look() {
  // An OpenSoon on its way opens the port itself, after the output's
  // messages: opened here as well, it would be opened twice and too soon.
  if (opening_) return;
  // A keyboard unplugged with keys or the pedal down sends no more note
  // offs: what it left sounding is let go of, after what it sent before.
  if (!input_.WatchPort()) return;
  Drain();
  through_.Release(out_);
}

MidiInputLink::~MidiInputLink() { Shutdown(); }

void MidiInputLink::Start(const platform::ProfileFile& settings) {
  // Read from the event loop, not on the way to the window.
  settings_ = &settings;
  QTimer::singleShot(0, this, [this] { ReadSettings(); });
}

void MidiInputLink::ReadSettings() {
  if (!settings_ || read_) return;
  read_ = true;
  stored_ = ReadMidiInputSettings(*settings_);
  through_.SetPassThrough(stored_.passThrough);
  input_.SetPortName(stored_.name);
  OpenSoon();
  WatchFromNowOn();
}

void MidiInputLink::OpenSoon() {
  if (input_.PortName().empty()) return;
  // Once what the output was asked to send meanwhile (the levels and the
  // program at start, after MIDI Setup) has gone out: a JACK client and
  // its connection made while the output's first messages wait for the
  // next period can keep them from reaching the module.
  opening_ = true;
  QTimer::singleShot(0, this, [this] {
    out_.WhenSent([this] {
      if (!opening_) return;
      opening_ = false;
      input_.OpenInBackground();
    });
  });
}

void MidiInputLink::WatchFromNowOn() {
  if (input_.PortName().empty()) watch_.stop();
  else watch_.start();
}

void MidiInputLink::OfferIn(MidiSetupDialog& dialog) {
  ReadSettings();
  dialog.ShowInputs(input_.InputPortNames(), input_.PortName(), through_.PassThrough());
  dialog.FollowInputs([this] { return input_.InputPortNames(); });
}

void MidiInputLink::Apply(const MidiSetupDialog& dialog, const platform::ProfileFile& settings) {
  ReadSettings();
  const MidiInputSettings chosen{dialog.SelectedInputName(), dialog.PassThrough()};
  if (!chosen.passThrough || chosen.name != input_.PortName()) through_.Release(out_);
  through_.SetPassThrough(chosen.passThrough);
  if (chosen.name != input_.PortName()) {
    input_.SetPortName(chosen.name);
    OpenSoon();
  }
  WriteMidiInputSettings(settings, chosen, stored_);
  WatchFromNowOn();
}

void MidiInputLink::Shutdown() {
  settings_ = nullptr;
  opening_ = false;
  watch_.stop();
  input_.Close();
}

void MidiInputLink::Drain() {
  // A message box that a send may show runs a loop of its own; what arrives
  // meanwhile waits for this batch to go out first.
  if (draining_) {
    again_ = true;
    return;
  }
  draining_ = true;
  do {
    again_ = false;
    const std::vector<InputMessage> arrivals = input_.TakeArrivals();
    if (!arrivals.empty()) through_.Route(arrivals, out_);
  } while (again_);
  draining_ = false;
}

}  // namespace zp
