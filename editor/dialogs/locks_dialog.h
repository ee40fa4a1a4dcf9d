#pragma once
// Edit > Locks...: which parameters Mutate, Randomize and Morph leave as
// they are, and how strongly Mutate changes a program. Every parameter a
// dialog shows is listed under its panel's title with a check box; a
// group's own box locks or frees all of it, and the quick locks do the same
// for OSC 1, OSC 2, the envelopes, everything, nothing, or everything but
// the envelopes. The dialog edits copies: OK hands them back.

#include <QDialog>

#include "program/program_variation.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace zp {

class LocksDialog : public QDialog {
  Q_OBJECT
 public:
  LocksDialog(const ParamLocks& locks, int strength, bool grayMode, QWidget* owner);

  const ParamLocks& Locks() const { return locks_; }
  int Strength() const;

  // The quick locks: the chosen entry of the list (a panel group, OSC 1,
  // OSC 2 or the envelopes) locked or freed.
  void LockChosen(bool locked);

  QTreeWidget* List() const { return list_; }
  QComboBox* QuickSet() const { return quickSet_; }
  QSpinBox* StrengthBox() const { return strength_; }

 private:
  void SetLocks(const ParamLocks& locks);
  void ShowLocks();
  void ItemChanged(QTreeWidgetItem* item);
  void RefreshCount();

  ParamLocks locks_;
  QTreeWidget* list_ = nullptr;
  QComboBox* quickSet_ = nullptr;
  QSpinBox* strength_ = nullptr;
  QLabel* count_ = nullptr;
  bool showing_ = false;  // the list is being set from the locks
};

}  // namespace zp
