#pragma once
// The thread that keeps the port while "send newest only" is on. The
// user-interface thread hands it jobs and goes on at once; the jobs run in
// the order given, except that a dump still waiting at the end of the queue
// gives way to a newer one. After a dump nothing goes out before its bytes
// have had their time on the cable.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "midi/midi_port.h"

namespace zp {

class MidiSender {
 public:
  struct Job {
    std::function<void(MidiPort&)> run;
    bool dump = false;  // a newer dump may take its place while it waits
  };

  // `portMutex` is held around each job's use of the port, and by whoever
  // else asks the MIDI system something while the sender runs.
  MidiSender(MidiPort& port, WireClock& clock, std::mutex& portMutex);
  // Sends everything still waiting, then ends the thread.
  ~MidiSender();
  MidiSender(const MidiSender&) = delete;
  MidiSender& operator=(const MidiSender&) = delete;

  void Post(Job job);
  // Returns once every job posted so far has run and its wire time is over.
  void Flush();

 private:
  void Run();

  MidiPort& port_;
  WireClock& clock_;
  std::mutex& portMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace zp
