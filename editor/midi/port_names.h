#pragma once
// Port names as the MIDI systems list them. ALSA lists a port as
// "CLIENT:PORT C:P": the client and port numbers last, and they change as
// devices are plugged in and taken away. JACK names carry no numbers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

// "NAME 20:0" -> "NAME"; a name without the numbers stays as it is.
std::string_view WithoutAlsaAddress(std::string_view name);

// The listed ports a name typed by the user (vxzp --port) stands for: the
// port of exactly that name; else, for a name without ALSA's numbers, every
// port whose name is that name with numbers. A name with numbers stands for
// itself alone, so that wrong numbers never pick another port. More than one
// means the name is ambiguous; none, that no port has it.
std::vector<std::size_t> PortsNamed(const std::vector<std::string>& names, std::string_view given);

}  // namespace zp
