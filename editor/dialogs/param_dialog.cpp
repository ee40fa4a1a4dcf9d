/*
 * Turns a dialog template into live controls, ties the bound ones to byte offsets in the working
 * program, and carries their moves to the program model. Build creates the controls and their ids;
 * the Bind methods look controls up by id, so they can only run afterwards. Each bound widget gets
 * a Binding in bindings_, and the registry holds the number that leads from widget to Binding.
 * Scroll and Command take in single moves, and MoveControl reuses them for values that come from
 * outside the dialog. Finish removes the registry records and sets finished_, after which these
 * three entry points do nothing.
 */
#include "dialogs/param_dialog.h"

#include <QCheckBox>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "controls/pm_box.h"
#include "dialogs/radio_keys.h"
#include "panel/panel_pictures.h"
#include "platform/gui/control_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/group_box.h"

namespace zp {

using platform::DialogRect;

namespace {

// Draws at twice the logical size for sharp edges: 72 x 44 device pixels shown as 36 x 22. The
// further scale of 1.8 leaves the icon a drawing area of 20 units across. A name not in the list
// falls back to cell 0, the triangle.
QPixmap WaveIconPixmap(std::string_view name) {
  static constexpr std::string_view kNames[] = {"Triangle", "SawUp", "SawDown", "Rectangle", "Random"};
  int cell = 0;
  for (int k = 0; k < 5; ++k) {
    if (kNames[k] == name) cell = k;
  }
  QPixmap pixmap(QSize(36, 22) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.scale(1.8, 1.8);
  DrawWaveIcon(p, cell, {0, 0});
  return pixmap;
}

}  // namespace

// Keeps a reference to the context, so the context must outlive the dialog. Nothing is bound yet
// when this returns; the controls exist but carry no registry records.
ParamDialog::ParamDialog(int dialogId, res::ParamMap map, ParamDialogContext& context, QWidget* owner)
    : QDialog(owner), context_(context), map_(map) {
  const DialogTemplate& t = ParameterDialogTemplate(dialogId);
  setWindowTitle(QString::fromUtf8(t.caption.data(), static_cast<qsizetype>(t.caption.size())));
  // Modal to the main window only: the Keyboard dialog stays playable while
  // a parameter dialog is open.
  setWindowModality(Qt::WindowModal);
  setFont(platform::DialogFont());
  setFixedSize(DialogRect(0, 0, t.width, t.height).size());
  Build(t);
  platform::ApplyGrayLook(this, context_.grayMode);
}

// The child widgets are deleted only after this body has run, so the pointers in attached_ are
// still valid here. After Finish the list is empty and the loop does nothing.
ParamDialog::~ParamDialog() {
  // No binding outlives its dialog, however it ended.
  for (QWidget* w : attached_) {
    while (context_.registry.mc_RemoveWRefCon(w)) {
    }
  }
}

// Creates the controls in template order, which matters for the mnemonics: a label with an
// ampersand becomes the buddy of the control that follows it.
void ParamDialog::Build(const DialogTemplate& t) {
  QLabel* pendingBuddy = nullptr;
  for (const ControlDef& c : t.controls) {
    const QString text = QString::fromUtf8(c.text.data(), static_cast<qsizetype>(c.text.size()));
    QWidget* w = nullptr;
    switch (c.kind) {
      case Ctl::Group: w = new platform::GroupBox(text, this); break;
      case Ctl::Label: w = new QLabel(text, this); break;
      case Ctl::Value: {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        w = label;
        break;
      }
      case Ctl::FramedValue: {
        auto* label = new QLabel(text, this);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setIndent(3);
        label->setFont([&] {
          QFont f(QStringLiteral("Monospace"));
          f.setStyleHint(QFont::TypeWriter);
          f.setPixelSize(12);
          return f;
        }());
        w = label;
        break;
      }
      case Ctl::HScroll:
      case Ctl::VScroll: {
        auto* bar = new platform::ScrollBar(c.kind == Ctl::HScroll ? Qt::Horizontal : Qt::Vertical, this);
        bar->setSingleStep(1);
        bar->setPageStep(3);
        bar->setFocusPolicy(Qt::StrongFocus);
        const int id = c.id;
        // The framework takes each step itself, from the position before it.
        connect(bar, &platform::ScrollBar::scrolled, this,
                [this, id](ScrollCode code, int thumb) { Scroll(id, code, thumb); });
        w = bar;
        break;
      }
      case Ctl::Radio:
      case Ctl::Check: {
        QAbstractButton* button = c.kind == Ctl::Radio ? static_cast<QAbstractButton*>(new QRadioButton(text, this))
                                                       : new QCheckBox(text, this);
        // All buttons share the dialog as parent, so Qt would treat every radio button in it as
        // one exclusive group. Exclusivity would also keep the click handler below from unchecking
        // a button that Qt has just checked.
        button->setAutoExclusive(false);
        const int id = c.id;
        connect(button, &QAbstractButton::clicked, this, [this, button, id] {
          // The check marks are the framework's: undo Qt's own toggle first.
          button->setChecked(!button->isChecked());
          Command(id);
        });
        w = button;
        break;
      }
      case Ctl::PMBox: {
        auto* box = new PMBox(text, context_.grayMode, this);
        const int id = c.id;
        connect(box, &PMBox::clicked, this, [this, id] { Command(id); });
        w = box;
        break;
      }
      case Ctl::Envelope: w = new EnvelopeBox(context_.grayMode, this); break;
      case Ctl::Icon: {
        auto* label = new QLabel(this);
        label->setPixmap(WaveIconPixmap(c.text));
        w = label;
        break;
      }
      case Ctl::Button:
      case Ctl::DefButton: {
        auto* button = new QPushButton(text, this);
        // Return presses the push button that has the focus, and the
        // default one while the focus is on any other control.
        button->setAutoDefault(true);
        button->setDefault(c.kind == Ctl::DefButton);
        const int id = c.id;
        connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
        w = button;
        break;
      }
    }
    w->setGeometry(DialogRect(c.x, c.y, c.width, c.height));
    // ShowValue and MoveControl read this property to get from a widget back to its id.
    w->setProperty("controlId", c.id);
    // Labels and group boxes between a mnemonic label and its control are passed over. The buddy
    // is used up at once, so one label never claims two controls.
    if (pendingBuddy && c.kind != Ctl::Label && c.kind != Ctl::Group) {
      pendingBuddy->setBuddy(w);
      pendingBuddy = nullptr;
    }
    if (c.kind == Ctl::Label && c.text.find('&') != std::string_view::npos) pendingBuddy = static_cast<QLabel*>(w);
  }
}

QWidget* ParamDialog::Control(int id) const { return platform::FindControl(this, id); }

QScrollBar* ParamDialog::Bar(int id) const { return qobject_cast<QScrollBar*>(Control(id)); }
EnvelopeBox* ParamDialog::Envelope() const { return qobject_cast<EnvelopeBox*>(Control(kIdEnvelope)); }

// The registry number is the index plus one, so 1 means bindings_[0] and 0 means no record. The
// pointer leads into a vector and is no longer valid once another Attach makes it grow.
ParamDialog::Binding* ParamDialog::BindingOf(const QWidget* w) {
  const std::uint32_t ref = context_.registry.mc_GetWRefCon(w);
  return ref == 0 || ref > bindings_.size() ? nullptr : &bindings_[ref - 1];
}

const ParamDialog::Binding* ParamDialog::BindingOf(const QWidget* w) const {
  return const_cast<ParamDialog*>(this)->BindingOf(w);
}

// The binding is pushed first so that the new size is its number: the first one attached gets 1,
// which BindingOf turns back into index 0.
void ParamDialog::Attach(QWidget* w, Binding b) {
  bindings_.push_back(b);
  context_.registry.mc_SetWRefCon(w, static_cast<std::uint32_t>(bindings_.size()));
  Track(w);
}

void ParamDialog::Track(QWidget* w) {
  if (std::find(attached_.begin(), attached_.end(), w) == attached_.end()) attached_.push_back(w);
}

void ParamDialog::SetRange(int barId, int min, int max) {
  if (QScrollBar* bar = Bar(barId)) bar->setRange(min, max);
}

void ParamDialog::SetKind(int barId, ValueKind kind) {
  if (QScrollBar* bar = Bar(barId)) kinds_[bar] = kind;
}

// Call SetRange and SetKind first. The maximum decides whether the value is read as unsigned,
// setValue limits it to the range, and the kind is copied into the binding here, so a later
// SetKind does not reach it.
void ParamDialog::BindScroll(int barId, int binding) {
  QScrollBar* bar = Bar(barId);
  if (!bar) return;
  // A value kind attached beforehand travels into the binding.
  const auto kind = kinds_.find(bar);
  const std::size_t offset = map_[static_cast<std::size_t>(binding)];
  int value = GetParam(Program(), offset);
  // Turns a negative reading into its unsigned byte value: -56 becomes 200. Bars with a maximum of
  // 126 or less keep the sign.
  if (bar->maximum() > 126) value &= 0xFF;  // Center Keys read unsigned
  bar->setValue(value);
  Attach(bar, {Binding::Type::Scroll, binding, offset, kind == kinds_.end() ? ValueKind::Number : kind->second, -1});
  // Has to follow Attach, because ShowValue finds the kind through the binding and shows nothing
  // without one.
  ShowValue(bar);
}

// Expects the buttons to have consecutive ids in the order of their values: with firstId 20 and
// values 1 to 3, the ids are 20, 21 and 22. The caller reads `current` out of the byte itself,
// since several choices may share one.
void ParamDialog::BindChoice(int firstId, int firstValue, int lastValue, int current, int binding) {
  Choice choice;
  choice.firstValue = firstValue;
  choice.current = current;
  choice.offset = map_[static_cast<std::size_t>(binding)];
  for (int v = firstValue; v <= lastValue; ++v) {
    auto* button = qobject_cast<QAbstractButton*>(Control(firstId + (v - firstValue)));
    if (!button) continue;
    button->setChecked(v == current);
    choice.buttons.push_back(button);
  }
  choices_.push_back(choice);
  for (QAbstractButton* button : choices_.back().buttons) {
    // The choice is already in choices_, so its index is the size less one. All buttons of the
    // group carry the same index, which is how a click on one reaches the others.
    Attach(button, {Binding::Type::Choice, binding, choices_.back().offset, ValueKind::Number,
                    static_cast<int>(choices_.size()) - 1});
  }
  if (lastValue > firstValue) ChooseByKeyboard(choices_.back().buttons);
}

// Registers a choice with a single button and then turns it into a check box whose current value
// is 0 or 1. The control must exist, because the front of its button list is taken
// unconditionally.
void ParamDialog::BindCheck(int id, int value, int binding) {
  BindChoice(id, 0, 0, 0, binding);
  Choice& c = choices_.back();
  c.checkBox = true;
  c.current = value;
  c.buttons.front()->setChecked(value == 1);
}

// The four boxes show four signs held in one byte, so they all get the offset of the first
// binding. firstId goes into each binding so that any box can name its row.
void ParamDialog::BindSignBoxes(int firstId, int firstBinding) {
  const std::size_t offset = map_[static_cast<std::size_t>(firstBinding)];
  for (int k = 0; k < 4; ++k) {
    auto* box = qobject_cast<PMBox*>(Control(firstId + k));
    if (!box) continue;
    box->SetCheck(ReadEgTimeSign(Program()[offset], k));
    Attach(box, {Binding::Type::Sign, firstBinding + k, offset, ValueKind::Number, -1, firstId});
  }
}

// Returns the value held in the choice, not the one in the program byte. A control that is not
// bound as a choice gives 0.
int ParamDialog::ReadChoice(int firstId) const {
  const Binding* b = BindingOf(Control(firstId));
  return b && b->choice >= 0 ? choices_[static_cast<std::size_t>(b->choice)].current : 0;
}

// Gathers all four signs before writing, because they share a byte. If a box or its binding is
// absent, nothing is stored; this is also why it must run before the registry records are removed.
void ParamDialog::CollectSignBoxes(int firstId) {
  std::array<int, kEgSegments> signs{};
  std::size_t offset = 0;
  for (int k = 0; k < 4; ++k) {
    auto* box = qobject_cast<PMBox*>(Control(firstId + k));
    const Binding* b = BindingOf(box);
    if (!box || !b) return;
    signs[static_cast<std::size_t>(k)] = box->GetCheck();
    offset = b->offset;
  }
  context_.model.SetParam(offset, WriteEgTimeSigns(signs));
}

// Both ends are included, and ids without a control are skipped.
void ParamDialog::SetEnabled(int firstId, int lastId, bool enabled) {
  for (int id = firstId; id <= lastId; ++id) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
  }
}

// Relies on the template giving the value text the id right after its bar: bar 30 writes to label
// 31. Without such a label, or before the bar is bound, nothing is shown. An EnvelopePoint bar
// shows a plain number.
void ParamDialog::ShowValue(QScrollBar* bar) {
  const Binding* b = BindingOf(bar);
  auto* text = qobject_cast<QLabel*>(Control(bar->property("controlId").toInt() + 1));
  if (!b || !text) return;
  const int pos = bar->value();
  switch (b->kind) {
    case ValueKind::NoteName: text->setText(QString::fromStdString(FormatNoteName(static_cast<unsigned>(pos)))); break;
    case ValueKind::MultiSound:
      text->setText(QString::fromStdString(FormatMultiSound(pos, NamesFor(bar->property("controlId").toInt()))));
      break;
    default: text->setText(QString::number(pos)); break;
  }
}

void ParamDialog::StoreValue(QScrollBar* bar) {
  if (const Binding* b = BindingOf(bar)) context_.model.SetParam(b->offset, bar->value());
}

void ParamDialog::ShowValueOf(int barId) {
  if (QScrollBar* bar = Bar(barId)) ShowValue(bar);
}

void ParamDialog::StoreValueOf(int barId) {
  if (QScrollBar* bar = Bar(barId)) StoreValue(bar);
}

// Works out the new position itself rather than taking it from the bar's own step handling.
// Returns early for a bar that is not bound, and once the dialog has finished.
void ParamDialog::Scroll(int barId, ScrollCode code, int thumbPosition) {
  QScrollBar* bar = Bar(barId);
  const Binding* b = bar ? BindingOf(bar) : nullptr;
  if (!b || b->type != Binding::Type::Scroll || finished_) return;
  const int old = bar->value();
  int pos = old;
  const auto steps = [&](int n, int dir) {
    // Moves one unit at a time and stops at the range's ends: a page down from 98 with a maximum
    // of 99 ends at 99.
    for (int i = 0; i < n; ++i) pos = std::clamp(pos + dir, bar->minimum(), bar->maximum());
  };
  switch (code) {
    case ScrollCode::LineDown: steps(1, +1); break;
    case ScrollCode::LineUp: steps(1, -1); break;
    case ScrollCode::PageDown: steps(3, +1); break;
    case ScrollCode::PageUp: steps(3, -1); break;
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition: pos = thumbPosition; break;
    default: break;
  }
  // Thumb codes refresh the bar and its text even when the position is the old one; other codes
  // only do so after a real change. setValue limits a thumb position outside the range.
  if (pos != old || code == ScrollCode::ThumbTrack || code == ScrollCode::ThumbPosition) {
    bar->setValue(pos);
    ShowValue(bar);
  }
  // Every notification stores and sends, also a step at the range's end
  // and the end of the gesture.
  StoreValue(bar);
  Transmit();
  if (b->kind == ValueKind::EnvelopePoint) {
    if (EnvelopeBox* envelope = Envelope()) envelope->Refresh();
  }
}

// The one path for button clicks, and also for accept and reject, so Escape ends up here as
// Cancel. The framework updates its own state first, then OnCommand lets the derived dialog store
// and send, and last OK or Cancel closes the dialog.
void ParamDialog::Command(int id) {
  if (finished_) return;
  if (id == kIdOk) context_.model.MarkModified();
  bool handled = false;
  if (id == kIdKeyboard) {
    if (context_.openKeyboard) context_.openKeyboard();
    handled = true;
  }
  QWidget* control = Control(id);
  if (Binding* b = control ? BindingOf(control) : nullptr) {
    if (b->type == Binding::Type::Choice) {
      Choice& c = choices_[static_cast<std::size_t>(b->choice)];
      if (c.checkBox) {
        // The click handler has already undone Qt's toggle, so isChecked still tells the state
        // before the click, and the new value is its opposite.
        c.current = c.buttons.front()->isChecked() ? 0 : 1;
        c.buttons.front()->setChecked(c.current == 1);
      } else {
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
          // The button's place in the group gives the value: with firstValue 1, the third button
          // has i = 2 and stands for 3.
          if (c.buttons[i] == control) c.current = c.firstValue + static_cast<int>(i);
          c.buttons[i]->setChecked(c.buttons[i] == control);
        }
      }
      handled = true;
    } else if (b->type == Binding::Type::Sign) {
      static_cast<PMBox*>(control)->StepUp(true);
      handled = true;
    }
  }
  OnCommand(id, handled);
  if (id == kIdOk || id == kIdCancel) {
    // Finish comes first so that the bindings are gone and finished_ is set before the model
    // restores the program and the dialog closes. Both ways end with result 1, so the result does
    // not tell OK from Cancel.
    Finish(id == kIdOk);
    if (id == kIdCancel) context_.model.CancelDialog();  // undoes every change of the dialog
    done(1);
  }
}

// Looks for the first enabled control bound to the parameter's byte whose type and values fit the
// descriptor, then moves it through the same code as a user's move. The program is copied
// beforehand so that stray changes can be put back at the end.
bool ParamDialog::MoveControl(const ParamDescriptor& d, int value) {
  if (finished_) return false;
  const ProgramData before = Program();
  QWidget* target = nullptr;
  const Binding* found = nullptr;
  for (QWidget* w : attached_) {
    const Binding* b = BindingOf(w);
    if (!b || b->offset != d.offset || !w->isEnabled()) continue;
    bool shows = false;
    switch (b->type) {
      case Binding::Type::Scroll: shows = d.mask == 0xFF; break;
      case Binding::Type::Choice: {
        // Several fields may share a byte: the choice with the field's values is the field's.
        const Choice& c = choices_[static_cast<std::size_t>(b->choice)];
        const int count = c.checkBox ? 2 : static_cast<int>(c.buttons.size());
        // A field from 0 to 3 needs a choice that starts at 0 and has four buttons; a check box
        // counts as two values.
        shows = d.form == ParamForm::Word && c.firstValue == d.min && count == d.max - d.min + 1;
        break;
      }
      case Binding::Type::Sign:
        // Each box owns one bit in either half of the byte, at its place in the row: the third box
        // has 0x11 << 2 = 0x44.
        shows = d.form == ParamForm::EgTimeSign &&
                d.mask == (0x11 << (w->property("controlId").toInt() - b->firstId));
        break;
    }
    if (shows) {
      target = w;
      found = b;
      break;
    }
  }
  if (!target) return false;
  const int id = target->property("controlId").toInt();
  // Makes Transmit do nothing while the calls below run, since both Scroll and the derived
  // dialog's OnCommand may send.
  holdSends_ = true;
  switch (found->type) {
    case Binding::Type::Scroll: Scroll(id, ScrollCode::ThumbPosition, value); break;
    case Binding::Type::Choice: {
      const Choice& c = choices_[static_cast<std::size_t>(found->choice)];
      if (c.checkBox) {
        // Command toggles a check box, so it may only be called when the value differs.
        if (c.current != value) Command(id);
      } else {
        // A value below firstValue wraps to a huge unsigned number, so the single comparison that
        // follows rejects values on both sides of the range.
        const auto place = static_cast<std::size_t>(value - c.firstValue);
        if (place < c.buttons.size()) Command(c.buttons[place]->property("controlId").toInt());
      }
      break;
    }
    case Binding::Type::Sign:
      // Sets the sign directly, as Command would step the box from its present state. OnCommand
      // then gets handled = true, just as after a click.
      static_cast<PMBox*>(target)->SetCheck(value);
      OnCommand(id, true);
      break;
  }
  holdSends_ = false;
  // A dialog stores a choice with the whole byte; what no dialog shows is put back.
  for (const ParamDescriptor& u : ProgramParameters()) {
    if (u.form == ParamForm::UnusedBits && FieldBits(Program(), u) != FieldBits(before, u)) {
      context_.model.SetBits(u.offset, u.mask, before[u.offset]);
    }
  }
  return true;
}

// Stores the choices first, then the scroll bars, then the sign rows. The records are removed
// last, because the storing steps find their offsets through them.
void ParamDialog::Finish(bool store) {
  if (store) {
    StoreChoices();
    for (QWidget* w : attached_) {
      const Binding* b = BindingOf(w);
      if (b && b->type == Binding::Type::Scroll) StoreValue(static_cast<QScrollBar*>(w));
    }
    // Four boxes name the same row, so each firstId is kept once and its byte is written once.
    std::vector<int> signRows;
    for (QWidget* w : attached_) {
      const Binding* b = BindingOf(w);
      if (b && b->type == Binding::Type::Sign &&
          std::find(signRows.begin(), signRows.end(), b->firstId) == signRows.end()) {
        signRows.push_back(b->firstId);
      }
    }
    for (int first : signRows) CollectSignBoxes(first);
  }
  for (QWidget* w : attached_) {
    while (context_.registry.mc_RemoveWRefCon(w)) {
    }
  }
  attached_.clear();
  finished_ = true;
}

}  // namespace zp
