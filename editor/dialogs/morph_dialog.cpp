#include "dialogs/morph_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui_services.h"
#include "dialogs/ok_cancel_buttons.h"
#include "files/program_folder.h"
#include "files/program_import.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/message_box.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"
#include "resources/strings.h"

namespace zp {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr int kPageStep = 16;  // eight pages from A to B
constexpr std::string_view kStepName = "Morph";

}  // namespace

MorphDialog::MorphDialog(ProgramModel& model, Handlers handlers, FileDialogs& files, platform::MessageBoxes& boxes,
                         bool grayMode, QWidget* owner)
    : QDialog(nullptr),
      model_(model),
      handlers_(std::move(handlers)),
      files_(files),
      boxes_(boxes),
      grayMode_(grayMode),
      owner_(owner) {
  setWindowTitle(QStringLiteral("Morph"));
  setModal(false);
  // A dialog, so that the window system learns its owner as it is shown.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(platform::DialogFont());

  auto* aLabel = new QLabel(QStringLiteral("A:"), this);
  auto* aName = new QLabel(QStringLiteral("the program being edited"), this);
  auto* bLabel = new QLabel(QStringLiteral("B:"), this);
  bName_ = new QLabel(QStringLiteral("none yet: a program file, or the program browser's selection"), this);
  bName_->setObjectName(QStringLiteral("bName"));
  fromFile_ = new QPushButton(QStringLiteral("&File..."), this);
  fromFile_->setObjectName(QStringLiteral("fromFile"));
  connect(fromFile_, &QPushButton::clicked, this, &MorphDialog::ChooseFile);
  fromBrowser_ = new QPushButton(QStringLiteral("From &Browser"), this);
  fromBrowser_->setObjectName(QStringLiteral("fromBrowser"));
  connect(fromBrowser_, &QPushButton::clicked, this, &MorphDialog::TakeBrowserSelection);

  dumpsLabel_ = new QLabel(QStringLiteral("&Dump:"), this);
  dumps_ = new QComboBox(this);
  dumps_->setObjectName(QStringLiteral("dumps"));
  dumpsLabel_->setBuddy(dumps_);
  connect(dumps_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (quiet_ || index < 0 || index >= static_cast<int>(fileDumps_.size())) return;
    const NamedProgram& chosen = fileDumps_[static_cast<std::size_t>(index)];
    SetB(chosen.program, chosen.name);
  });
  dumpsLabel_->hide();
  dumps_->hide();

  auto* sliderLabel = new QLabel(QStringLiteral("&Position:"), this);
  slider_ = new platform::ScrollBar(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("position"));
  slider_->setAccessibleName(QStringLiteral("Position from A to B"));
  slider_->setRange(0, kMorphPositionMax);
  slider_->setSingleStep(1);
  slider_->setPageStep(kPageStep);
  slider_->setFocusPolicy(Qt::StrongFocus);
  slider_->setMinimumWidth(platform::DialogRect(0, 0, 160, 0).width());
  sliderLabel->setBuddy(slider_);
  connect(slider_, &platform::ScrollBar::scrolled, this,
          [this](platform::ScrollCode code, int thumb) { Scrolled(static_cast<int>(code), thumb); });
  auto* atA = new QLabel(QStringLiteral("A"), this);
  auto* atB = new QLabel(QStringLiteral("B"), this);
  positionLabel_ = new QLabel(this);
  positionLabel_->setObjectName(QStringLiteral("positionText"));

  QDialogButtonBox* buttons = OkCancelButtons(this);
  ok_ = buttons->button(QDialogButtonBox::Ok);

  auto* grid = new QGridLayout;
  grid->addWidget(aLabel, 0, 0);
  grid->addWidget(aName, 0, 1, 1, 3);
  grid->addWidget(bLabel, 1, 0);
  grid->addWidget(bName_, 1, 1);
  grid->addWidget(fromFile_, 1, 2);
  grid->addWidget(fromBrowser_, 1, 3);
  grid->addWidget(dumpsLabel_, 2, 0);
  grid->addWidget(dumps_, 2, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  auto* sliderRow = new QGridLayout;
  sliderRow->addWidget(sliderLabel, 0, 0);
  sliderRow->addWidget(atA, 0, 1);
  sliderRow->addWidget(slider_, 0, 2);
  sliderRow->addWidget(atB, 0, 3);
  sliderRow->addWidget(positionLabel_, 1, 2, Qt::AlignHCenter);
  sliderRow->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(sliderRow);
  layout->addWidget(buttons);

  platform::ApplyGrayLook(this, grayMode_);
  ShowPosition();
  RefreshControls();
}

void MorphDialog::Open() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  previewing_ = false;
  position_ = 0;
  ShowPosition();
  TakeBrowserSelection();
  RefreshControls();
  if (!placed_) {
    placed_ = true;
    adjustSize();
    // Below the main window, or else beside or above it, wherever it covers
    // the least of the panels that show the blend.
    using platform::Side;
    if (!platform::PlaceClearOfOwner(this, sizeHint(), owner_, {Side::Below, Side::Right, Side::Left, Side::Above}, 8))
      platform::PlaceAtTemplatePosition(this, owner_, 20, 20);
  }
  // The slider, or while there is no B to move towards "File...", where B is chosen.
  if (slider_->isEnabled()) slider_->setFocus();
  else fromFile_->setFocus();
  platform::ShowOwned(this, owner_);
}

void MorphDialog::ChooseFile() {
  const std::optional<QString> path = files_.ChooseOpen(this, QString(), grayMode_);
  if (path) LoadFile(*path);
}

bool MorphDialog::LoadFile(const QString& path) {
  const ProgramImport found = ImportProgramFile(path.toStdString());
  if (found.refusal != ImportRefusal::None || found.programs.empty()) {
    const QString text = found.refusal == ImportRefusal::CannotOpen ? Q(kReadErrorText) + path
                                                                     : Q(kRefusedFileText);
    boxes_.Show(this, QString(res::kCaption), text, platform::MsgIcon::Warning, platform::MsgButtons::Ok);
    return false;
  }
  const QString title = QFileInfo(path).fileName();
  const auto count = found.programs.size();
  fileDumps_.clear();
  quiet_ = true;
  dumps_->clear();
  for (std::size_t i = 0; i < count; ++i) {
    const ProgramData& program = found.programs[i].program;
    const QString of = QStringLiteral("%1 of %2").arg(i + 1).arg(count);
    fileDumps_.push_back({program, count > 1 ? title + QStringLiteral(", ") + of : title});
    dumps_->addItem(of + QStringLiteral(": ") + Q(ProgramSummary(program)));
  }
  dumps_->setCurrentIndex(0);
  quiet_ = false;
  // The first dump, as File Open takes it; the others a choice away.
  dumpsLabel_->setVisible(count > 1);
  dumps_->setVisible(count > 1);
  SetB(fileDumps_.front().program, fileDumps_.front().name);
  return true;
}

void MorphDialog::TakeBrowserSelection() {
  const std::optional<NamedProgram> selected = handlers_.browserSelection ? handlers_.browserSelection() : std::nullopt;
  if (!selected) return;
  fileDumps_.clear();
  dumpsLabel_->hide();
  dumps_->hide();
  SetB(selected->program, selected->name);
}

void MorphDialog::SetB(const ProgramData& program, const QString& name) {
  b_ = program;
  bName_->setText(name);
  if (previewing_) Preview();
  RefreshControls();
}

void MorphDialog::SetPosition(int position) {
  if (!b_ || !VariationCommandsOffered(model_)) return;
  position_ = std::clamp(position, 0, kMorphPositionMax);
  ShowPosition();
  Preview();
}

void MorphDialog::Scrolled(int code, int thumb) {
  using platform::ScrollCode;
  int to = position_;
  switch (static_cast<ScrollCode>(code)) {
    case ScrollCode::LineUp: to -= 1; break;
    case ScrollCode::LineDown: to += 1; break;
    case ScrollCode::PageUp: to -= kPageStep; break;
    case ScrollCode::PageDown: to += kPageStep; break;
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition: to = thumb; break;
    case ScrollCode::Top: to = 0; break;
    case ScrollCode::Bottom: to = kMorphPositionMax; break;
    case ScrollCode::EndScroll: return;
  }
  to = std::clamp(to, 0, kMorphPositionMax);
  if (to != position_) SetPosition(to);
}

void MorphDialog::Preview() {
  if (!b_) return;
  if (position_ == 0) {
    // Back at A: the document's own program is heard and shown again.
    if (previewing_) {
      previewing_ = false;
      model_.EndAudition(true);
    }
    return;
  }
  if (!previewing_) {
    a_ = model_.Committed();
    // A program the browser plays gives way first, so that the browser
    // knows it is no longer heard.
    if (model_.Auditioning()) model_.EndAudition(false);
  }
  shown_ = Morph(a_, *b_, handlers_.locks(), position_);
  previewing_ = true;
  // Played as the browser plays a program: on the panels and sent once, the
  // document's program, history and changed flag as they are.
  if (!model_.Audition(shown_)) {
    previewing_ = false;
    position_ = 0;
    ShowPosition();
  }
}

void MorphDialog::ProgramChanged() {
  // Something else put the blend aside (it showed another program or gave
  // the document's back): the slider stands at A again.
  if (previewing_ && !(model_.Auditioning() && model_.Shown() == shown_)) {
    previewing_ = false;
    position_ = 0;
    ShowPosition();
  }
  RefreshControls();
}

void MorphDialog::LocksChanged() {
  if (previewing_) Preview();
}

void MorphDialog::ShowPosition() {
  quiet_ = true;
  slider_->setValue(position_);
  quiet_ = false;
  QString text;
  if (position_ == 0) text = QStringLiteral("0: A");
  else if (position_ == kMorphPositionMax) text = QStringLiteral("%1: B").arg(position_);
  else text = QStringLiteral("%1 of %2 towards B").arg(position_).arg(kMorphPositionMax);
  positionLabel_->setText(text);
}

void MorphDialog::RefreshControls() {
  // Not while a parameter dialog edits the program or the saved one is on show.
  const bool offered = VariationCommandsOffered(model_);
  slider_->setEnabled(offered && b_.has_value());
  ok_->setEnabled(offered);
  fromBrowser_->setEnabled(handlers_.browserSelection && handlers_.browserSelection().has_value());
}

void MorphDialog::changeEvent(QEvent* event) {
  // The browser's selection may have moved while this window was behind it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) RefreshControls();
  QDialog::changeEvent(event);
}

void MorphDialog::done(int result) {
  if (previewing_) {
    previewing_ = false;
    // OK keeps the blend as one step; Cancel, Escape and the close box give
    // A back, sent once.
    const bool keep = result == QDialog::Accepted && shown_ != model_.Committed();
    if (!keep || !model_.ApplyProgram(shown_, kStepName)) model_.EndAudition(true);
  }
  position_ = 0;
  ShowPosition();
  QDialog::done(result);
}

}  // namespace zp
