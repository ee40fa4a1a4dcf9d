#pragma once
// The command numbers of the main window: its menu items, its accelerators,
// the "Keyboard" button, and the Edit operations they start.

namespace zp::res {

enum Command : int {
  kCmdNew = 1,
  kCmdOpen = 2,
  kCmdSave = 4,
  kCmdSaveAs = 5,
  kCmdExit = 6,
  kCmdBrowsePrograms = 7,
  kCmdSwapOscParameters = 14,
  kCmdMidiSetup = 15,
  kCmdAllNotesOff = 16,
  kCmdAbout = 17,
  kCmdCopyVdfEg1To2 = 21,
  kCmdCopyVdfEg2To1 = 22,
  kCmdCopyVdaEg1To2 = 23,
  kCmdCopyVdaEg2To1 = 24,
  kCmdCopyOsc1To2 = 25,
  kCmdCopyOsc2To1 = 26,
  kCmdMidiLog = 30,
  kCmdControllers = 31,
  kCmdUndo = 40,
  kCmdRedo = 41,
  kCmdCompare = 42,
  kCmdMutate = 43,
  kCmdRandomize = 44,
  kCmdLocks = 45,
  kCmdMorph = 46,
  kCmdKeyboard = 255,
};

}  // namespace zp::res
