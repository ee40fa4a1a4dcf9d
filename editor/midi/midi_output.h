#pragma once
// The editor's one MIDI output port and everything that goes out through it:
// channel messages, the sixteen-channel controllers and the program dump.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_backend.h"
#include "midi/midi_port.h"
#include "program/program_data.h"

namespace zp {

// What the output needs from the user interface.
class MidiOutputUi {
 public:
  virtual ~MidiOutputUi() = default;
  virtual void ShowMidiWarning(std::string_view text) = 0;
  virtual void SetAllNotesOffEnabled(bool enabled) = 0;
};

// The levels that go to all sixteen channels as controllers 91 and 93.
struct EffectLevels {
  int reverbLevel = 40;
  int chorusLevel = 0;
};

class MidiSender;

// Everything goes out in the order it was asked for. By default each call
// sends at once on the calling thread, and a dump returns only when its
// bytes have had their time on the wire. With "send newest only" on, a
// sender thread keeps the port: calls hand their messages over and return
// at once, a dump still waiting to go gives way to a newer one, and
// failures reach the user interface through DeliverNotices.
class MidiOutput {
 public:
  MidiOutput(MidiBackend& backend, MidiOutputUi& ui, WireClock& clock = SteadyWireClock());
  ~MidiOutput();
  MidiOutput(const MidiOutput&) = delete;
  MidiOutput& operator=(const MidiOutput&) = delete;

  // The clock that times the wire; only while "send newest only" is off.
  void SetClock(WireClock& clock);

  void InitMidiOutput();
  // Opens the port that the port setting names: 0 none, 1..N a port of the
  // system's list, anything above N the editor's own port. A failure is
  // reported once and sets the port setting to 0 for the rest of the run.
  // With "send newest only" on the port opens on the sender thread, and the
  // result says only whether a port is asked for.
  bool OpenMidiOutput();
  void CloseMidiOutput();
  bool ReopenMidiOutput();
  bool IsOpen() const { return port_.IsOpen(); }

  void SetMidiChannel(int channel) { midiChannel_ = channel; }
  int GetMidiChannel() const { return midiChannel_; }
  // `name` is the port as MIDI Setup lists it ("MIDI Mapper" for the
  // editor's own), empty for a setting kept by number alone. A name wins:
  // its port is opened wherever it stands in the list now, the number
  // follows it, and when no port has the name nothing is opened in its place.
  void SetPortSetting(int port, std::string name = {});
  int GetPortSetting() const { return portSetting_; }
  // The chosen port's name; kept while that port is missing, so that it can
  // be opened again when it is back. Empty for None and for a failed open.
  const std::string& GetPortName() const { return portName_; }

  // Looking after a port chosen by name (other than the editor's own):
  // whether there is one to look after, and whether it is missing now.
  bool WatchingPort() const { return watch_ != Watch::Off; }
  bool PortMissing() const { return watch_ == Watch::Gone; }
  // One look at the MIDI system's ports, for the editor to make about once
  // a second. A port that went is closed; the next message that would open
  // it says so, once. A missing port that is there again, or one whose
  // connection is gone, is reopened without a word, what it left held let
  // go of first: then true, and the caller sends the program so that the
  // module is in step again.
  bool WatchPort();

  // The MIDI system's output ports and whether the editor's own port can be
  // offered, asked safely while the sender thread sends.
  std::vector<std::string> OutputPortNames();
  bool VirtualPortAvailable();
  bool MidiSystemFound();
  // `known` once MidiSystemFound() answers without a wait (see
  // MidiBackend::WhenSystemKnown); cancelled when the output goes.
  void WhenMidiSystemKnown(std::function<void()> known);

  // "Send newest only". Turning it off sends what is waiting first.
  void SetSendNewestOnly(bool on);
  bool SendNewestOnly() const { return sender_ != nullptr; }
  // Runs `then` on this thread once everything asked for so far has gone out
  // (at once while "send newest only" is off), after the failures it met
  // have been reported.
  void WhenSent(std::function<void()> then);
  // Called on the sender thread when a notice waits for DeliverNotices; the
  // user interface then calls it on its own thread.
  void SetNoticeWake(std::function<void()> wake);
  void DeliverNotices();
  // Waits until everything asked for so far has gone out.
  void Flush();
  // Told of every message as it goes out, in order, from the thread that
  // sends it; null for none. The tap must outlive the output's sending.
  void SetSendTap(MidiSendTap* tap) { port_.SetTap(tap); }

  // Opens the port on demand; dropped silently when it stays closed.
  void SendShortMessage(int status, int data1, int data2);
  void SendProgramSelect();
  // Bank and program select, then the 138-byte dump of the working block.
  // Never opens the port. Returns once the bytes have had their time on the
  // wire, so a fast drag cannot flood the port; with "send newest only" on
  // it returns at once and the sender keeps that time.
  void SendProgramDump(const WorkingProgram& workingProgram);
  void AllNotesOff();
  // Controller 91 then 93 for each channel in turn.
  void SendEffectLevels(const EffectLevels& levels);
  // After the port setting was read or changed: the menu state, and with a
  // port chosen the effect levels (which open it).
  void ApplyPortSetting(const EffectLevels& levels);
  // All notes off and the port closed, after whatever is still waiting.
  void ShutdownMidiOutput();

 private:
  // Runs `job` on the port: here and now, or on the sender thread.
  void OnPort(std::function<void(MidiPort&)> job, bool dump = false);
  void PortNewsArrived(const PortNews& news);
  // The chosen port, lost or missing, opened again quietly; whether the
  // caller is to send the program.
  bool OpenAgain();
  bool PortConnected();
  void PostNotice(std::function<void()> notice);

  MidiOutputUi& ui_;
  WireClock* clock_;
  MidiPort port_;
  std::mutex portMutex_;  // the port's backend, while the sender runs
  int midiChannel_ = 0;
  int portSetting_ = 0;
  std::string portName_;
  unsigned portGeneration_ = 0;  // counts the settings handed to the port
  // A port chosen by name: Chosen while it is there as far as is known;
  // Lost when it refused a message and may still be listed; Gone once it
  // is missing from the list.
  enum class Watch { Off, Chosen, Lost, Gone };
  Watch watch_ = Watch::Off;
  bool programDue_ = false;  // the port came back through a message, not a look
  bool threaded_ = false;        // read by the sender thread, set only while none runs
  std::mutex noticeMutex_;
  std::deque<std::function<void()>> notices_;
  std::function<void()> wake_;
  std::unique_ptr<MidiSender> sender_;
};

}  // namespace zp
