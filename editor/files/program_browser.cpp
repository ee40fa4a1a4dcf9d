#include "files/program_browser.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>

#include "app/ui_services.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"

namespace zp {

namespace {

enum Column { kName, kDump, kProgram, kColumns };
constexpr std::array<const char*, kColumns> kHeadings{"Name", "Dump", "Program"};

}  // namespace

// The folder's entries in listing order, and the rows the filter lets
// through. Entries only ever come in at the end while a folder is read, so
// rows are appended and the selection stays where it is.
class FolderListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const Item& item = ItemOf(index.row());
    switch (role) {
      case Qt::DisplayRole:
        switch (index.column()) {
          case kName: return item.name;
          case kDump: return item.dump;
          case kProgram: return item.program;
          default: return {};
        }
      case Qt::ToolTipRole: return item.tip;
      case Qt::TextAlignmentRole:
        return index.column() == kDump ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
      default: return {};
    }
  }

  // A file without a program is shown greyed and cannot be selected.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return Qt::NoItemFlags;
    return ItemOf(index.row()).entry.HasProgram() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
    return QString::fromLatin1(kHeadings[static_cast<std::size_t>(section)]);
  }

  void Clear() {
    beginResetModel();
    items_.clear();
    rows_.clear();
    programs_ = 0;
    endResetModel();
  }

  void Append(std::vector<FolderEntry> entries) {
    std::vector<std::size_t> shown;
    for (FolderEntry& entry : entries) {
      items_.push_back(MakeItem(std::move(entry)));
      if (items_.back().entry.HasProgram()) ++programs_;
      if (Passes(items_.back())) shown.push_back(items_.size() - 1);
    }
    if (shown.empty()) return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(shown.size()) - 1);
    rows_.insert(rows_.end(), shown.begin(), shown.end());
    endInsertRows();
  }

  void SetFilter(const QString& filter) {
    beginResetModel();
    filter_ = filter.trimmed();
    rows_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (Passes(items_[i])) rows_.push_back(i);
    }
    endResetModel();
  }
  bool Filtered() const { return !filter_.isEmpty(); }

  const FolderEntry& EntryAt(int row) const { return ItemOf(row).entry; }
  // The entry a row shows, counted in listing order; -1 for no row.
  int EntryOfRow(int row) const {
    return row >= 0 && row < rowCount({}) ? static_cast<int>(rows_[static_cast<std::size_t>(row)]) : -1;
  }
  int RowOfEntry(int entry) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      if (static_cast<int>(rows_[r]) == entry) return static_cast<int>(r);
    }
    return -1;
  }
  // The first row of a file's programs, or -1.
  int RowOfPath(const std::string& path) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      const FolderEntry& e = items_[rows_[r]].entry;
      if (e.HasProgram() && e.path == path) return static_cast<int>(r);
    }
    return -1;
  }
  int FirstProgramRow() const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      if (items_[rows_[r]].entry.HasProgram()) return static_cast<int>(r);
    }
    return -1;
  }
  int LastProgramRow() const {
    for (std::size_t r = rows_.size(); r-- > 0;) {
      if (items_[rows_[r]].entry.HasProgram()) return static_cast<int>(r);
    }
    return -1;
  }
  std::size_t Programs() const { return programs_; }
  // Rows of programs the filter lets through.
  std::size_t ShownPrograms() const {
    std::size_t n = 0;
    for (std::size_t i : rows_) n += items_[i].entry.HasProgram() ? 1 : 0;
    return n;
  }

 private:
  struct Item {
    FolderEntry entry;
    QString name, dump, program, tip;
    QString key;  // what the filter looks in, folded
  };

  static Item MakeItem(FolderEntry entry) {
    Item item;
    item.name = QString::fromStdString(entry.fileName);
    if (entry.HasProgram()) {
      if (entry.dumps > 1) item.dump = QStringLiteral("%1 of %2").arg(entry.dump + 1).arg(entry.dumps);
      item.program = QString::fromStdString(entry.summary);
      item.tip = QString::fromStdString(entry.path);
      // A dump as the editor sends it does not carry the last byte.
      if (entry.found.variant == DumpVariant::Transmitted) {
        item.tip += QStringLiteral("\nA sent dump: the Keyboard Tracking Modes of OSC 2's VDF and VDA "
                                   "are the default program's");
      }
    } else {
      item.program = QString::fromStdString(entry.summary);
      item.tip = QString::fromStdString(entry.path) + QStringLiteral(": ") + item.program;
    }
    item.key = (item.name + QLatin1Char('\n') + item.program).toCaseFolded();
    item.entry = std::move(entry);
    return item;
  }

  bool Passes(const Item& item) const { return filter_.isEmpty() || item.key.contains(filter_.toCaseFolded()); }
  const Item& ItemOf(int row) const { return items_[rows_[static_cast<std::size_t>(row)]]; }

  std::vector<Item> items_;
  std::vector<std::size_t> rows_;  // items shown, in order
  std::size_t programs_ = 0;
  QString filter_;
};

namespace {

// The list's own type-ahead search would jump about and play what it lands
// on; typed text goes to the filter field instead.
bool IsTyping(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  return !text.isEmpty() && text.front().isPrint() && key.key() != Qt::Key_Space;
}

// Keys of the filter field that move the list's selection.
bool MovesTheList(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

}  // namespace

ProgramBrowser::ProgramBrowser(Handlers handlers, FileDialogs& files, bool grayMode, std::optional<QRect> frame,
                               QWidget* owner)
    : QDialog(nullptr),
      handlers_(std::move(handlers)),
      files_(files),
      grayMode_(grayMode),
      owner_(owner),
      frame_(frame) {
  setWindowTitle(QStringLiteral("Browse Programs"));
  setModal(false);
  // A window of its own, not a dialog: the window manager keeps a dialog
  // (even one without an owner, which Qt makes transient for the whole
  // program) above the main window, which the user could then never bring
  // up over the browser.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(platform::DialogFont());

  auto* folderLabel = new QLabel(QStringLiteral("Folder:"), this);
  folderField_ = new QLineEdit(this);
  folderField_->setReadOnly(true);
  folderField_->setObjectName(QStringLiteral("folder"));
  folderField_->setFocusPolicy(Qt::ClickFocus);
  auto* chooseFolder = new QPushButton(QStringLiteral("&Folder..."), this);
  chooseFolder->setObjectName(QStringLiteral("chooseFolder"));
  connect(chooseFolder, &QPushButton::clicked, this, &ProgramBrowser::ChooseFolder);

  auto* filterLabel = new QLabel(QStringLiteral("F&ilter:"), this);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("filter"));
  filter_->setClearButtonEnabled(true);
  filter_->setAccessibleName(QStringLiteral("Filter"));
  filterLabel->setBuddy(filter_);
  filter_->installEventFilter(this);
  connect(filter_, &QLineEdit::textChanged, this, &ProgramBrowser::FilterChanged);

  model_ = new FolderListModel(this);
  list_ = new QTableView(this);
  platform::NoScrollBarMenus(list_);
  list_->setObjectName(QStringLiteral("programs"));
  list_->setModel(model_);
  list_->setAccessibleName(QStringLiteral("Programs"));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->setTabKeyNavigation(false);
  list_->verticalHeader()->hide();
  // Rows of one height, so thousands of them cost nothing to lay out.
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  QHeaderView* header = list_->horizontalHeader();
  header->setStretchLastSection(true);
  header->setSectionsClickable(false);
  const QFontMetrics metrics = list_->fontMetrics();
  header->resizeSection(kName, metrics.horizontalAdvance(QLatin1Char('M')) * 14);
  header->resizeSection(kDump, metrics.horizontalAdvance(QStringLiteral("00 of 00")) + 16);
  list_->installEventFilter(this);
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { CurrentRowChanged(current.isValid() ? current.row() : -1); });
  // A click on the selected row that is not playing (the first one, say) plays it.
  connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { Play(index.row()); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OpenSelected(); });

  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("count"));
  // A long line ("..., reading...; playing ...") wraps rather than making
  // the window too wide for the room beside the main window.
  count_->setWordWrap(true);
  open_ = new QPushButton(QStringLiteral("&Open"), this);
  open_->setObjectName(QStringLiteral("open"));
  open_->setDefault(true);
  connect(open_, &QPushButton::clicked, this, &ProgramBrowser::OpenSelected);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("close"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderLabel);
  folderRow->addWidget(folderField_, 1);
  folderRow->addWidget(chooseFolder);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(count_, 1);
  buttons->addWidget(open_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(folderRow);
  layout->addLayout(filterRow);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  setTabOrder(list_, filter_);
  setTabOrder(filter_, open_);
  setTabOrder(open_, close);
  setTabOrder(close, chooseFolder);
  resize(platform::DialogRect(0, 0, 300, 210).size());
  platform::ApplyGrayLook(this, grayMode_);
  RefreshCount();
}

ProgramBrowser::~ProgramBrowser() {
  // The worker calls back into this window until it is stopped.
  scan_.reset();
}

void ProgramBrowser::Open(const QString& folder, const std::string& documentPath) {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  firstPath_ = documentPath;
  SetFolder(folder);
  if (!placed_) {
    placed_ = true;
    const QScreen* screen = owner_ ? owner_->screen() : nullptr;
    if (frame_ && screen && screen->availableGeometry().intersects(QRect(frame_->topLeft(), frame_->size()))) {
      resize(frame_->size().boundedTo(screen->availableGeometry().size()));
      move(frame_->topLeft());  // a top level's move() places its frame's corner
    } else if (!PlaceBeside()) {
      platform::PlaceAtTemplatePosition(this, owner_, 20, 20);
    }
  }
  list_->setFocus();
  show();
}

bool ProgramBrowser::PlaceBeside() {
  // Beside the main window rather than over it, so that its panels show
  // what is played.
  if (!owner_ || !owner_->screen()) return false;
  platform::PlaceWhereThereIsRoom(this, size(), owner_, 8);
  return true;
}

void ProgramBrowser::SetFolder(const QString& folder) {
  scan_.reset();
  if (folder != folder_) {
    // Another folder's names: a filter typed for the old ones would only
    // hide them, and what was played from there is no row of this one, so
    // the document's program comes back rather than a name the window no
    // longer lists.
    if (!filter_->text().isEmpty()) {
      const QSignalBlocker blocker(filter_);
      filter_->clear();
      model_->SetFilter({});
    }
    if (!playingName_.isEmpty() && handlers_.endAudition) handlers_.endAudition();
    AuditionEnded();
  }
  folder_ = folder;
  folderField_->setText(folder);
  playing_ = -1;
  complete_ = false;
  quiet_ = true;
  model_->Clear();
  quiet_ = false;
  // The worker asks for the batch to be taken from this thread's event loop.
  scan_ = std::make_unique<FolderScan>(
      folder.toStdString(), [this] { QMetaObject::invokeMethod(this, [this] { TakeArrivals(); }, Qt::QueuedConnection); });
  RefreshCount();
}

void ProgramBrowser::ChooseFolder() {
  const std::optional<QString> folder = files_.ChooseFolder(this, folder_, grayMode_);
  if (!folder) return;
  SetFolder(*folder);
  if (handlers_.folderChosen) handlers_.folderChosen(*folder);
}

void ProgramBrowser::TakeArrivals() {
  if (!scan_ || complete_) return;
  // Done before the take: then the take has the last of it.
  const bool done = scan_->Done();
  std::vector<FolderEntry> arrivals = scan_->Take();
  if (!arrivals.empty()) {
    model_->Append(std::move(arrivals));
    // The first program is the row to start from, and the document's own
    // file once it is listed, unless the user moved; neither plays until
    // the user moves.
    if (!list_->currentIndex().isValid() || chosenByWindow_) {
      int row = firstPath_.empty() ? -1 : model_->RowOfPath(firstPath_);
      if (row < 0 && !list_->currentIndex().isValid()) row = model_->FirstProgramRow();
      if (row >= 0 && row != list_->currentIndex().row()) SelectQuietly(row);
    }
  }
  complete_ = done;
  RefreshCount();
}

const FolderEntry* ProgramBrowser::Selected() const {
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid()) return nullptr;
  const FolderEntry& entry = model_->EntryAt(current.row());
  return entry.HasProgram() ? &entry : nullptr;
}

std::size_t ProgramBrowser::ProgramCount() const { return model_->Programs(); }

int ProgramBrowser::ShownRows() const { return model_->rowCount({}); }

void ProgramBrowser::CurrentRowChanged(int row) {
  if (quiet_) return;
  chosenByWindow_ = false;
  Play(row);
  open_->setEnabled(Selected() != nullptr);
}

void ProgramBrowser::Play(int row) {
  const int entry = model_->EntryOfRow(row);
  if (entry < 0 || entry == playing_) return;
  const FolderEntry& e = model_->EntryAt(row);
  if (!e.HasProgram()) return;
  if (handlers_.audition && handlers_.audition(e.found.program)) {
    playing_ = entry;
    playingName_ = QString::fromStdString(e.fileName);
    if (e.dumps > 1) playingName_ += QStringLiteral(" (%1 of %2)").arg(e.dump + 1).arg(e.dumps);
  }
  RefreshCount();
}

void ProgramBrowser::PlayCurrent() {
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid()) return;
  chosenByWindow_ = false;
  Play(current.row());
}

void ProgramBrowser::SelectQuietly(int row) {
  quiet_ = true;
  if (row < 0) {
    list_->selectionModel()->clearCurrentIndex();
    list_->clearSelection();
  } else {
    const QModelIndex index = model_->index(row, 0);
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
  }
  quiet_ = false;
  chosenByWindow_ = row >= 0;
  open_->setEnabled(Selected() != nullptr);
}

void ProgramBrowser::FilterChanged(const QString& text) {
  const int entry = model_->EntryOfRow(list_->currentIndex().isValid() ? list_->currentIndex().row() : -1);
  quiet_ = true;
  model_->SetFilter(text);
  quiet_ = false;
  // The selected program stays selected while the filter lets it through.
  int row = model_->RowOfEntry(entry);
  if (row < 0) row = model_->FirstProgramRow();
  SelectQuietly(row);
  RefreshCount();
}

void ProgramBrowser::RefreshCount() {
  const std::size_t all = model_->Programs();
  const auto programs = [](std::size_t n) {
    return n == 1 ? QStringLiteral("1 program") : QStringLiteral("%1 programs").arg(n);
  };
  QString text = model_->Filtered() ? QStringLiteral("%1 of %2").arg(model_->ShownPrograms()).arg(programs(all))
                                    : programs(all);
  if (Reading()) text += QStringLiteral(", reading...");
  // What the module sounds, also when the filter hides its row.
  if (!playingName_.isEmpty()) text += QStringLiteral("; playing ") + playingName_;
  count_->setText(text);
  open_->setEnabled(Selected() != nullptr);
}

void ProgramBrowser::OpenSelected() {
  const FolderEntry* entry = Selected();
  if (!entry || !handlers_.open) return;
  // Copies: opening may read the folder again.
  const std::string path = entry->path;
  const std::size_t dump = entry->dump;
  handlers_.open(path, dump);
  // The question about unsaved changes, and the box of a file refused,
  // belong to the main window, which the window manager makes active as
  // they close: the keys go back to the browser, where the user was.
  if (isVisible()) activateWindow();
}

void ProgramBrowser::AuditionEnded() {
  if (playing_ < 0 && playingName_.isEmpty()) return;
  playing_ = -1;
  playingName_.clear();
  RefreshCount();
}

void ProgramBrowser::done(int result) {
  if (handlers_.endAudition) handlers_.endAudition();
  AuditionEnded();
  if (handlers_.closedAt) {
    frame_ = QRect(platform::RestoredFrameTopLeft(this), size());
    handlers_.closedAt(*frame_);
  }
  QDialog::done(result);
}

bool ProgramBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Home and End go to the first and the last program, as in a list,
    // not to the first and last column of the row.
    if (watched == list_ && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
        key->modifiers() == Qt::NoModifier) {
      const int row = key->key() == Qt::Key_Home ? model_->FirstProgramRow() : model_->LastProgramRow();
      if (row >= 0) list_->setCurrentIndex(model_->index(row, 0));
      PlayCurrent();
      return true;
    }
    // The row the window selected (the first, or the one the filter left)
    // is not heard until the user moves; a move key that finds no row to
    // move to, as at the top or in a list of one row, plays it, so that
    // every program can be heard from the keyboard.
    if (watched == list_ && MovesTheList(key->key()) && !movingList_) {
      movingList_ = true;
      QApplication::sendEvent(list_, key);
      movingList_ = false;
      PlayCurrent();
      return true;
    }
    if (watched == list_ && IsTyping(*key)) {
      filter_->setFocus(Qt::ShortcutFocusReason);
      QApplication::sendEvent(filter_, key);
      return true;
    }
    if (watched == filter_ && MovesTheList(key->key()) && !(key->modifiers() & Qt::AltModifier)) {
      QApplication::sendEvent(list_, key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zp
