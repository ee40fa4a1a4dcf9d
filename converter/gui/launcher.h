#pragma once
// What the converter starts: the patch editor (found through its
// single-instance socket) and the desktop's MIDI patchbay.

#include <QString>

namespace zp::conv {

class Launcher {
 public:
  virtual ~Launcher() = default;
  virtual bool EditorRunning() = 0;
  virtual void ActivateEditor() = 0;
  // Starts the program detached, without a shell; false when it could not start.
  virtual bool StartProgram(const QString& path) = 0;
  // Waits up to `ms` for a started editor to answer.
  virtual bool WaitForEditor(int ms) = 0;
  // 0 when a patchbay started, else the error code (2: no program found).
  virtual int StartPatchbay() = 0;
};

class DesktopLauncher : public Launcher {
 public:
  bool EditorRunning() override;
  void ActivateEditor() override;
  bool StartProgram(const QString& path) override;
  bool WaitForEditor(int ms) override;
  int StartPatchbay() override;
};

}  // namespace zp::conv
