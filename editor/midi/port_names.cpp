/*
 * Recognises ALSA's trailing numbers by shape alone, and resolves a typed name in two passes,
 * exact names first, then names with those numbers cut off.
 */
#include "midi/port_names.h"

namespace zp {

// The result views the caller's characters and must not outlive them.
std::string_view WithoutAlsaAddress(std::string_view name) {
  const std::size_t space = name.rfind(' ');
  if (space == std::string_view::npos) return name;
  const std::string_view address = name.substr(space + 1);
  const std::size_t colon = address.find(':');
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // "UM-ONE MIDI 1" stays whole: its last word has no colon.
  if (colon == std::string_view::npos || !digits(address.substr(0, colon)) || !digits(address.substr(colon + 1))) {
    return name;
  }
  return name.substr(0, space);
}

std::vector<std::size_t> PortsNamed(const std::vector<std::string>& names, std::string_view given) {
  if (given.empty()) return {};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Of identical names, the first wins.
    if (names[i] == given) return {i};
  }
  // Cutting only ever shortens, so a different size means `given` ended in numbers.
  if (WithoutAlsaAddress(given).size() != given.size()) return {};
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // "X" finds both "X 20:0" and "X 24:0".
    if (WithoutAlsaAddress(names[i]) == given) found.push_back(i);
  }
  return found;
}

}  // namespace zp
