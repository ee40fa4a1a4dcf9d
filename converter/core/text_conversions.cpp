/*
 * Turns a program into text and text back into a program file, building the complete output in
 * memory before anything is written. Both directions first call BeforeReading, so that a waiting
 * batch output which is also this source reaches the disk before it is opened, and both end in
 * Write, which hands the bytes to the caller's batch or writes the file at once. A bad source
 * returns kBadSource ahead of Write, so the output path stays untouched.
 */
#include "converter/core/text_conversions.h"

#include "converter/core/conversions.h"
#include "files/program_file.h"
#include "platform/atomic_file.h"
#include "program/program_text.h"

namespace zp::conv {

namespace {

// With a batch, kDone means that the batch took the output; putting it in place can still fail,
// which the caller learns from the batch's Commit.
int Write(const std::string& output, std::string_view bytes, platform::WriteBatch* batch) {
  const platform::WriteOutcome outcome =
      batch ? batch->Write(output, [&](const platform::ByteSink& write) { return write(bytes); })
            : platform::WriteFileAtomicallyReporting(output, bytes);
  return outcome == platform::WriteOutcome::Written ? kDone : kWriteFailed;
}

// A source that a waiting output of the batch replaces is read with that
// output in place.
void BeforeReading(const std::string& sourcePath, platform::WriteBatch* batch) {
  if (batch && batch->Replaces(sourcePath)) batch->Flush();
}

}  // namespace

// The dot must come after the start of the last part: in "a.b/NAME" the dot is at 1 and the name
// starts at 4, so "txt" gives "a.b/NAME.txt". Pass the extension without its dot.
std::string ReplaceExtension(const std::string& path, std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A name that only begins with a dot (".zp") has no extension.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? path.substr(0, dot) : path) + "." + std::string(extension);
}

int ZpFileToTextFile(const std::string& sourcePath, const std::string& outputPath, platform::WriteBatch* batch) {
  BeforeReading(sourcePath, batch);
  platform::ReadableFile source(sourcePath);
  WorkingProgram working;
  if (!source.IsOpen() || ReadProgramFile(source, working) != ReadOutcome::Ok) return kBadSource;
  return Write(outputPath, ProgramToText(working.program), batch);
}

int TextFileToZpFile(const std::string& sourcePath, const std::string& outputPath, std::vector<std::string>& faults,
                     platform::WriteBatch* batch) {
  BeforeReading(sourcePath, batch);
  platform::ReadableFile source(sourcePath);
  // The one byte beyond the limit tells a text of exactly 1048576 bytes, which is accepted, from a
  // longer one.
  const auto text = source.Read(kProgramTextLimit + 1);
  if (!text) {
    faults.push_back(sourcePath + ": not found, or no file that can be read");
    return kBadSource;
  }
  if (text->size() > kProgramTextLimit) {
    faults.push_back(sourcePath + ": longer than " + std::to_string(kProgramTextLimit) + " bytes, so no program text");
    return kBadSource;
  }
  const ProgramTextReading reading = ProgramFromText(*text);
  if (!reading.program) {
    // Faults are appended, so a caller can collect those of several files in one vector.
    for (const ProgramTextFault& f : reading.faults) {
      faults.push_back(sourcePath + ":" + std::to_string(f.line) + ": " + f.message);
    }
    return kBadSource;
  }
  WorkingProgram working;
  working.program = *reading.program;
  const ProgramFileImage image = BuildProgramFileImage(working);
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  return Write(outputPath, bytes, batch);
}

}  // namespace zp::conv
