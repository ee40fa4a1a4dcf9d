#include "midi/midi_sender.h"

namespace zp {

MidiSender::MidiSender(MidiPort& port, WireClock& clock, std::mutex& portMutex)
    : port_(port), clock_(clock), portMutex_(portMutex), thread_([this] { Run(); }) {}

MidiSender::~MidiSender() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void MidiSender::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    // Only a dump at the very end may go: one that has a short message
    // behind it goes out before that message, as it was asked.
    if (job.dump && !jobs_.empty() && jobs_.back().dump) jobs_.back() = std::move(job);
    else jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void MidiSender::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void MidiSender::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopped, and nothing is left to send
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    std::optional<WireClock::TimePoint> deadline;
    {
      std::lock_guard port(portMutex_);
      job.run(port_);
      deadline = port_.TakeWireDeadline();
    }
    // The port is free for questions meanwhile; the queue takes new jobs.
    if (deadline) clock_.SleepUntil(*deadline);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

}  // namespace zp
