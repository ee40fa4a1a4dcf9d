#include "app/file_type_registration.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/atomic_file.h"
#include "resources/settings_keys.h"

namespace zp {

namespace {

constexpr std::string_view kTail = " ^.zp";

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Quotes a path for the Exec key of a desktop entry.
std::string DesktopExecQuoted(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

constexpr const char* kMimeType = "application/x-zp40-program";

}  // namespace

bool RegisterFileType(const platform::ProfileFile& settings, const std::string& programPath) {
  std::string value = settings.GetString(keys::kExtensions, keys::kZpExtension, "0");
  const bool missing = !value.empty() && value.front() == '0';
  if (!missing) value = value.size() <= kTail.size() ? std::string() : value.substr(0, value.size() - kTail.size());
  if (!missing && EqualNoCase(value, programPath)) return false;
  settings.WriteString(keys::kExtensions, keys::kZpExtension, programPath + std::string(kTail));
  return true;
}

bool RegisterDesktopFileType(const std::string& dataHome, const std::string& programPath) {
  const std::string desktopPath = dataHome + "/applications/vxzp.desktop";
  const std::string mimePath = dataHome + "/mime/packages/vxzp-zp.xml";
  const std::string desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=ZP-40 Voxandel\n"
      "Comment=MIDI Parameter Editor for the ZP-40\n"
      "Exec=" + DesktopExecQuoted(programPath) + " %f\n"
      "MimeType=" + kMimeType + ";\n"
      "Categories=AudioVideo;Audio;Midi;\n"
      "Terminal=false\n";
  const std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
      "    <comment>ZP-40 program</comment>\n"
      "    <sub-class-of type=\"audio/midi\"/>\n"
      "    <glob pattern=\"*.zp\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  if (platform::ReadWholeFile(desktopPath) == desktop && platform::ReadWholeFile(mimePath) == mime) return false;
  std::error_code ignored;
  std::filesystem::create_directories(dataHome + "/applications", ignored);
  std::filesystem::create_directories(dataHome + "/mime/packages", ignored);
  const bool a = platform::WriteFileAtomically(desktopPath, desktop);
  const bool b = platform::WriteFileAtomically(mimePath, mime);
  return a || b;
}

}  // namespace zp
