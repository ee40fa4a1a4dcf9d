/*
 * Builds a window that lists the mappable parameters by group and maps MIDI controllers to them
 * through ControllerKnobs. The mappings and the learning wait live in that object; the window
 * keeps only its rows and reads the rest back in Refresh, which runs after each action and on the
 * object's change callback. Learning starts in ToggleLearn and is called off by a second press,
 * another row, clearing, Escape or closing. The knobs object is held by reference and must outlive
 * the window, whose destructor still calls it.
 */
#include "dialogs/controllers_dialog.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "midi/controller_knobs.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"

namespace zp {

namespace {

enum Column { kParameter, kController, kChannel, kColumns };
// Holds the parameter's index on parameter rows only; its absence is how a group title is told
// apart.
constexpr int kParamRole = Qt::UserRole;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QString kNone = QStringLiteral("none");
const QString kWaiting = QStringLiteral("waiting...");
const QString kHintIdle = QStringLiteral("Select a parameter, press Learn and turn a knob of the MIDI input.");
const QString kHintWaiting =
    QStringLiteral("Waiting for a control change from the MIDI input; Escape or Learn again stops.");

}  // namespace

ControllersDialog::ControllersDialog(ControllerKnobs& knobs, std::function<QString()> inputNote, bool grayMode,
                                     QWidget* owner)
    : QDialog(nullptr), knobs_(knobs), inputNote_(std::move(inputNote)), owner_(owner) {
  setWindowTitle(QStringLiteral("Controllers"));
  setModal(false);
  // A dialog, so that the window system learns its owner as it is shown.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(platform::DialogFont());

  tree_ = new QTreeWidget(this);
  tree_->setAccessibleName(QStringLiteral("Parameters and their controllers"));
  tree_->setColumnCount(kColumns);
  tree_->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Controller"), QStringLiteral("Channel")});
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->setAllColumnsShowFocus(true);
  platform::NoScrollBarMenus(tree_);

  const auto table = ProgramParameters();
  // Indexed like the parameter table, with null where a parameter is not mappable, so an index
  // from ControllerKnobs finds its row directly.
  rows_.assign(table.size(), nullptr);
  QTreeWidgetItem* group = nullptr;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ParamDescriptor& d = table[i];
    if (!Mappable(d)) continue;
    // Compares with the latest title only, so parameters of one group have to be neighbours in the
    // table; otherwise the title would appear a second time.
    if (!group || group->text(kParameter) != Q(GroupTitle(d.group))) {
      group = new QTreeWidgetItem(tree_, {Q(GroupTitle(d.group))});
      // Leaving out the selectable flag keeps titles from being selected as if they were
      // parameters.
      group->setFlags(Qt::ItemIsEnabled);
      // Takes effect only on an item already in the tree, which the constructor call above has
      // seen to.
      group->setFirstColumnSpanned(true);
    }
    auto* row = new QTreeWidgetItem(group, {Q(d.name)});
    row->setData(kParameter, kParamRole, static_cast<qulonglong>(i));
    row->setTextAlignment(kController, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(kChannel, Qt::AlignRight | Qt::AlignVCenter);
    rows_[i] = row;
  }
  tree_->expandAll();
  const QFontMetrics metrics = tree_->fontMetrics();
  QHeaderView* header = tree_->header();
  header->setStretchLastSection(false);
  int widestName = 0;
  for (const ParamDescriptor& d : table) {
    if (Mappable(d)) widestName = std::max(widestName, metrics.horizontalAdvance(Q(d.name)));
  }
  header->resizeSection(kParameter, widestName + 56);
  header->resizeSection(kController, metrics.horizontalAdvance(QStringLiteral("Controller")) + 24);
  header->resizeSection(kChannel, metrics.horizontalAdvance(QStringLiteral("Channel")) + 24);

  hint_ = new QLabel(kHintIdle, this);
  hint_->setObjectName(QStringLiteral("hint"));
  hint_->setWordWrap(true);
  // Room for either text, so that the list keeps its height as the wait begins and ends.
  hint_->setMinimumHeight(2 * hint_->fontMetrics().lineSpacing());
  hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  learn_ = new QPushButton(QStringLiteral("&Learn"), this);
  clear_ = new QPushButton(QStringLiteral("&Clear"), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  learn_->setObjectName(QStringLiteral("learn"));
  clear_->setObjectName(QStringLiteral("clear"));
  close->setObjectName(QStringLiteral("close"));
  // A click flips the checked state by itself; Refresh then sets it from the actual wait, so the
  // button pops up again if no wait began.
  learn_->setCheckable(true);
  learn_->setAccessibleDescription(QStringLiteral("Maps the next control change from the MIDI input to the selected parameter"));
  clear_->setAccessibleDescription(QStringLiteral("Takes the selected parameter's controller away"));
  // Return learns, wherever the focus is but on another button.
  learn_->setDefault(true);
  // Bound to clicked and not toggled, because Refresh calls setChecked, which would emit toggled
  // and start or stop a wait by itself.
  connect(learn_, &QPushButton::clicked, this, [this] { ToggleLearn(); });
  connect(clear_, &QPushButton::clicked, this, &ControllersDialog::ClearSelected);
  // accept() ends in done(), which stops a wait before the window hides.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // Group titles carry no index, so a double click on one does not start or stop learning.
    if (item && item->data(kParameter, kParamRole).isValid()) ToggleLearn();
  });
  // Another row ends the wait of the one before.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
    // A group title gives no parameter, which differs from the learning one too, so moving onto a
    // title also ends the wait.
    if (knobs_.Learning() && knobs_.Learning() != SelectedParameter()) knobs_.StopLearning();
    Refresh();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(learn_);
  buttons->addWidget(clear_);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);
  resize(header->length() + 40, platform::DialogRect(0, 0, 0, 260).height());
  platform::ApplyGrayLook(this, grayMode);

  // The callback captures this window, so the destructor has to take it away again.
  knobs_.SetOnChange([this] { Refresh(); });
  // The first parameter, so that the keys work at once.
  for (QTreeWidgetItem* row : rows_) {
    if (row) {
      // This fires currentItemChanged and with it Refresh, so the hint and both buttons must exist
      // by now.
      tree_->setCurrentItem(row);
      break;
    }
  }
  Refresh();
}

ControllersDialog::~ControllersDialog() {
  // Removed before the wait is stopped, so that nothing StopLearning sets off can call Refresh on
  // a window being destroyed.
  knobs_.SetOnChange({});
  knobs_.StopLearning();
}

void ControllersDialog::Open() {
  // Done even when the window is already in front, since the input note may have changed without
  // any activation.
  Refresh();
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  // Placed on the first opening only; later ones do not move the window again.
  if (!placed_) {
    PlaceBesideOwner();
    placed_ = true;
  }
  platform::ShowOwned(this, owner_);
  tree_->setFocus();
  // Learn is the default again: a button that had the focus as the window
  // closed would otherwise be given it back with the window.
  learn_->setDefault(true);
}

void ControllersDialog::PlaceBesideOwner() {
  // Right of the main window, where it hides none of the panels, as far as
  // the screen has room.
  platform::PlaceClearOfOwner(this, size(), owner_, {platform::Side::Right}, 0);
}

// Goes by the tree's current item, not its selection, and gives nothing when there is none or it
// is a group title.
std::optional<std::size_t> ControllersDialog::SelectedParameter() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return std::nullopt;
  const QVariant param = item->data(kParameter, kParamRole);
  if (!param.isValid()) return std::nullopt;
  return static_cast<std::size_t>(param.toULongLong());
}

void ControllersDialog::SelectParameter(std::size_t param) {
  // Indexes past the table and parameters without a row are ignored. Moving to another row ends a
  // wait, through the currentItemChanged handler.
  if (param < rows_.size() && rows_[param]) tree_->setCurrentItem(rows_[param]);
}

void ControllersDialog::ToggleLearn() {
  const auto param = SelectedParameter();
  // A wait is ended whatever is selected; a new one needs a parameter.
  if (knobs_.Learning()) knobs_.StopLearning();
  else if (param) knobs_.Learn(*param);
  Refresh();
}

void ControllersDialog::ClearSelected() {
  if (const auto param = SelectedParameter()) {
    // Stopped first, so that a control change arriving later does not map the parameter just
    // cleared.
    knobs_.StopLearning();
    knobs_.Clear(*param);
  }
  Refresh();
}

// Brings rows, buttons and hint into line with the knobs object without changing any mapping, so
// it may be called at any time once the widgets exist.
void ControllersDialog::Refresh() {
  const ControllerMap& map = knobs_.Map();
  const auto learning = knobs_.Learning();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    QTreeWidgetItem* row = rows_[i];
    if (!row) continue;
    const auto address = map.AddressOf(i);
    QString controller = kNone, channel;
    // An empty optional equals no index, so without a wait this is false for each row. The waiting
    // text hides an existing mapping, and the channel stays blank meanwhile.
    if (learning == i) {
      controller = kWaiting;
    } else if (address) {
      controller = QString::number(address->controller);
      // Channels are stored from 0 and shown from 1: a stored 9 reads as 10.
      channel = QString::number(address->channel + 1);
    }
    if (row->text(kController) != controller) row->setText(kController, controller);
    if (row->text(kChannel) != channel) row->setText(kChannel, channel);
  }
  const auto selected = SelectedParameter();
  learn_->setEnabled(selected.has_value());
  learn_->setChecked(learning.has_value());
  // The first test guards the dereference; a parameter without a controller leaves the button
  // disabled.
  clear_->setEnabled(selected && map.AddressOf(*selected));
  const QString note = inputNote_ ? inputNote_() : QString();
  // With no input to learn from, a wait would wait for ever: the note says so first.
  hint_->setText(!note.isEmpty() ? note : learning ? kHintWaiting : kHintIdle);
  // The waiting row in sight.
  if (learning && rows_[*learning]) tree_->scrollToItem(rows_[*learning]);
}

void ControllersDialog::reject() {
  // Escape ends a wait first; pressed again, it closes the window.
  if (knobs_.Learning()) {
    knobs_.StopLearning();
    Refresh();
    return;
  }
  QDialog::reject();
}

void ControllersDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes on losing activation as well, hence the second test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
}

void ControllersDialog::closeEvent(QCloseEvent* event) {
  // Only Escape ends a wait and stays: QDialog closes through reject().
  knobs_.StopLearning();
  QDialog::closeEvent(event);
}

void ControllersDialog::done(int result) {
  // Both accept() and a reject() that goes through to QDialog arrive here, so no wait outlasts the
  // window's closing by either way.
  knobs_.StopLearning();
  QDialog::done(result);
}

}  // namespace zp
