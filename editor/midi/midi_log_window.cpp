#include "midi/midi_log_window.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/ui_services.h"
#include "midi/midi_output.h"
#include "platform/atomic_file.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/message_box.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"
#include "resources/strings.h"

namespace zp {

namespace {

// How often what arrived is turned into entries: often enough to follow a
// drag, seldom enough that a burst is one batch.
constexpr int kArrivalsMs = 100;

enum Column { kTime, kPort, kChannel, kBytes, kMeaning, kColumns };
constexpr std::array<const char*, kColumns> kHeadings{"Time", "Port", "Channel", "Bytes", "Meaning"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The log's entries as the table shows them; every change to the entries
// goes through here, so the view hears of it.
class EntriesModel : public QAbstractTableModel {
 public:
  EntriesModel(MidiLog& log, QObject* parent) : QAbstractTableModel(parent), log_(log) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(log_.Entries().size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const MidiLogEntry& e = log_.Entries()[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        switch (index.column()) {
          case kTime: return Q(e.time);
          case kPort: return Q(e.port);
          case kChannel: return Q(e.channel);
          case kBytes: return Q(e.bytes);
          case kMeaning: return Q(e.meaning);
          default: return {};
        }
      // A dump's meaning can be longer than the column.
      case Qt::ToolTipRole: return index.column() == kMeaning ? Q(e.meaning) : QVariant();
      case Qt::TextAlignmentRole:
        return index.column() == kChannel ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
      default: return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
    return QString::fromLatin1(kHeadings[static_cast<std::size_t>(section)]);
  }

  void Append(std::vector<SentMessage> arrivals) {
    if (arrivals.empty()) return;
    const std::size_t capacity = log_.Capacity();
    if (arrivals.size() > capacity) {
      arrivals.erase(arrivals.begin(), arrivals.end() - static_cast<std::ptrdiff_t>(capacity));
    }
    // The oldest make room first, then the new ones come in at the end.
    const std::size_t size = log_.Entries().size();
    const std::size_t over = size + arrivals.size() > capacity ? size + arrivals.size() - capacity : 0;
    if (over > 0) {
      beginRemoveRows({}, 0, static_cast<int>(over) - 1);
      log_.DropOldest(over);
      endRemoveRows();
    }
    const int first = static_cast<int>(log_.Entries().size());
    beginInsertRows({}, first, first + static_cast<int>(arrivals.size()) - 1);
    for (const SentMessage& m : arrivals) log_.Add(m);
    endInsertRows();
  }

  void Clear() {
    beginResetModel();
    log_.Clear();
    endResetModel();
  }

 private:
  MidiLog& log_;
};

}  // namespace

MidiLogWindow::MidiLogWindow(MidiOutput& out, MidiLogQueue& queue, FileDialogs& files,
                             platform::MessageBoxes& boxes, bool grayMode, QWidget* owner)
    : QDialog(nullptr), out_(out), queue_(queue), files_(files), boxes_(boxes), grayMode_(grayMode), owner_(owner) {
  setWindowTitle(QStringLiteral("MIDI Log"));
  setModal(false);
  // A dialog, so that the window system learns its owner as it is shown.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(platform::DialogFont());

  auto* model = new EntriesModel(log_, this);
  model_ = model;
  table_ = new QTableView(this);
  table_->setModel(model);
  table_->setAccessibleName(QStringLiteral("Messages sent"));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
  table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  table_->verticalHeader()->hide();
  // Like every scroll bar of ours: no menu of Qt's own.
  platform::NoScrollBarMenus(table_);
  // Rows of one height, so ten thousand of them cost nothing to lay out.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  QHeaderView* header = table_->horizontalHeader();
  header->setStretchLastSection(true);
  const QFontMetrics metrics = table_->fontMetrics();
  header->resizeSection(kTime, metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + 16);
  header->resizeSection(kPort, metrics.horizontalAdvance(QLatin1Char('M')) * 20);
  header->resizeSection(kChannel, metrics.horizontalAdvance(QStringLiteral("Channel")) + 16);
  header->resizeSection(kBytes, metrics.horizontalAdvance(QStringLiteral("F0 42 30 34 40 ... F7 (138 bytes)")) + 16);

  auto* clear = new QPushButton(QStringLiteral("&Clear"), this);
  auto* save = new QPushButton(QStringLiteral("&Save as Text..."), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  clear->setObjectName(QStringLiteral("clear"));
  save->setObjectName(QStringLiteral("saveAsText"));
  close->setObjectName(QStringLiteral("close"));
  // Return in the list closes the window; it never empties the log, as Clear,
  // the first button, would as Qt's default.
  close->setDefault(true);
  connect(clear, &QPushButton::clicked, this, &MidiLogWindow::Clear);
  connect(save, &QPushButton::clicked, this, &MidiLogWindow::SaveAsText);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addWidget(save);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(buttons);
  resize(platform::DialogRect(0, 0, 430, 160).size());
  platform::ApplyGrayLook(this, grayMode_);

  arrivals_.setInterval(kArrivalsMs);
  connect(&arrivals_, &QTimer::timeout, this, &MidiLogWindow::TakeArrivals);
}

MidiLogWindow::~MidiLogWindow() { StopLogging(); }

void MidiLogWindow::Open() {
  if (!logging_) {
    // What went out while the window was closed is not known: the next dump
    // is told whole, and nothing left over from before is shown.
    queue_.Discard();
    log_.Forget();
    out_.SetSendTap(&queue_);
    logging_ = true;
    arrivals_.start();
  }
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  if (!placed_) {
    PlaceBesideOwner();
    placed_ = true;
  }
  platform::ShowOwned(this, owner_);
}

void MidiLogWindow::PlaceBesideOwner() {
  // Beside or below the main window, where it hides none of the panels,
  // smaller where the screen has no room for it whole.
  platform::PlaceWhereThereIsRoom(this, size(), owner_, 8);
}

void MidiLogWindow::StopLogging() {
  if (!logging_) return;
  out_.SetSendTap(nullptr);
  logging_ = false;
  arrivals_.stop();
  // What went out while it was open still counts.
  TakeArrivals();
}

void MidiLogWindow::done(int result) {
  StopLogging();
  QDialog::done(result);
}

void MidiLogWindow::TakeArrivals() {
  std::vector<SentMessage> arrivals = queue_.Take();
  if (arrivals.empty()) return;
  QScrollBar* bar = table_->verticalScrollBar();
  // The view follows the newest entries unless the user scrolled back.
  const bool following = bar->value() == bar->maximum();
  static_cast<EntriesModel*>(model_)->Append(std::move(arrivals));
  if (following) table_->scrollToBottom();
}

void MidiLogWindow::Clear() {
  TakeArrivals();
  static_cast<EntriesModel*>(model_)->Clear();
}

void MidiLogWindow::SaveAsText() {
  TakeArrivals();
  const std::optional<QString> path = files_.ChooseSaveText(this, QStringLiteral("MIDI Log.txt"), grayMode_);
  if (path) WriteText(*path);
}

bool MidiLogWindow::WriteText(const QString& path) {
  if (platform::WriteFileAtomically(path.toStdString(), log_.Text())) return true;
  boxes_.Show(this, QString::fromLatin1(res::kCaption), QStringLiteral("Write Error : Cannot save the file\r\n") + path,
              platform::MsgIcon::Warning, platform::MsgButtons::Ok);
  return false;
}

}  // namespace zp
