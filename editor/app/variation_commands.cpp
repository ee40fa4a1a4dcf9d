/*
 * Carries out four commands that make new programs from the one in the model. Run picks the
 * handler, and Mutate and Randomize pass the committed program with the current locks to a free
 * function and give the result to ApplyProgram. The settings are read on first use and kept in
 * settings_, which EditLocks replaces and writes back. The Morph window is made on its first
 * opening and then reused, and Refresh keeps the menu items and that window in step with the
 * model.
 */
#include "app/variation_commands.h"

#include <QAction>
#include <random>

#include "dialogs/locks_dialog.h"
#include "files/program_browser.h"
#include "platform/profile_file.h"
#include "resources/menu_commands.h"
#include "resources/settings_keys.h"
#include "resources/strings.h"

namespace zp {

namespace {

// No group is named "/": a missing key reads as a damaged one, as the defaults.
constexpr std::string_view kNoLocksValue = "/";

constexpr char kRandomizeQuestion[] =
    "Randomize gives every parameter that is not locked a random value, so the sound is replaced.\r\n"
    "(Undo brings it back.)\r\n\r\n"
    "Randomize the program?";

// Two draws fill the 64 bits, one in each half. The first is widened before the shift, because
// shifting a 32-bit value by 32 is undefined.
std::uint64_t SeedOnce() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

}  // namespace

// Starts from the defaults and judges each value separately, so bad locks do not cost a good
// strength.
VariationSettings ReadVariationSettings(const platform::ProfileFile& settings) {
  VariationSettings read;
  const std::optional<ParamLocks> locks =
      ParseLocks(settings.GetString(keys::kVariationSection, keys::kLocks, kNoLocksValue));
  if (locks) read.locks = *locks;
  const int strength = settings.GetInt(keys::kVariationSection, keys::kMutateStrength, kMutateStrengthDefault);
  // A strength out of range is dropped, not clamped: one above the maximum gives the default.
  if (strength >= kMutateStrengthMin && strength <= kMutateStrengthMax) read.strength = strength;
  return read;
}

void WriteVariationSettings(const platform::ProfileFile& settings, const VariationSettings& before,
                            const VariationSettings& now) {
  if (now.locks != before.locks) settings.WriteString(keys::kVariationSection, keys::kLocks, FormatLocks(now.locks));
  if (now.strength != before.strength) settings.WriteInt(keys::kVariationSection, keys::kMutateStrength, now.strength);
}

std::optional<NamedProgram> BrowserSelection(const ProgramBrowser* browser) {
  if (!browser || !browser->isVisible()) return std::nullopt;
  const FolderEntry* entry = browser->Selected();
  if (!entry) return std::nullopt;
  QString name = QString::fromStdString(entry->fileName);
  // The dump index counts from zero, so index 2 in a file of 5 reads ", 3 of 5".
  if (entry->dumps > 1) name += QStringLiteral(", %1 of %2").arg(entry->dump + 1).arg(entry->dumps);
  return NamedProgram{entry->found.program, name};
}

VariationCommands::VariationCommands(Context context)
    : context_(std::move(context)), random_(SeedOnce()) {}

VariationCommands::~VariationCommands() = default;

const VariationSettings& VariationCommands::Settings() const {
  if (!settings_) settings_ = ReadVariationSettings(context_.settings);
  return *settings_;
}

// True means the command was recognised, even if its handler then did nothing.
bool VariationCommands::Run(int command) {
  switch (command) {
    case res::kCmdMutate: Mutate(); return true;
    case res::kCmdRandomize: Randomize(); return true;
    case res::kCmdLocks: EditLocks(); return true;
    case res::kCmdMorph: OpenMorph(); return true;
    default: return false;
  }
}

void VariationCommands::Mutate() {
  ProgramModel& model = context_.model;
  // Its key works while the item is greyed: it does nothing then.
  if (!VariationCommandsOffered(model)) return;
  // The zp:: is needed because the member of the same name hides the free function.
  model.ApplyProgram(zp::Mutate(model.Committed(), Settings().locks, Settings().strength, random_), "Mutate");
}

void VariationCommands::Randomize() {
  ProgramModel& model = context_.model;
  if (!VariationCommandsOffered(model)) return;
  const platform::MsgAnswer answer =
      context_.ui.boxes.Show(context_.owner, QString(res::kCaption), QString(kRandomizeQuestion),
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo);
  // Any answer but Yes leaves the program as it was.
  if (answer != platform::MsgAnswer::Yes) return;
  model.ApplyProgram(zp::Randomize(model.Committed(), Settings().locks, random_), "Randomize");
}

void VariationCommands::EditLocks() {
  if (!VariationCommandsOffered(context_.model)) return;
  // A copy, not a reference: settings_ is overwritten below and the old values are still needed
  // for comparison.
  const VariationSettings before = Settings();
  LocksDialog dialog(before.locks, before.strength, context_.grayMode, context_.owner);
  if (context_.ui.modal.Run(dialog) != QDialog::Accepted) return;
  // Stored before LocksChanged is called, since Morph's handler reads the locks through
  // Settings().
  settings_ = VariationSettings{dialog.Locks(), dialog.Strength()};
  WriteVariationSettings(context_.settings, before, *settings_);
  if (morph_ && settings_->locks != before.locks) morph_->LocksChanged();
}

void VariationCommands::OpenMorph() {
  if (!morph_) {
    MorphDialog::Handlers handlers{
        [this]() -> const ParamLocks& { return Settings().locks; },
        context_.browserSelection,
    };
    morph_ = std::make_unique<MorphDialog>(context_.model, std::move(handlers), context_.ui.files, context_.ui.boxes,
                                           context_.grayMode, context_.owner);
  }
  // An open window comes to the front whatever the state; a new morph only
  // starts where a blend may be played.
  if (!morph_->isVisible() && !VariationCommandsOffered(context_.model)) return;
  morph_->Open();
}

// Commands absent from the map are skipped.
void VariationCommands::Refresh(const std::map<int, QAction*>& actions) {
  const bool offered = VariationCommandsOffered(context_.model);
  for (const int command : {res::kCmdMutate, res::kCmdRandomize, res::kCmdLocks, res::kCmdMorph}) {
    if (const auto it = actions.find(command); it != actions.end()) it->second->setEnabled(offered);
  }
  if (morph_) morph_->ProgramChanged();
}

void VariationCommands::CloseWindows() {
  // There is nothing to close until OpenMorph has created the window.
  if (morph_) morph_->close();
}

}  // namespace zp
