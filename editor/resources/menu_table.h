#pragma once
// Menu resource 1 and accelerator table 1 of the editor.

#include <array>
#include <string_view>

#include "resources/menu_commands.h"

namespace zp::res {

// One menu item; `submenu` is empty for items directly in their popup.
struct MenuItem {
  std::string_view popup;
  std::string_view submenu;
  int command;  // kSeparator for a separator
  std::string_view text;
  bool check = false;  // a check item
};
inline constexpr int kSeparator = 0;

// clang-format off
inline constexpr auto kMenu1 = std::to_array<MenuItem>({
    {"&File", "", kCmdNew, "&New\tCtrl+N"},
    {"&File", "", kCmdOpen, "&Open...\tCtrl+O"},
    {"&File", "", kSeparator, ""},
    {"&File", "", kCmdSave, "&Save\tCtrl+S"},
    {"&File", "", kCmdSaveAs, "Save &As..."},
    {"&File", "", kCmdBrowsePrograms, "Browse &Programs...\tCtrl+B"},
    {"&File", "", kSeparator, ""},
    {"&File", "", kCmdExit, "E&xit\tAlt+X"},
    {"&File", "", kSeparator, ""},
    {"&File", "", kCmdAbout, "A&bout..."},
    {"&Edit", "", kCmdUndo, "&Undo\tCtrl+Z"},
    {"&Edit", "", kCmdRedo, "Re&do\tCtrl+Y"},
    {"&Edit", "", kSeparator, ""},
    {"&Edit", "Copy &EG", kCmdCopyVdfEg1To2, "VDF EG  OSC1 to OSC2"},
    {"&Edit", "Copy &EG", kCmdCopyVdfEg2To1, "VDF EG  OSC2 to OSC1"},
    {"&Edit", "Copy &EG", kCmdCopyVdaEg1To2, "VDA EG  OSC1 to OSC2"},
    {"&Edit", "Copy &EG", kCmdCopyVdaEg2To1, "VDA EG  OSC2 to OSC1"},
    {"&Edit", "Copy &OSC Parameters", kCmdCopyOsc1To2, "OSC1 to OSC2"},
    {"&Edit", "Copy &OSC Parameters", kCmdCopyOsc2To1, "OSC2 to OSC1"},
    {"&Edit", "", kCmdSwapOscParameters, "&Swap OSC Parameters"},
    {"&Edit", "", kSeparator, ""},
    {"&Edit", "", kCmdMutate, "&Mutate\tCtrl+U"},
    {"&Edit", "", kCmdRandomize, "&Randomize..."},
    {"&Edit", "", kCmdLocks, "&Locks..."},
    {"&Edit", "", kCmdMorph, "Mor&ph..."},
    {"&Edit", "", kSeparator, ""},
    {"&Edit", "", kCmdCompare, "&Compare with Saved\tCtrl+K", true},
    {"&MIDI", "", kCmdMidiSetup, "&MIDI Set Up...\tCtrl+M"},
    {"&MIDI", "", kSeparator, ""},
    {"&MIDI", "", kCmdAllNotesOff, "&All Notes Off\tCtrl+A"},
    {"&MIDI", "", kSeparator, ""},
    {"&MIDI", "", kCmdMidiLog, "MIDI &Log..."},
    {"&MIDI", "", kCmdControllers, "&Controllers..."},
});

// Accelerator table 1, on virtual keys. Ctrl+Q and Ctrl+Shift+Z are not
// shown in the menu.
struct Accelerator {
  std::string_view keys;  // as Qt's portable key sequence text
  int command;
};
inline constexpr auto kAccelerators1 = std::to_array<Accelerator>({
    {"Ctrl+N", kCmdNew}, {"Ctrl+O", kCmdOpen}, {"Ctrl+S", kCmdSave}, {"Alt+X", kCmdExit}, {"Ctrl+Q", kCmdExit},
    {"Ctrl+M", kCmdMidiSetup}, {"Ctrl+A", kCmdAllNotesOff}, {"Ctrl+B", kCmdBrowsePrograms},
    {"Ctrl+Z", kCmdUndo}, {"Ctrl+Y", kCmdRedo}, {"Ctrl+Shift+Z", kCmdRedo}, {"Ctrl+K", kCmdCompare},
    {"Ctrl+U", kCmdMutate},
});
// clang-format on

}  // namespace zp::res
