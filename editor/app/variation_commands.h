#pragma once
// The Edit menu's Mutate, Randomize, Locks and Morph: new programs made from
// the one being edited, each kept as one step of the history and sent once.
// The locks and Mutate's strength live in the settings file.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/ui_services.h"
#include "dialogs/morph_dialog.h"
#include "program/program_model.h"
#include "program/program_variation.h"

class QAction;
class QWidget;

namespace zp {

class ProgramBrowser;
namespace platform {
class ProfileFile;
}

struct VariationSettings {
  ParamLocks locks = ParamLocks::Default();
  int strength = kMutateStrengthDefault;
  friend bool operator==(const VariationSettings&, const VariationSettings&) = default;
};

// Section "Variation": "Locks" as FormatLocks writes it and "MutateStrength"
// (1 to 10). A missing or damaged value reads as its default.
VariationSettings ReadVariationSettings(const platform::ProfileFile& settings);
// Writes only the keys whose values differ from `before`.
void WriteVariationSettings(const platform::ProfileFile& settings, const VariationSettings& before,
                            const VariationSettings& now);

// The program selected in the browser while it is open, named by its file
// (and which dump of it), or none.
std::optional<NamedProgram> BrowserSelection(const ProgramBrowser* browser);

class VariationCommands {
 public:
  struct Context {
    ProgramModel& model;
    const platform::ProfileFile& settings;
    UiServices ui;
    bool grayMode;
    QWidget* owner;  // the main window
    // The program browser's selection while it is open, for Morph's B.
    std::function<std::optional<NamedProgram>()> browserSelection;
  };

  explicit VariationCommands(Context context);
  ~VariationCommands();

  // Mutate, Randomize, Locks or Morph; false for any other command.
  bool Run(int command);
  void Mutate();
  void Randomize();
  void EditLocks();
  void OpenMorph();

  // The menu items follow the model; an open Morph window learns of what changed.
  void Refresh(const std::map<int, QAction*>& actions);
  // The blend of an open Morph window is heard and shown.
  bool MorphPreviewing() const { return morph_ && morph_->Previewing(); }
  // The main window closes: Morph closes with it, giving A back.
  void CloseWindows();

  // Read from the settings file when first needed, not on the way to the window.
  const VariationSettings& Settings() const;
  MorphDialog* Morph() const { return morph_.get(); }

 private:
  Context context_;
  mutable std::optional<VariationSettings> settings_;  // see Settings()
  VariationRandom random_;
  std::unique_ptr<MorphDialog> morph_;  // kept while closed, with its B and its place
};

}  // namespace zp
