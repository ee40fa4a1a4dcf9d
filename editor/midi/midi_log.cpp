/*
 * Keeps a bounded, readable record of MIDI messages. MidiLogQueue stamps each message with its
 * time and holds it under a mutex, so one thread can add while another takes the batch.
 * MidiLog::Add turns a SentMessage into a text entry, with MessageMeanings supplying its last
 * column. MessageMeanings remembers the last program dump and each channel's bank MSB, so messages
 * must be described once each, in the order sent, for the wording to be right. Queue and log both
 * drop their oldest item when full.
 */
#include "midi/midi_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <utility>

#include "midi/midi_messages.h"
#include "program/params.h"
#include "program/program_dump.h"
#include "program/program_parameters.h"
#include "program/program_text.h"

namespace zp {

namespace {

// Beside the messages the editor sends, the ones a log may also meet.
constexpr int kKeyPressure = 0xA0;
// Also the dividing line in the tests below: statuses under it carry a channel in their low four
// bits, those above it are other system messages.
constexpr int kSystemExclusive = 0xF0;
constexpr int kPitchBendCentre = 0x2000;

// Head bytes shown of a long message, before its last byte.
constexpr std::size_t kShownHead = 5;

// The data bytes a channel message of this kind carries.
std::size_t DataBytes(int kind) { return kind == midi::kProgramChange || kind == midi::kChannelPressure ? 1 : 2; }

std::string Number(int n) { return std::to_string(n); }

// `bankMsb` is both read and written: an MSB is stored for the LSB that follows, and -1 means none
// was seen. MSB 3 then LSB 2 reads "Bank select 3/2". The MSB stays stored, so a later LSB alone
// is paired with it again.
std::string ControllerMeaning(int controller, int value, int& bankMsb) {
  switch (controller) {
    case midi::kBankSelectMsb:
      bankMsb = value;
      return "Bank select MSB " + Number(value);
    case midi::kBankSelectLsb:
      if (bankMsb < 0) return "Bank select LSB " + Number(value);
      return "Bank select " + Number(bankMsb) + "/" + Number(value);
    // The module's words for the two modulation controllers.
    case midi::kModulation: return "Mod1 (controller 1) " + Number(value);
    case midi::kBreath: return "Mod2 (controller 2) " + Number(value);
    case midi::kReverbLevel: return "Reverb " + Number(value);
    case midi::kChorusLevel: return "Chorus " + Number(value);
    case midi::kAllSoundOff: return "All sound off";
    default: return "Controller " + Number(controller) + " = " + Number(value);
  }
}

// Joins two 7-bit halves into 0 to 16383 and measures from the centre: lsb 0, msb 64 gives 8192,
// shown as 0; 127 and 127 give +8191; 0 and 0 give -8192. Only the plus sign has to be added by
// hand.
std::string PitchBendMeaning(int lsb, int msb) {
  const int bend = (msb << 7 | lsb) - kPitchBendCentre;
  if (bend == 0) return "Pitch bend 0 (centre)";
  return "Pitch bend " + std::string(bend > 0 ? "+" : "") + Number(bend);
}

// The size is compared first, which keeps the head comparison and back() within the message and
// lets DescribeDump copy without checks of its own.
bool IsProgramDump(std::span<const std::uint8_t> message) {
  return message.size() == kProgramDumpSize && std::equal(kDumpHead.begin(), kDumpHead.end(), message.begin()) &&
         message.back() == kEndOfExclusive;
}

}  // namespace

void MidiLogQueue::MessageSent(std::string_view port, std::span<const std::uint8_t> message) {
  // Copied before the lock is taken, so the lock is held briefly and the caller's bytes need not
  // outlive the call.
  SentMessage sent{std::chrono::system_clock::now(), std::string(port), {message.begin(), message.end()}};
  std::lock_guard lock(mutex_);
  ++received_;
  // Counted above but not kept. Without this return, an empty queue would match a capacity of 0
  // and pop_front would run on an empty deque.
  if (capacity_ == 0) return;
  // More than the log keeps would only be dropped from it.
  if (waiting_.size() == capacity_) waiting_.pop_front();
  waiting_.push_back(std::move(sent));
}

std::vector<SentMessage> MidiLogQueue::Take() {
  std::deque<SentMessage> taken;
  {
    // Only the swap is done under the lock; moving the messages into the vector doesn't hold up
    // MessageSent.
    std::lock_guard lock(mutex_);
    taken.swap(waiting_);
  }
  return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

// Leaves the received count as it is.
void MidiLogQueue::Discard() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
}

std::size_t MidiLogQueue::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void MessageMeanings::Forget() {
  lastDump_.reset();
  // One entry per channel, -1 for no MSB seen yet.
  bankMsb_.fill(-1);
}

std::string MessageMeanings::Describe(std::span<const std::uint8_t> message) {
  if (message.empty()) return "Empty message";
  const int status = message[0];
  if (status < 0x80) return "Data without a status byte";
  if (status == kSystemExclusive) {
    if (IsProgramDump(message)) return DescribeDump(message);
    return "System exclusive (" + Number(static_cast<int>(message.size())) + " bytes)";
  }
  if (status > kSystemExclusive) return "System message";
  const int kind = midi::StatusKind(status);
  // Guards the reads of message[1] and message[2] below: a note on needs three bytes, a program
  // change two. Surplus bytes are ignored.
  if (message.size() < 1 + DataBytes(kind)) return "Incomplete message";
  const int data1 = message[1];
  const int data2 = DataBytes(kind) == 2 ? message[2] : 0;
  const std::string note = FormatNoteName(static_cast<unsigned>(data1));
  switch (kind) {
    case midi::kNoteOff: return "Note off " + note + " velocity " + Number(data2);
    case midi::kNoteOn:
      // A note on of velocity 0 ends the note, as the mouse's release does.
      if (data2 == 0) return "Note off " + note + " (note on, velocity 0)";
      return "Note on " + note + " velocity " + Number(data2);
    case kKeyPressure: return "Key pressure " + note + " " + Number(data2);
    case midi::kControlChange:
      return ControllerMeaning(data1, data2, bankMsb_[static_cast<std::size_t>(status & 0x0F)]);
    case midi::kProgramChange: return "Program change " + Number(data1);
    case midi::kChannelPressure: return "After touch (channel pressure) " + Number(data1);
    case midi::kPitchBend: return PitchBendMeaning(data1, data2);
    default: return "System message";
  }
}

std::string MessageMeanings::DescribeDump(std::span<const std::uint8_t> message) {
  // The dump carries program bytes 0-114; the unpacker takes a stored
  // dump's 133 packed bytes, of which the last (byte 115) is not sent.
  std::array<std::uint8_t, kStorePackedSize> packed{};
  std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(kDumpHead.size()), kTransmitPackedSize, packed.begin());
  ProgramData program;
  UnpackProgram(packed, program);
  // Not carried by the dump, so it is given a fixed value.
  program[kTransmitCount] = 0;

  // Stored before the comparison, so that even the first dump becomes the base for the next.
  const std::optional<ProgramData> last = std::exchange(lastDump_, program);
  if (!last) return "Program dump (first in the log)";
  std::string changes;
  for (const ParamDescriptor& d : ProgramParameters()) {
    if (d.offset >= kTransmitCount) continue;
    if (FieldBits(*last, d) == FieldBits(program, d)) continue;
    changes += changes.empty() ? ": " : ", ";
    changes += std::string(GroupTitle(d.group)) + " " + std::string(d.name) + " " + FormatParamText(*last, d) +
               " -> " + FormatParamText(program, d);
  }
  return "Program dump" + (changes.empty() ? std::string(": no change") : changes);
}

std::string FormatMessageBytes(std::span<const std::uint8_t> message) {
  // Six bytes are shown whole, since shortening would leave none out. Seven bytes 01 to 07 become
  // "01 02 03 04 05 ... 07 (7 bytes)".
  const bool shortened = message.size() > kShownHead + 1;
  std::string text;
  char hex[4];
  const auto add = [&](std::uint8_t b) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    if (!text.empty()) text += ' ';
    text += hex;
  };
  if (!shortened) {
    for (std::uint8_t b : message) add(b);
    return text;
  }
  for (std::size_t i = 0; i < kShownHead; ++i) add(message[i]);
  text += " ...";
  add(message.back());
  return text + " (" + Number(static_cast<int>(message.size())) + " bytes)";
}

// Channels are shown as 1 to 16: status 0x90 gives "1", 0x9F gives "16". Messages without a
// channel give an empty text.
std::string FormatMessageChannel(std::span<const std::uint8_t> message) {
  if (message.empty() || message[0] < 0x80 || message[0] >= kSystemExclusive) return {};
  return Number((message[0] & 0x0F) + 1);
}

std::string FormatLogTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis < 0 ? millis + 1000 : millis));
  return text;
}

std::size_t MidiLog::Add(const SentMessage& message) {
  ++formatted_;
  // Described even when the capacity is 0, and before any entry is dropped: the remembered dump
  // and bank follow every message added, not just the entries still kept.
  MidiLogEntry entry{FormatLogTime(message.time), message.port, FormatMessageChannel(message.bytes),
                     FormatMessageBytes(message.bytes), meanings_.Describe(message.bytes)};
  std::size_t dropped = 0;
  if (capacity_ == 0) return 0;
  if (entries_.size() == capacity_) {
    entries_.pop_front();
    dropped = 1;
  }
  entries_.push_back(std::move(entry));
  // The number of entries removed from the front, 0 or 1.
  return dropped;
}

std::string MidiLog::Text() const {
  std::string text = "Time\tPort\tChannel\tBytes\tMeaning\n";
  for (const MidiLogEntry& e : entries_) {
    text += e.time + '\t' + e.port + '\t' + e.channel + '\t' + e.bytes + '\t' + e.meaning + '\n';
  }
  return text;
}

}  // namespace zp
