/*
 * Shows the lockable parameters as a two-level tree of check boxes and edits a copy of the locks
 * it was given. A tick on a parameter goes through ItemChanged into locks_; the quick buttons work
 * the other way, handing a new set of locks to SetLocks, from which ShowLocks sets the boxes.
 * While it does so, showing_ keeps the change signals from writing back into locks_. Cancel does
 * not roll locks_ back, so Locks() and Strength() are meant to be read only after OK.
 */
#include "dialogs/locks_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "dialogs/ok_cancel_buttons.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"

namespace zp {

namespace {

// Passes the length along, since a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr int kIndexRole = Qt::UserRole;  // a parameter's row: its place in ProgramParameters()
// The quick list's entries: a panel group by its number, a set after them.
constexpr int kSetBase = 100;

}  // namespace

// The steps depend on their order: the tree is filled first, then its signal connected, then the
// boxes set from locks_, and last the groups opened by the state those boxes give them.
LocksDialog::LocksDialog(const ParamLocks& locks, int strength, bool grayMode, QWidget* owner)
    : QDialog(owner), locks_(locks) {
  setWindowTitle(QStringLiteral("Locks"));
  setFont(platform::DialogFont());

  auto* listLabel = new QLabel(QStringLiteral("&Locked parameters (Mutate, Randomize and Morph leave them as they are):"), this);
  list_ = new QTreeWidget(this);
  platform::NoScrollBarMenus(list_);
  list_->setObjectName(QStringLiteral("locks"));
  list_->setAccessibleName(QStringLiteral("Locked parameters"));
  list_->setHeaderHidden(true);
  list_->setColumnCount(1);
  list_->setUniformRowHeights(true);
  listLabel->setBuddy(list_);
  const auto table = ProgramParameters();
  std::array<QTreeWidgetItem*, kParamGroupCount> groups{};
  for (int g = 0; g < kParamGroupCount; ++g) {
    auto* item = new QTreeWidgetItem(list_, QStringList{Q(GroupTitle(static_cast<ParamGroup>(g)))});
    // With auto tristate Qt derives a group's box from its children (checked, unchecked or partly)
    // and passes a click on it down to them, so no code here sets a group's box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    groups[static_cast<std::size_t>(g)] = item;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ParamDescriptor& d = table[i];
    if (!Lockable(d)) continue;  // bits no dialog shows are never changed anyway
    auto* item = new QTreeWidgetItem(groups[static_cast<std::size_t>(d.group)], QStringList{Q(d.name)});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    // The row number counts the whole table, skipped rows included: if row 1 is not lockable, the
    // items carry 0, 2, 3 and so on. A child's place in the tree therefore cannot stand in for it.
    item->setData(0, kIndexRole, static_cast<int>(i));
    item->setCheckState(0, Qt::Unchecked);
  }
  // Connected only after the items are made: the Unchecked set above would otherwise reach
  // ItemChanged, free parameters in locks_ and write to count_, which does not exist yet.
  connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { ItemChanged(item); });

  auto* setLabel = new QLabel(QStringLiteral("&Group:"), this);
  quickSet_ = new QComboBox(this);
  quickSet_->setObjectName(QStringLiteral("quickSet"));
  setLabel->setBuddy(quickSet_);
  // Each entry carries its number as item data, so LockChosen does not depend on the order of the
  // list. Groups carry 0 upwards and sets kSetBase upwards (set 1 is 101), which holds apart as
  // long as there are no more than kSetBase groups.
  for (int g = 0; g < kParamGroupCount; ++g) quickSet_->addItem(Q(GroupTitle(static_cast<ParamGroup>(g))), g);
  for (int s = 0; s < kParamSetCount; ++s) quickSet_->addItem(Q(SetTitle(static_cast<ParamSet>(s))), kSetBase + s);
  auto* lock = new QPushButton(QStringLiteral("Lo&ck"), this);
  lock->setObjectName(QStringLiteral("lockChosen"));
  connect(lock, &QPushButton::clicked, this, [this] { LockChosen(true); });
  auto* free = new QPushButton(QStringLiteral("&Free"), this);
  free->setObjectName(QStringLiteral("freeChosen"));
  connect(free, &QPushButton::clicked, this, [this] { LockChosen(false); });

  auto* all = new QPushButton(QStringLiteral("Lock &All"), this);
  all->setObjectName(QStringLiteral("lockAll"));
  connect(all, &QPushButton::clicked, this, [this] {
    ParamLocks l;
    l.SetAll(true);
    SetLocks(l);
  });
  auto* none = new QPushButton(QStringLiteral("Lock &Nothing"), this);
  none->setObjectName(QStringLiteral("lockNothing"));
  connect(none, &QPushButton::clicked, this, [this] { SetLocks(ParamLocks()); });
  auto* allButEnvelopes = new QPushButton(QStringLiteral("All &but the Envelopes"), this);
  allButEnvelopes->setObjectName(QStringLiteral("allButEnvelopes"));
  connect(allButEnvelopes, &QPushButton::clicked, this, [this] { SetLocks(ParamLocks::AllBut(ParamSet::Envelopes)); });

  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("count"));

  auto* strengthLabel = new QLabel(QStringLiteral("Mutate &strength:"), this);
  strength_ = new QSpinBox(this);
  strength_->setObjectName(QStringLiteral("strength"));
  strength_->setRange(kMutateStrengthMin, kMutateStrengthMax);
  strength_->setValue(std::clamp(strength, kMutateStrengthMin, kMutateStrengthMax));
  strengthLabel->setBuddy(strength_);
  auto* strengthHint = new QLabel(QStringLiteral("(1 changes a parameter or two a little, 10 many and more)"), this);

  // C is Lo&ck's: Cancel goes by Escape.
  QDialogButtonBox* buttons = OkCancelButtons(this, QStringLiteral("Cancel"));

  auto* quick = new QHBoxLayout;
  quick->addWidget(setLabel);
  quick->addWidget(quickSet_, 1);
  quick->addWidget(lock);
  quick->addWidget(free);
  auto* quickAll = new QHBoxLayout;
  quickAll->addWidget(all);
  quickAll->addWidget(none);
  quickAll->addWidget(allButEnvelopes);
  quickAll->addStretch(1);
  auto* strengthRow = new QHBoxLayout;
  strengthRow->addWidget(strengthLabel);
  strengthRow->addWidget(strength_);
  strengthRow->addWidget(strengthHint, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listLabel);
  layout->addWidget(list_, 1);
  layout->addWidget(count_);
  layout->addLayout(quick);
  layout->addLayout(quickAll);
  layout->addLayout(strengthRow);
  layout->addWidget(buttons);

  // Needs both list_ and count_, and has to run before the loop below reads the groups' states.
  ShowLocks();
  // Groups with some parameters locked and some free open at once, so the
  // locks that start from the defaults (the OSC mode) are seen.
  for (QTreeWidgetItem* group : groups) group->setExpanded(group->checkState(0) == Qt::PartiallyChecked);
  list_->setCurrentItem(groups.front());

  resize(platform::DialogRect(0, 0, 250, 260).size());
  platform::ApplyGrayLook(this, grayMode);
  platform::PlaceAtTemplatePosition(this, owner, 20, 10);
}

int LocksDialog::Strength() const { return strength_->value(); }

// Changes a copy and passes it to SetLocks, so the boxes and the count follow. An entry of 101
// means set 101 - 100 = 1; an entry of 3 is below kSetBase and means group 3.
void LocksDialog::LockChosen(bool locked) {
  const int entry = quickSet_->currentData().toInt();
  ParamLocks l = locks_;
  if (entry >= kSetBase) l.SetSet(static_cast<ParamSet>(entry - kSetBase), locked);
  else l.SetGroup(static_cast<ParamGroup>(entry), locked);
  SetLocks(l);
}

void LocksDialog::SetLocks(const ParamLocks& locks) {
  locks_ = locks;
  ShowLocks();
}

// Goes from locks_ to the boxes, never back. The group boxes are left out because they follow from
// their children.
void LocksDialog::ShowLocks() {
  showing_ = true;
  for (int g = 0; g < list_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = list_->topLevelItem(g);
    for (int c = 0; c < group->childCount(); ++c) {
      QTreeWidgetItem* item = group->child(c);
      const auto index = static_cast<std::size_t>(item->data(0, kIndexRole).toInt());
      item->setCheckState(0, locks_.IsLocked(index) ? Qt::Checked : Qt::Unchecked);
    }
  }
  // Lowered before the count is refreshed, once for the whole pass instead of once for each box
  // that changed.
  showing_ = false;
  RefreshCount();
}

void LocksDialog::ItemChanged(QTreeWidgetItem* item) {
  // A group's box sets each of its parameters, which report here one by one.
  if (showing_ || !item->parent()) return;
  // Only a full check locks; the item's stored row number says which parameter is meant.
  locks_.SetLocked(static_cast<std::size_t>(item->data(0, kIndexRole).toInt()), item->checkState(0) == Qt::Checked);
  RefreshCount();
}

// The total is counted from the table by the same Lockable test that chose the tree's rows, while
// the locked number comes from locks_, not from the boxes.
void LocksDialog::RefreshCount() {
  std::size_t lockable = 0;
  for (const ParamDescriptor& d : ProgramParameters()) lockable += Lockable(d) ? 1 : 0;
  count_->setText(QStringLiteral("%1 of %2 parameters locked").arg(locks_.LockedCount()).arg(lockable));
}

}  // namespace zp
