#pragma once
// The framework the nine parameter dialogs share: controls built from a
// template, bound through the window reference registry to bytes of the
// working program by the dialog's parameter map; every scroll step and
// command stores at once and sends the whole program; OK keeps, Cancel
// restores the program as it was when the dialog opened. Every store and
// send goes through the program model.

#include <QDialog>
#include <functional>
#include <map>
#include <vector>

#include "app/window_ref_registry.h"
#include "controls/envelope_box.h"
#include "dialogs/dialog_template.h"
#include "platform/gui/scroll_bar.h"
#include "program/params.h"
#include "program/program_parameters.h"
#include "program/program_model.h"
#include "resources/pgpr_tables.h"

class QAbstractButton;
class QLabel;
class QScrollBar;

namespace zp {

class PMBox;

// What every parameter dialog needs from the editor.
struct ParamDialogContext {
  ProgramModel& model;                // stores, sends, OK's modified flag, Cancel's restore
  WindowRefRegistry& registry;        // the controls' binding records
  std::function<void()> openKeyboard;  // the Keyboard dialog; may be empty
  bool grayMode = false;
};

// What a scroll bar's value text shows.
enum class ValueKind { Number, NoteName, MultiSound, EnvelopePoint };

// How a scroll bar moved, as the framework distinguishes it.
using ScrollCode = platform::ScrollCode;

class ParamDialog : public QDialog, protected EnvelopeHost {
  Q_OBJECT
 public:
  ParamDialog(int dialogId, res::ParamMap map, ParamDialogContext& context, QWidget* owner);
  ~ParamDialog() override;

  QWidget* Control(int id) const;
  QScrollBar* Bar(int id) const;
  EnvelopeBox* Envelope() const;

  // What the tests and the scroll bars drive: one scroll notification.
  void Scroll(int barId, ScrollCode code, int thumbPosition = 0);
  // One command notification from control `id`.
  void Command(int id);
  // A knob's value for `d`, one of this dialog's parameters: its control
  // moves as the user's own move would move it (a scroll bar's thumb, a
  // radio button, the check box, a sign box) and the value is stored, but
  // nothing is sent, so that the caller sends once for all it moved. The
  // bits no dialog shows stay as they were. False when no enabled control
  // of the dialog shows `d`.
  bool MoveControl(const ParamDescriptor& d, int value);

 protected:
  // The working program, which the dialog reads; it changes only through Model().
  const ProgramData& Program() const { return context_.model.Working().program; }
  ProgramModel& Model() { return context_.model; }

  // Binding, in the order of the binding numbers (ids and numbers from the dialog).
  void SetRange(int barId, int min, int max);
  void SetKind(int barId, ValueKind kind);
  void BindScroll(int barId, int binding);
  void BindChoice(int firstId, int firstValue, int lastValue, int current, int binding);
  void BindCheck(int id, int value, int binding);
  void BindSignBoxes(int firstId, int firstBinding);
  int ReadChoice(int firstId) const;
  void CollectSignBoxes(int firstId);
  void SetEnabled(int firstId, int lastId, bool enabled);
  void SetNameTable(NameTable names) { names_ = names; }
  // The names a multisound selector shows.
  virtual NameTable NamesFor(int /*barId*/) const { return names_; }
  void ShowValueOf(int barId);
  void StoreValueOf(int barId);

  // The dialog's part of a command notification: rebuild its bit fields,
  // collect its sign boxes and transmit. `handled` tells whether the
  // framework took the click (a choice, a sign box or the Keyboard button).
  virtual void OnCommand(int id, bool handled) = 0;
  // On OK, before the scroll bars are stored: merge the choices into their bytes.
  virtual void StoreChoices() {}

  // EnvelopeHost
  void ShowValue(QScrollBar* bar) override;
  void StoreValue(QScrollBar* bar) override;
  void Transmit() override {
    if (!holdSends_) context_.model.Transmit();
  }

  void reject() override { Command(kIdCancel); }
  void accept() override { Command(kIdOk); }

 private:
  struct Binding {
    enum class Type { Scroll, Choice, Sign } type;
    int binding = 0;
    std::size_t offset = 0;
    ValueKind kind = ValueKind::Number;
    int choice = -1;  // index into choices_
    int firstId = 0;  // sign boxes: the row's first control
  };
  struct Choice {
    std::vector<QAbstractButton*> buttons;
    int firstValue = 0;
    int current = 0;
    bool checkBox = false;
    std::size_t offset = 0;
  };
  Binding* BindingOf(const QWidget* w);
  const Binding* BindingOf(const QWidget* w) const;
  void Attach(QWidget* w, Binding b);
  // Remembers a widget that has registry records, once.
  void Track(QWidget* w);
  void Build(const DialogTemplate& t);
  void Finish(bool store);

  ParamDialogContext& context_;
  res::ParamMap map_;
  NameTable names_ = MultiSoundNames();
  // A scroll bar's value kind, attached before it is bound; the registry
  // holds only the bindings, so a bar with a kind and no binding has none.
  std::map<const QWidget*, ValueKind> kinds_;
  std::vector<Binding> bindings_;
  std::vector<Choice> choices_;
  std::vector<QWidget*> attached_;
  bool finished_ = false;
  bool holdSends_ = false;  // while a knob moves a control
};

}  // namespace zp
