#include "midi/midi_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "platform/gui/control_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"

namespace zp {

using platform::DialogRect;

namespace {
// The channel row stands at y = 42, so the dialog is made tall enough to show
// it, and the "Send newest only" check box below it.
constexpr int kWidth = 145;
constexpr int kHeight = 68;
constexpr std::uint32_t kChannelTextId = 4;
constexpr int kSendNewestOnlyId = 8;
}  // namespace

MidiSetupDialog::MidiSetupDialog(const std::vector<std::string>& ports, bool mapper, int portSetting, int channel,
                                 bool grayMode, WindowRefRegistry& registry, QWidget* owner)
    : QDialog(owner), registry_(registry) {
  setWindowTitle(QStringLiteral("MIDI Setup"));
  setFont(platform::DialogFont());
  setFixedSize(DialogRect(0, 0, kWidth, kHeight).size());
  const auto add = [](QWidget* w, int id, int x, int y, int wd, int h) {
    w->setProperty("controlId", id);
    w->setGeometry(DialogRect(x, y, wd, h));
  };
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  add(ok, 1, 107, 22, 30, 13);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  add(cancel, 2, 67, 22, 30, 13);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* portLabel = new QLabel(QStringLiteral("MIDI &Port"), this);
  add(portLabel, -1, 4, 8, 32, 9);
  ports_ = new QComboBox(this);
  add(ports_, 7, 37, 6, 100, 12);
  portLabel->setBuddy(ports_);
  auto* channelLabel = new QLabel(QStringLiteral("&MIDI Channel"), this);
  add(channelLabel, -1, 4, 42, 44, 9);
  auto* channelBar = new platform::ScrollBar(Qt::Horizontal, this);
  channel_ = channelBar;
  add(channel_, 3, 56, 42, 60, 8);
  channelLabel->setBuddy(channel_);
  auto* channelText = new QLabel(this);
  channelText->setAlignment(Qt::AlignCenter);
  add(channelText, 4, 120, 42, 12, 8);
  newestOnly_ = new QCheckBox(QStringLiteral("&Send newest only"), this);
  add(newestOnly_, kSendNewestOnlyId, 4, 54, 100, 10);

  // The channel scroll bar is bound to its value text, as the parameter
  // dialogs bind theirs.
  channel_->setRange(1, 16);
  channel_->setValue(channel);
  channel_->setFocusPolicy(Qt::StrongFocus);
  registry_.mc_SetWRefCon(channel_, kChannelTextId);
  channelText->setText(QString::number(channel_->value()));
  connect(channelBar, &platform::ScrollBar::scrolled, this, [this](platform::ScrollCode code, int thumb) {
    switch (code) {
      case platform::ScrollCode::LineUp: ScrollChannel(Step::LineLeft); break;
      case platform::ScrollCode::LineDown: ScrollChannel(Step::LineRight); break;
      case platform::ScrollCode::PageUp: ScrollChannel(Step::PageLeft); break;
      case platform::ScrollCode::PageDown: ScrollChannel(Step::PageRight); break;
      case platform::ScrollCode::ThumbTrack:
      case platform::ScrollCode::ThumbPosition: ScrollChannel(Step::Thumb, thumb); break;
      default: break;  // top, bottom and the end of a scroll change nothing
    }
  });

  ports_->addItem(QStringLiteral("None"));
  for (const std::string& name : ports) ports_->addItem(QString::fromStdString(name));
  if (mapper) ports_->addItem(QStringLiteral("MIDI Mapper"));
  int select = portSetting;
  if (select > ports_->count()) --select;
  // A stored port that names no entry any more selects none; OK then keeps it.
  ports_->setCurrentIndex(select >= 0 && select < ports_->count() ? select : -1);
  platform::ApplyGrayLook(this, grayMode);
  platform::PlaceAtTemplatePosition(this, owner, 50, 30);
}

MidiSetupDialog::~MidiSetupDialog() { registry_.mc_RemoveWRefCon(channel_); }

QWidget* MidiSetupDialog::Control(int id) const { return platform::FindControl(this, id); }

int MidiSetupDialog::SelectedPort() const { return ports_->currentIndex(); }
int MidiSetupDialog::Channel() const { return channel_->value(); }
void MidiSetupDialog::SetSendNewestOnly(bool on) { newestOnly_->setChecked(on); }
bool MidiSetupDialog::SendNewestOnly() const { return newestOnly_->isChecked(); }

void MidiSetupDialog::ScrollChannel(Step step, int thumb) {
  int pos = channel_->value();
  const auto steps = [&](int n, int dir) {
    for (int i = 0; i < n; ++i) pos = std::clamp(pos + dir, channel_->minimum(), channel_->maximum());
  };
  switch (step) {
    case Step::LineLeft: steps(1, -1); break;
    case Step::LineRight: steps(1, +1); break;
    case Step::PageLeft: steps(3, -1); break;
    case Step::PageRight: steps(3, +1); break;
    case Step::Thumb: pos = thumb; break;
    case Step::End: return;
  }
  channel_->setValue(pos);
  const auto textId = static_cast<int>(registry_.mc_GetWRefCon(channel_));
  if (auto* text = qobject_cast<QLabel*>(Control(textId))) text->setText(QString::number(channel_->value()));
}

}  // namespace zp
