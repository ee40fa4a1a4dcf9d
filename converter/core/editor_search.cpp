/*
 * Lists the folders the editor may be in and returns the first usable program path; the order
 * matters twice, since the folder at index 0 also gets a looser test than the rest.
 */
#include "converter/core/editor_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include "converter/core/conversions.h"
#include "converter/core/messages.h"

namespace zp::conv {

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> EditorFolders(const std::string& first, const std::vector<std::string>& ownFolders,
                                       std::string_view pathVariable) {
  std::vector<std::string> folders{first};
  folders.insert(folders.end(), ownFolders.begin(), ownFolders.end());
  while (!pathVariable.empty()) {
    const std::size_t colon = pathVariable.find(':');
    const std::string_view entry = pathVariable.substr(0, colon);
    // An entry without a leading "/" is dropped: "/usr/bin::bin" adds only "/usr/bin".
    if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
    pathVariable = colon == std::string_view::npos ? std::string_view() : pathVariable.substr(colon + 1);
  }
  return folders;
}

std::string FindEditor(const std::vector<std::string>& folders) {
  const std::string program(kEditorProgram);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string path = JoinPath(folders[i], program);
    // Past the first folder both tests are needed: a directory of that name can pass X_OK, so
    // IsFile rules it out.
    if (i == 0 ? ::access(path.c_str(), F_OK) == 0 : IsFile(path) && ::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

}  // namespace zp::conv
