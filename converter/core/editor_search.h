#pragma once
// Where the converter finds the patch editor's program: first in the folder
// it looks in by its old rule (the start-up folder, or the current one when
// the button is pressed), then beside the converter's own program, then on
// PATH, so an installed editor (/usr/bin/vxzp) is found from anywhere.

#include <string>
#include <string_view>
#include <vector>

namespace zp::conv {

// The folders in the order they are searched: `first`, the converter's own
// folders, then the absolute folders of `pathVariable` (a colon-separated
// PATH; empty and relative entries would name the folder the user is
// looking at, which `first` already is).
std::vector<std::string> EditorFolders(const std::string& first, const std::vector<std::string>& ownFolders,
                                       std::string_view pathVariable);

// The editor's program in the first of the folders that has it; empty when
// none has. In the first folder a file of that name is enough, as it always
// was; further on it must be a file that can be run, as a shell's PATH
// search passes over the rest.
std::string FindEditor(const std::vector<std::string>& folders);

}  // namespace zp::conv
