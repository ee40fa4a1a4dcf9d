#pragma once
// The MIDI input as the running editor keeps it: the port chosen in MIDI
// Setup and kept in the settings file, looked after while it comes and goes,
// and what arrives handed on on the user-interface thread, all that came
// together at once.

#include <QObject>
#include <QTimer>

#include "midi/midi_input.h"
#include "midi/midi_settings.h"

namespace zp {

class MidiOutput;
class MidiSetupDialog;

class MidiInputLink : public QObject {
  Q_OBJECT
 public:
  MidiInputLink(MidiInputBackend& backend, MidiOutput& out);
  ~MidiInputLink() override;

  // Reads "MIDIInputName" and "PassNotesThrough" from the event loop; a
  // chosen port is opened on a thread of its own once the start-up messages
  // have gone out, and none is looked for without one. `settings` must
  // outlive Shutdown.
  void Start(const platform::ProfileFile& settings);
  void SetControllerSink(ControllerSink* sink) { through_.SetSink(sink); }
  // The input row of MIDI Setup, following the ports while it is open.
  void OfferIn(MidiSetupDialog& dialog);
  // After OK: the chosen input and pass-through, and the keys that changed.
  void Apply(const MidiSetupDialog& dialog, const platform::ProfileFile& settings);
  void Shutdown();

  MidiInput& Input() { return input_; }
  bool PassThrough() const { return through_.PassThrough(); }

 private:
  void Drain();
  void Look();  // one look at the input's port
  void WatchFromNowOn();
  // Opens the chosen port on a thread of its own once the output is done.
  void OpenSoon();
  void ReadSettings();  // once, at the first turn of the event loop or before MIDI Setup

  MidiInput input_;
  MidiOutput& out_;
  MidiThrough through_;
  MidiInputSettings stored_;
  const platform::ProfileFile* settings_ = nullptr;
  bool read_ = false;
  QTimer watch_;
  bool draining_ = false;
  bool again_ = false;
  bool opening_ = false;  // an OpenSoon is on its way; Shutdown calls it off
};

}  // namespace zp
