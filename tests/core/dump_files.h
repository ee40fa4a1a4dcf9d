#pragma once
// Program dumps as files hold them: the converter's .syx, the bytes the
// editor sends, and Standard MIDI Files with other events around a dump.

#include <initializer_list>
#include <random>
#include <string>

#include "files/program_file.h"
#include "program/program_buffers.h"
#include "program/program_dump.h"

namespace dumpfiles {

inline std::string Of(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// A program of random bytes whose byte 115 differs from the default program's.
inline zp::WorkingProgram RandomProgram(unsigned seed) {
  zp::WorkingProgram w;
  std::mt19937 rng(seed);
  for (auto& b : w.program.bytes) b = static_cast<std::uint8_t>(rng());
  w.program[115] = static_cast<std::uint8_t>(zp::DefaultProgram()[115] ^ 0x81);
  return w;
}

// What a transmitted dump gives: byte 115 is not carried.
inline zp::ProgramData AsTransmitted(zp::ProgramData p) {
  p[115] = zp::DefaultProgram()[115];
  return p;
}

inline std::string StoredSyx(const zp::WorkingProgram& w) {
  const auto dump = zp::BuildStoredDump(w);
  return std::string(dump.begin(), dump.end());
}

inline std::string TransmittedSyx(const zp::WorkingProgram& w) {
  const auto dump = zp::BuildProgramDump(w);
  return std::string(dump.begin(), dump.end());
}

inline std::string ZpImage(const zp::WorkingProgram& w) {
  const auto image = zp::BuildProgramFileImage(w);
  return std::string(image.begin(), image.end());
}

// Another maker's System Exclusive message.
inline const std::string kForeignSysEx = Of({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});

inline std::string Vlq(std::size_t n) {
  std::string out(1, static_cast<char>(n & 0x7F));
  while (n >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (n & 0x7F)));
  return out;
}

inline std::string Chunk(const std::string& type, const std::string& body) {
  const std::size_t n = body.size();
  return type + Of({static_cast<int>(n >> 24 & 0xFF), static_cast<int>(n >> 16 & 0xFF),
                    static_cast<int>(n >> 8 & 0xFF), static_cast<int>(n & 0xFF)}) + body;
}

// A System Exclusive event of a track: delta time 0, F0, the length, the
// message's bytes after its F0.
inline std::string SysExEvent(const std::string& message) {
  return Of({0x00, 0xF0}) + Vlq(message.size() - 1) + message.substr(1);
}

inline const std::string kEndOfTrack = Of({0x00, 0xFF, 0x2F, 0x00});

// A format-1 file as sequencers write it: a tempo track, then a track with
// a track name, notes in running status, a controller, a program change,
// a continuation packet, another maker's System Exclusive and then the
// given events, and a chunk of a kind no reader knows.
inline std::string SongWith(const std::string& events) {
  const std::string header = Chunk("MThd", Of({0, 1, 0, 2, 0x01, 0xE0}));
  const std::string tempo = Chunk("MTrk", Of({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + kEndOfTrack);
  const std::string body = Of({0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's'}) +
                           Of({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0x40, 0x64}) +
                           Of({0x81, 0x40, 0xB0, 0x07, 0x64, 0x00, 0xC0, 0x05}) +
                           Of({0x00, 0xF7, 0x02, 0x01, 0x02}) + SysExEvent(kForeignSysEx) + events +
                           kEndOfTrack;
  return header + tempo + Chunk("XFih", "private") + Chunk("MTrk", body);
}

}  // namespace dumpfiles
