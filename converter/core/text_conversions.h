#pragma once
// A .zp program file as text (NAME.zp to NAME.txt) and the text back as a
// .zp file, for keeping programs in version control and diffing them. The
// text is the editor core's (ProgramToText); writes are atomic as every
// other output of the converter.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zp::platform {
class WriteBatch;
}

namespace zp::conv {

// The extension of the path's last part replaced (NAME.zp -> NAME.txt,
// NAME.txt -> NAME.zp), or added when it has none.
std::string ReplaceExtension(const std::string& path, std::string_view extension);

// A program text is a few kilobytes; a longer source is no program text and
// is not read further.
inline constexpr std::size_t kProgramTextLimit = 1 << 20;

// kDone, kBadSource (missing, unreadable or not a program file) or kWriteFailed.
// With a batch the output is one of its writes, as the other conversions'.
int ZpFileToTextFile(const std::string& sourcePath, const std::string& outputPath,
                     platform::WriteBatch* batch = nullptr);

// kDone, kBadSource or kWriteFailed. For a bad source nothing is written and
// `faults` gets one line per fault, "FILE:LINE: what is wrong" (or
// "FILE: what is wrong" for a file that cannot be read at all).
int TextFileToZpFile(const std::string& sourcePath, const std::string& outputPath, std::vector<std::string>& faults,
                     platform::WriteBatch* batch = nullptr);

}  // namespace zp::conv
