/*
 * Builds the MIDI Setup dialog and holds the choices until the caller reads them back; it opens no
 * port and writes no setting itself. Both port lists run through PortChoice: Fill lays out the
 * entries, the Select functions pick one, and Selected and SelectedName translate the index back,
 * so all of them must agree on the order of entries. Once FollowPorts has started the timer, a
 * tick lists the ports anew and restores the selection by name, since numbers shift when devices
 * come and go. The channel bar finds its number label through an id kept in the window registry.
 */
#include "midi/midi_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

#include "midi/midi_input.h"
#include "midi/midi_port.h"
#include "platform/gui/control_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"

namespace zp {

using platform::DialogRect;

namespace {
// The channel row stands at y = 42, so the dialog is made tall enough to show
// it, the "Send newest only" check box below it and the input row below that.
constexpr int kWidth = 145;
constexpr int kInputHeight = 96;
constexpr int kHeight = kInputHeight;
constexpr std::uint32_t kChannelTextId = 4;
constexpr int kSendNewestOnlyId = 8;
// The input row below the check box, and its "Pass notes through".
constexpr int kInputId = 10;
constexpr int kPassThroughId = 11;
constexpr int kInputTop = 68;
constexpr int kPassThroughTop = 84;
// A line below them, for what the user should know about the MIDI system;
// the dialog grows to show it.
constexpr int kNoticeId = 9;
constexpr int kNoticeTop = kInputHeight - 2;
constexpr int kNoticeHeight = 26;
constexpr std::string_view kNotConnected = " (not connected)";
// How often the list looks for ports that came or went.
constexpr int kFollowMs = 1000;
}  // namespace

MidiSetupDialog::MidiSetupDialog(const std::vector<std::string>& ports, bool mapper, int portSetting,
                                 std::string_view portName, int channel, bool grayMode, WindowRefRegistry& registry,
                                 QWidget* owner)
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
  auto* portBox = new QComboBox(this);
  add(portBox, 7, 37, 6, 100, 12);
  portLabel->setBuddy(portBox);
  output_.Init(portBox, ports, mapper, true);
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
  auto* inputLabel = new QLabel(QStringLiteral("MIDI &Input"), this);
  add(inputLabel, -1, 4, kInputTop + 2, 32, 9);
  auto* inputBox = new QComboBox(this);
  add(inputBox, kInputId, 37, kInputTop, 100, 12);
  inputLabel->setBuddy(inputBox);
  // Only "None" for now; ShowInputs fills in the real inputs later.
  input_.Init(inputBox, {}, false, false);
  input_.SelectSetting(0);
  passThrough_ = new QCheckBox(QStringLiteral("&Pass notes through"), this);
  add(passThrough_, kPassThroughId, 4, kPassThroughTop, 100, 10);
  passThrough_->setChecked(true);
  // It says what becomes of an input's notes: nothing to set without one.
  connect(inputBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { passThrough_->setEnabled(index > 0); });
  // Set by hand because "None" was selected before the connection above was made, so no signal has
  // reached it.
  passThrough_->setEnabled(false);

  // The channel scroll bar is bound to its value text, as the parameter
  // dialogs bind theirs.
  channel_->setRange(1, 16);
  channel_->setValue(channel);
  channel_->setFocusPolicy(Qt::StrongFocus);
  // Stores the label's control id with the bar; ScrollChannel reads it back to find the text to
  // update.
  registry_.mc_SetWRefCon(channel_, kChannelTextId);
  // Read back from the bar, so the text shows what the bar holds, not what was asked for.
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

  if (!portName.empty()) {
    // The name wins over the number, which may have been another port's.
    output_.SelectRemembered(std::string(portName));
  } else {
    output_.SelectSetting(portSetting);
  }
  // FollowPorts sets listPorts_ before it starts the timer, so the call has a target. The input
  // list is optional and is left alone without a source.
  connect(&follow_, &QTimer::timeout, this, [this] {
    ShowPorts(listPorts_());
    if (listInputs_) input_.ShowPorts(listInputs_());
  });
  platform::ApplyGrayLook(this, grayMode);
  platform::PlaceAtTemplatePosition(this, owner, 50, 30);
}

// The registry outlives the dialog's entry in it, so the entry is taken out here, while the bar
// still exists: Qt deletes child widgets only after this body has run.
MidiSetupDialog::~MidiSetupDialog() { registry_.mc_RemoveWRefCon(channel_); }

QWidget* MidiSetupDialog::Control(int id) const { return platform::FindControl(this, id); }

// Can be called again on the same box, as ShowInputs does. The box is refilled, so the caller must
// select an entry afterwards; names remembered as missing are kept.
void PortChoice::Init(QComboBox* box, std::vector<std::string> ports, bool mapper, bool output) {
  box_ = box;
  names_ = std::move(ports);
  mapper_ = mapper;
  destinations_ = output;
  Fill();
}

// The name is remembered even while its port is connected; Fill shows it as missing only when it
// is not. So a port that is unplugged later gets its own entry, and loses it on return. An empty
// name selects "None".
void PortChoice::SelectRemembered(const std::string& name) {
  if (!name.empty() && std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.push_back(name);
  Fill();
  SelectName(name);
}

void PortChoice::SelectSetting(int setting) {
  int select = setting;
  if (select > box_->count()) --select;
  // A stored port that names no entry any more selects none; OK then keeps it.
  box_->setCurrentIndex(select >= 0 && select < box_->count() ? select : -1);
}

// The number of entries that are valid port settings, and so the index of the first missing port.
// With two system ports and the mapper it is 4: entries 0 to 3 are real, 4 onwards are not
// connected.
int PortChoice::RealEntries() const { return 1 + static_cast<int>(names_.size()) + (mapper_ ? 1 : 0); }

// The mapper is never looked up in the system's list; the flag alone decides. Other names may
// differ in their ALSA numbers, so a remembered "NAME 20:0" counts as connected when "NAME 24:0"
// is listed.
bool PortChoice::Connected(const std::string& name) const {
  return name == kMapperName ? mapper_ : FindPortName(names_, name).has_value();
}

void PortChoice::Fill() {
  // Entry k is port setting k: "None", the system's ports, "MIDI Mapper";
  // a remembered port that is not there comes after them, outside that count.
  box_->clear();
  box_->addItem(QStringLiteral("None"));
  for (const std::string& name : names_) {
    box_->addItem(QString::fromStdString(name));
    // The editor's own input is listed by the system, but is no place to send to.
    if (destinations_ && name.starts_with(kInputClientName)) {
      // Disabled, not left out: leaving it out would shift the setting number of the ports after
      // it.
      if (auto* model = qobject_cast<QStandardItemModel*>(box_->model())) model->item(box_->count() - 1)->setEnabled(false);
    }
  }
  if (mapper_) box_->addItem(QString::fromUtf8(kMapperName.data(), kMapperName.size()));
  // Rebuilt in the order of the box, so that an index past the real entries leads to the plain
  // name without the " (not connected)" text.
  shownMissing_.clear();
  for (const std::string& name : missing_) {
    if (Connected(name)) continue;
    shownMissing_.push_back(name);
    box_->addItem(QString::fromStdString(name + std::string(kNotConnected)));
  }
}

// Turns a name into its entry, the reverse of SelectedName. With two ports and the mapper, the
// mapper is entry 3 and the first missing port entry 4. A name found nowhere leaves nothing
// selected.
void PortChoice::SelectName(const std::string& name) {
  int select = -1;
  if (name.empty()) {
    select = 0;
  } else if (name == kMapperName && mapper_) {
    select = RealEntries() - 1;
  } else if (const auto index = FindPortName(names_, name)) {
    select = static_cast<int>(*index) + 1;
  } else {
    const auto it = std::find(shownMissing_.begin(), shownMissing_.end(), name);
    if (it != shownMissing_.end()) select = RealEntries() + static_cast<int>(it - shownMissing_.begin());
  }
  box_->setCurrentIndex(select);
}

void PortChoice::ShowPorts(const std::vector<std::string>& ports) {
  // Called on each tick, so an unchanged list must not rebuild the box while the user is working
  // with it.
  if (ports == names_) return;
  // SelectedName is empty both for "None" and for no selection, so the second case is noted apart.
  const bool noneSelected = box_->currentIndex() < 0;
  // Must come before names_ changes, because the index is looked up in the old list.
  const std::string selected = SelectedName();
  names_ = ports;
  // A selected port that went stays selected, as not connected.
  if (!noneSelected && !selected.empty() && !Connected(selected) &&
      std::find(missing_.begin(), missing_.end(), selected) == missing_.end()) {
    missing_.push_back(selected);
  }
  Fill();
  // Refilling an empty combo box makes Qt select its first entry, which would turn no selection
  // into "None".
  if (noneSelected) box_->setCurrentIndex(-1);
  else SelectName(selected);
}

// Gives -1 both for no selection and for a port that is not connected; NotConnectedSelected tells
// the two apart.
int PortChoice::Selected() const {
  const int index = box_->currentIndex();
  return index < RealEntries() ? index : -1;
}

bool PortChoice::NotConnectedSelected() const { return box_->currentIndex() >= RealEntries(); }

// With two ports and the mapper, entries 1 and 2 come from names_, 3 is the mapper and 4 is
// shownMissing_[0]. The tests run in that order, so each branch can rely on the ranges before it
// being ruled out.
std::string PortChoice::SelectedName() const {
  const int index = box_->currentIndex();
  if (index <= 0) return {};
  if (index <= static_cast<int>(names_.size())) return names_[static_cast<std::size_t>(index - 1)];
  if (index < RealEntries()) return std::string(kMapperName);
  return shownMissing_[static_cast<std::size_t>(index - RealEntries())];
}

// The first look comes one interval after this call; until then the list given to the constructor
// stands.
void MidiSetupDialog::FollowPorts(std::function<std::vector<std::string>()> listPorts) {
  listPorts_ = std::move(listPorts);
  follow_.start(kFollowMs);
}

void MidiSetupDialog::ShowPorts(const std::vector<std::string>& ports) { output_.ShowPorts(ports); }

void MidiSetupDialog::ShowInputs(const std::vector<std::string>& ports, std::string_view inputName, bool passThrough) {
  input_.Init(input_.Box(), ports, false, false);
  // Selecting an input here also enables "Pass notes through" by way of the box's signal; an empty
  // name leaves it disabled.
  input_.SelectRemembered(std::string(inputName));
  passThrough_->setChecked(passThrough);
}

bool MidiSetupDialog::PassThrough() const { return passThrough_->isChecked(); }

void MidiSetupDialog::ShowNotice(std::string_view text) {
  // The label is made and the dialog enlarged at the first notice only; later ones just replace
  // the text.
  if (!notice_) {
    notice_ = new QLabel(this);
    notice_->setProperty("controlId", kNoticeId);
    notice_->setWordWrap(true);
    notice_->setGeometry(DialogRect(4, kNoticeTop, kWidth - 8, kNoticeHeight));
    // The height goes from 96 to 94 + 26 + 2 = 122 dialog units.
    setFixedSize(DialogRect(0, 0, kWidth, kNoticeTop + kNoticeHeight + 2).size());
    // Qt keeps a child hidden when it is added to a window already on screen, until it is shown
    // explicitly.
    notice_->show();
  }
  notice_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int MidiSetupDialog::SelectedPort() const { return output_.Selected(); }
bool MidiSetupDialog::NotConnectedSelected() const { return output_.NotConnectedSelected(); }
std::string MidiSetupDialog::SelectedPortName() const { return output_.SelectedName(); }
int MidiSetupDialog::Channel() const { return channel_->value(); }
void MidiSetupDialog::SetSendNewestOnly(bool on) { newestOnly_->setChecked(on); }
bool MidiSetupDialog::SendNewestOnly() const { return newestOnly_->isChecked(); }

// Moves the bar and then its text, which has no other update after construction. A page is three
// single steps, each held within the range: from 15, a page right gives 16 and stays there.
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
  // Taken from the bar after the move, so text and bar agree. Without a label under that id the
  // text is skipped.
  if (auto* text = qobject_cast<QLabel*>(Control(textId))) text->setText(QString::number(channel_->value()));
}

}  // namespace zp
