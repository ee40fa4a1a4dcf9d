#pragma once
// Sections and keys of the editor's settings file.

#include <string_view>

namespace zp::keys {

inline constexpr std::string_view kSection = "ZP-40 Voxandel";
inline constexpr std::string_view kPosX = "PosX";
inline constexpr std::string_view kPosY = "PosY";
inline constexpr std::string_view kGrayDlg = "GrayDlg";
inline constexpr std::string_view kMidiPort = "MIDIPort";
// The chosen port's name beside its number, for the number of a port
// changes as devices come and go.
inline constexpr std::string_view kMidiPortName = "MIDIPortName";
inline constexpr std::string_view kMidiChannel = "MIDIChannel";
inline constexpr std::string_view kSendNewestOnly = "SendNewestOnly";
// The MIDI input by its name ("" for None), and whether its notes go on to
// the module.
inline constexpr std::string_view kMidiInputName = "MIDIInputName";
inline constexpr std::string_view kPassNotesThrough = "PassNotesThrough";
// Mutate, Randomize and Morph: the locks as FormatLocks writes them, and
// Mutate's strength (1 to 10).
inline constexpr std::string_view kVariationSection = "Variation";
inline constexpr std::string_view kLocks = "Locks";
inline constexpr std::string_view kMutateStrength = "MutateStrength";
// The program browser: its folder, and where its window was last.
inline constexpr std::string_view kBrowserSection = "Program Browser";
inline constexpr std::string_view kBrowserFolder = "Folder";
inline constexpr std::string_view kBrowserPosX = "PosX";
inline constexpr std::string_view kBrowserPosY = "PosY";
inline constexpr std::string_view kBrowserWidth = "Width";
inline constexpr std::string_view kBrowserHeight = "Height";
// The knobs mapped to parameters: one key a parameter, "Group/Name" (as
// "VDF 1/Cutoff"), with its controller and channel ("74 1").
inline constexpr std::string_view kControllersSection = "Controllers";
inline constexpr std::string_view kExtensions = "Extensions";
inline constexpr std::string_view kZpExtension = "zp";

}  // namespace zp::keys
