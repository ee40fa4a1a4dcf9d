/*
 * Builds the fixed image of a program file and takes one apart again, refusing bytes that do not
 * match it. Writing goes through BuildProgramFileImage, and both readers hand what they got to
 * ParseProgramFile, so the layout lives in those two functions and they must change together.
 * Nothing is kept between calls.
 */
#include "files/program_file.h"

#include <algorithm>

#include "program/program_dump.h"
#include "resources/pref_tables.h"

namespace zp {

namespace {
constexpr std::size_t kPackedAt = res::kPref400FileHeader.size();  // 30
// 30 header bytes and 133 packed ones put the F7 at 163; kEndOfTrack then fills 164-167, exactly
// to the end of the image.
constexpr std::size_t kEndOfExclusiveAt = kPackedAt + kStorePackedSize;  // 163
constexpr std::size_t kFreeHeaderPosition = 21;
constexpr std::array<std::uint8_t, 4> kEndOfTrack{0x00, 0xFF, 0x2F, 0x00};
}  // namespace

ProgramFileImage BuildProgramFileImage(const WorkingProgram& workingProgram) {
  ProgramFileImage image{};
  std::copy(res::kPref400FileHeader.begin(), res::kPref400FileHeader.end(), image.begin());
  PackProgram(workingProgram, kStoreCount, std::span(image).subspan(kPackedAt, kStorePackedSize));
  image[kEndOfExclusiveAt] = kEndOfExclusive;
  std::copy(kEndOfTrack.begin(), kEndOfTrack.end(), image.begin() + kEndOfExclusiveAt + 1);
  return image;
}

ReadOutcome ParseProgramFile(std::span<const std::uint8_t> bytes, WorkingProgram& workingProgram) {
  if (bytes.empty()) return ReadOutcome::NoData;
  // Settled before any indexing, since the checks below read up to position 163 without a bounds
  // test.
  if (bytes.size() < kProgramFileSize) return ReadOutcome::InvalidFormat;
  for (std::size_t i = 0; i < res::kPref400FileHeader.size(); ++i) {
    if (i != kFreeHeaderPosition && bytes[i] != res::kPref400FileHeader[i]) return ReadOutcome::InvalidFormat;
  }
  if (bytes[kEndOfExclusiveAt] != kEndOfExclusive) return ReadOutcome::InvalidFormat;
  UnpackProgram(bytes.subspan(kPackedAt).first<kStorePackedSize>(), workingProgram.program);
  return ReadOutcome::Ok;
}

bool WriteProgramFile(std::ostream& out, const WorkingProgram& workingProgram) {
  const ProgramFileImage image = BuildProgramFileImage(workingProgram);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // Buffered bytes go out before the state is tested, so a failed write shows in the result.
  out.flush();
  return static_cast<bool>(out);
}

ReadOutcome ReadProgramFile(std::istream& in, WorkingProgram& workingProgram) {
  ProgramFileImage buffer{};
  in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
  const std::streamsize got = in.gcount();
  // A short file sets eofbit and failbit but not badbit, so 100 bytes go on to ParseProgramFile
  // and give InvalidFormat, not NoData.
  if (in.bad() || got <= 0) return ReadOutcome::NoData;
  return ParseProgramFile(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)), workingProgram);
}

ReadOutcome ReadProgramFile(platform::ReadableFile& file, WorkingProgram& workingProgram) {
  const auto bytes = file.Read(kProgramFileSize);
  if (!bytes || bytes->empty()) return ReadOutcome::NoData;
  return ParseProgramFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), workingProgram);
}

}  // namespace zp
