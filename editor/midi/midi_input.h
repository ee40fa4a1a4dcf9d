#pragma once
// The editor's MIDI input: a keyboard or a box of knobs played into the
// editor. Its notes, pitch bend, channel pressure, modulation and sustain go
// on to the module on the editor's channel, in order with everything else
// the editor sends; its controller messages are offered first to whoever
// maps knobs to parameters.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "midi/midi_input_events.h"
#include "midi/midi_input_parser.h"

namespace zp {

class MidiOutput;

// The MIDI system's client of the editor's input (one of its own beside the
// output's, for JACK gives each client one name). The system lists its port
// as a destination too: MIDI Setup offers it as no output, for what the
// editor sends would come back in and go out again, for ever.
inline constexpr std::string_view kInputClientName = "ZP-40 Voxandel input";

// What the editor needs of the MIDI system for its input.
class MidiInputBackend {
 public:
  // Called on the MIDI system's thread with the bytes of each event, in the
  // order they came: a message, several, or part of one, System Exclusive
  // and real-time bytes among them (MidiInput reads them whatever they are).
  using Receive = std::function<void(std::span<const std::uint8_t>)>;
  virtual ~MidiInputBackend() = default;
  // The ports a message can come from, in the MIDI system's order.
  virtual std::vector<std::string> InputPortNames() = 0;
  // Opens port `index` of InputPortNames(); `receive` gets its bytes until
  // Close returns.
  virtual bool OpenPort(unsigned index, Receive receive) = 0;
  virtual void Close() = 0;
  // Whether the open port still has its connection from the source: false
  // once it is gone though a source of the same name is listed (a device
  // unplugged and plugged in again between two looks). True when it cannot
  // tell.
  virtual bool PortConnected() { return true; }
};

// An input without ports, for an editor that has none.
class NoMidiInput : public MidiInputBackend {
 public:
  std::vector<std::string> InputPortNames() override { return {}; }
  bool OpenPort(unsigned, Receive) override { return false; }
  void Close() override {}
};

// A channel message as it came in: two or three bytes.
struct InputMessage {
  std::array<std::uint8_t, 3> bytes{};
  std::size_t size = 0;
};

// Passes what came in on to the output: notes, pitch bend, channel pressure
// and controllers 1 and 64, on the editor's channel. Every control change is
// offered to the sink first, and one it takes goes nowhere else. A note off
// goes to the channel its note on went to, so that a channel changed while
// a key is down leaves no note hanging; a pedal, modulation or bend left
// away from rest on the channel before is put back at rest there before it
// moves on the new one.
class MidiThrough {
 public:
  void SetSink(ControllerSink* sink) { sink_ = sink; }
  void SetPassThrough(bool on) { passThrough_ = on; }
  bool PassThrough() const { return passThrough_; }
  // What arrived together, in its order. A run of control changes the sink
  // took ends with one ArrivalsEnded, before the next message that is passed
  // on or at the end, so that what the knobs send keeps its place in line.
  void Route(std::span<const InputMessage> arrivals, MidiOutput& out);
  // Notes held, a sustain pedal held, modulation or pitch bend left away
  // from rest by what was passed are let go of and put back at rest where
  // they went: called as pass-through ends, the input changes or the input
  // goes, when the keys' note offs, the pedal's release or the wheel's
  // return would no longer reach the module.
  void Release(MidiOutput& out);

 private:
  // Puts `what` (a controller, or kPitchBend) back at rest on `channel`.
  static void SendRest(int what, int channel, MidiOutput& out);
  // When `what` was left away from rest on a channel other than `channel`.
  void RestElsewhere(int what, int channel, MidiOutput& out);

  ControllerSink* sink_ = nullptr;
  bool passThrough_ = true;
  std::map<int, std::vector<int>> heldNotes_;  // note -> the channels its note ons went to, oldest first
  std::map<int, int> awayFromRest_;  // sustain, modulation or pitch bend -> the channel it went to
};

// The chosen input port, remembered by name and opened wherever it stands in
// the list. The first open runs on a thread of its own so that nothing waits
// for the MIDI system; after that the port is looked after from the
// user-interface thread. Messages are queued on the MIDI system's thread and
// taken on the user-interface thread all at once.
class MidiInput {
 public:
  explicit MidiInput(MidiInputBackend& backend) : backend_(backend) {}
  ~MidiInput();
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  // Called on the MIDI system's thread when messages wait where there were
  // none: once for all that arrive before they are taken.
  void SetWake(std::function<void()> wake);
  // The port chosen ("" for None). Closes the one open; OpenInBackground or
  // Reopen opens the new one.
  void SetPortName(std::string name);
  const std::string& PortName() const { return name_; }
  // Opens the chosen port on a thread of its own, and returns at once.
  void OpenInBackground();
  // Opens the chosen port now.
  void Reopen();
  bool IsOpen() const { return open_; }
  // One look at the MIDI system's ports, about once a second: a port that
  // went is closed (and true is returned), one that came back is opened; a
  // port whose connection went while its name stayed is both.
  // Nothing while an open in the background is still running.
  bool WatchPort();
  std::vector<std::string> InputPortNames();
  void Close();

  // Everything queued so far, in the order it came.
  std::vector<InputMessage> TakeArrivals();
  // Queues the channel messages in bytes as they came from the MIDI system:
  // a whole message, or an event's bytes as the device sent them, read on
  // from the bytes before (see MidiInputParser). Called on the MIDI system's
  // thread, one call at a time.
  void Arrived(std::span<const std::uint8_t> bytes);

 private:
  void Settle();  // waits for an open in the background
  void OpenNow();

  MidiInputBackend& backend_;
  std::string name_;
  std::atomic<bool> open_ = false;
  std::atomic<bool> opening_ = false;
  std::thread opener_;
  std::mutex queueMutex_;
  std::vector<InputMessage> queue_;
  std::function<void()> wake_;
  // The open port's stream, begun afresh with each open; kept on the MIDI
  // system's thread.
  MidiInputParser parser_;
};

}  // namespace zp
