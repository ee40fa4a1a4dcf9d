/*
 * Runs the converter's window. Build turns a table in dialog units into widgets, which the other
 * methods look up by number, so it has to come first. The lists show the process's current
 * directory, and label 114 holds the same path, to which file names are joined for viewing and
 * converting. Selecting a .syx file loads the viewer; selecting .zp files enables the two batch
 * buttons, and both of these end in RunBatch. Message boxes, beeps, modal dialogs and program
 * starts go through the services handed to the constructor.
 */
#include "converter/gui/converter_dialog.h"

#include <unistd.h>

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "converter/core/conversions.h"
#include "converter/core/editor_search.h"
#include "converter/core/messages.h"
#include "converter/gui/converter_icon.h"
#include "converter/gui/small_dialogs.h"
#include "platform/atomic_file.h"
#include "platform/gui/control_ids.h"
#include "platform/gui/scroll_bar.h"

namespace zp::conv {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Shows the hourglass while it lives.
struct Hourglass {
  // Qt stacks override cursors, so each one set needs its own restore; the destructor gives it on
  // early returns too.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

enum class Kind { Static, StaticRight, List, MultiList, Edit, Button, Frame, InnerFrame, Icon };
// One control of the template. The id is the number the code finds it by; -1 is shared by the
// captions, frames and the icon, which are never looked up.
struct Def {
  int id;
  Kind kind;
  const char* text;
  int x, y, w, h;
};

// ZPCONV_DLG in dialog units.
constexpr Def kControls[] = {
    {-1, Kind::Static, "System Exclusive files (*.syx):", 9, 7, 109, 8},
    {101, Kind::Static, "*.syx", 9, 17, 52, 8},
    {102, Kind::StaticRight, "0/0", 63, 17, 38, 8},
    {-1, Kind::StaticRight, "files", 102, 17, 17, 8},
    {103, Kind::List, "", 9, 27, 110, 69},
    {-1, Kind::Static, "SysEx viewer (*.syx):", 9, 100, 110, 8},
    {104, Kind::Static, "*.syx", 9, 109, 52, 8},
    {105, Kind::StaticRight, "0", 63, 109, 35, 8},
    {-1, Kind::StaticRight, "bytes", 99, 109, 20, 8},
    {106, Kind::Edit, "", 8, 118, 112, 69},
    {108, Kind::Button, "&Voxandel", 7, 194, 54, 14},
    {109, Kind::Button, "&Preferences...", 66, 194, 54, 14},
    {-1, Kind::StaticRight, "Total", 129, 25, 41, 8},
    {117, Kind::StaticRight, "0", 129, 34, 41, 8},
    {-1, Kind::StaticRight, ".zp selected", 129, 43, 41, 8},
    {-1, Kind::Frame, "", 129, 54, 40, 20},
    {110, Kind::Button, " <<", 132, 57, 34, 14},
    // The program icon in its two frames; the icon keeps its own 32 x 32 pixels.
    {-1, Kind::Frame, "", 129, 131, 40, 34},
    {-1, Kind::InnerFrame, "", 135, 134, 28, 28},
    {-1, Kind::Icon, "ICON_1", 140, 139, 0, 0},
    {-1, Kind::Static, "ZP-40 Voxandel files (*.zp):", 179, 7, 110, 8},
    {111, Kind::Static, "*.zp", 179, 17, 52, 8},
    {112, Kind::StaticRight, "0/0", 233, 17, 38, 8},
    {-1, Kind::StaticRight, "files", 272, 17, 17, 8},
    {113, Kind::MultiList, "", 179, 27, 110, 68},
    {-1, Kind::Static, "Current directory:", 179, 101, 110, 8},
    {114, Kind::Static, "", 179, 110, 222, 8},
    {115, Kind::List, "", 179, 120, 110, 68},
    {116, Kind::Button, "&Duplicate *.mid ...", 178, 194, 72, 14},
    {2, Kind::Button, "E&xit", 256, 194, 34, 14},
};

// A control's place in the dialog template.
QRect TemplateRect(int id) {
  // The first entry with the number wins, so the argument must be a real id and not the shared -1.
  // An unknown number gives an empty rectangle.
  for (const Def& d : kControls) {
    if (d.id == id) return ConverterRect(d.x, d.y, d.w, d.h);
  }
  return {};
}

// Reads the current directory anew at each call, so the result follows QDir::setCurrent(). Hidden
// files are left out, as QDir::Hidden is not asked for.
QStringList MatchingFiles(const QString& pattern) {
  // Matched without regard to case, as bass.zp and BASS.ZP both are programs.
  return QDir::current().entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

ConverterDialog::ConverterDialog(ConverterServices services, ConverterPlaces places, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), places_(std::move(places)) {
  setWindowTitle(Q(kAppFullName));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(ConverterFont());
  setFixedSize(ConverterRect(0, 0, 297, 214).size());
  // From here on widgets are found by number, so they must exist before the lists and labels are
  // filled.
  Build();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);

  Hourglass busy;
  options_ = ReadSysConfigFile(places_.iniPath.toStdString());
  FillLists();
  ShowZpFileInfo();
  ShowSyxFileInfo();
  // Decided once, from the start-up folder: the button keeps this state, while LaunchEditor
  // searches again from the folder that is current when it is pressed.
  const bool editorThere = services_.launcher.EditorRunning() || !FindEditorFrom(places_.startDirectory).isEmpty();
  Control(108)->setEnabled(editorThere);
}

// `first` lands at index 0 of the folder list, where FindEditor accepts anything of the program's
// name. The PATH bytes stay in a local because the string_view only points into them; an unset
// PATH is empty and adds no folders. The result is empty when no folder has the editor.
QString ConverterDialog::FindEditorFrom(const QString& first) const {
  std::vector<std::string> own;
  for (const QString& folder : places_.ownFolders) own.push_back(folder.toStdString());
  const QByteArray path = qgetenv("PATH");
  return Q(FindEditor(EditorFolders(first.toStdString(), own, std::string_view(path.constData(), path.size()))));
}

void ConverterDialog::Build() {
  // One widget for each table entry, in table order, which is also the order Tab first follows.
  for (const Def& d : kControls) {
    QWidget* w = nullptr;
    const QString text = QString::fromLatin1(d.text);
    switch (d.kind) {
      case Kind::Static: w = new QLabel(text, this); break;
      case Kind::StaticRight: {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w = label;
        break;
      }
      case Kind::List:
      case Kind::MultiList: {
        auto* list = new QListWidget(this);
        list->setSelectionMode(d.kind == Kind::MultiList ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        platform::NoScrollBarMenus(list);
        w = list;
        break;
      }
      case Kind::Edit: {
        auto* edit = new QPlainTextEdit(this);
        edit->setReadOnly(true);
        platform::NoScrollBarMenus(edit);
        // Stays disabled until OnSyxSelection has a file's text to show.
        edit->setEnabled(false);
        QFont mono(QStringLiteral("Monospace"));
        // Should no font bear that name, the hint steers Qt to a typewriter face, which keeps the
        // hex columns aligned.
        mono.setStyleHint(QFont::TypeWriter);
        edit->setFont(mono);
        w = edit;
        break;
      }
      case Kind::Button: {
        auto* button = new QPushButton(text, this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
        // press one that does not have the focus.
        button->setAutoDefault(false);
        w = button;
        break;
      }
      case Kind::Frame:
      case Kind::InnerFrame: {
        auto* frame = new QFrame(this);
        frame->setFrameStyle(d.kind == Kind::Frame ? QFrame::Box | QFrame::Sunken : QFrame::Panel | QFrame::Sunken);
        w = frame;
        break;
      }
      case Kind::Icon: {
        auto* icon = new QLabel(this);
        icon->setObjectName(text);
        icon->setPixmap(ConverterIcon().pixmap(kIconSize, kIconSize));
        w = icon;
        break;
      }
    }
    // The number goes with the widget, as no member is kept for each control.
    w->setProperty("controlId", d.id);
    const QRect at = ConverterRect(d.x, d.y, d.w, d.h);
    // The icon's entry has no size in the table, so only its corner is scaled and the size is
    // given in pixels.
    w->setGeometry(d.kind == Kind::Icon ? QRect(at.topLeft(), QSize(kIconSize, kIconSize)) : at);
  }
  // A screen reader names the lists by the words over them.
  List(103)->setAccessibleName(QStringLiteral("System Exclusive files (*.syx)"));
  List(113)->setAccessibleName(QStringLiteral("ZP-40 Voxandel files (*.zp)"));
  List(115)->setAccessibleName(QStringLiteral("Directories"));
  Control(106)->setAccessibleName(QStringLiteral("SysEx viewer (*.syx)"));
  Control(110)->setAccessibleName(QStringLiteral("Convert to *.syx"));
  // No .zp file is selected yet; UpdateBatchButtons takes over from the first selection on.
  Control(110)->setEnabled(false);
  Control(116)->setEnabled(false);
  static_cast<QLabel*>(Control(114))->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The path runs to the dialog's edge at most.
  Control(114)->setFixedWidth(width() - Control(114)->x() - 4);

  connect(static_cast<QPushButton*>(Control(2)), &QPushButton::clicked, this, &QDialog::reject);
  connect(static_cast<QPushButton*>(Control(108)), &QPushButton::clicked, this, &ConverterDialog::LaunchEditor);
  connect(static_cast<QPushButton*>(Control(109)), &QPushButton::clicked, this, &ConverterDialog::EditPreferences);
  connect(static_cast<QPushButton*>(Control(110)), &QPushButton::clicked, this, &ConverterDialog::ConvertToSyx);
  connect(static_cast<QPushButton*>(Control(116)), &QPushButton::clicked, this, &ConverterDialog::DuplicateToMid);
  connect(List(103), &QListWidget::itemSelectionChanged, this, &ConverterDialog::OnSyxSelection);
  connect(List(113), &QListWidget::itemSelectionChanged, this, &ConverterDialog::OnZpSelection);
  connect(List(115), &QListWidget::itemDoubleClicked, this, &ConverterDialog::OpenDirectoryEntry);

  // The window manager owns the system menu here: its two extra items live in
  // the dialog's context menu and behind a small menu button.
  systemMenu_ = new QMenu(this);
  systemMenu_->addSeparator();
  systemMenu_->addAction(QStringLiteral("&Launch MIDI Mapper..."), this, &ConverterDialog::LaunchMidiMapper);
  systemMenu_->addSeparator();
  systemMenu_->addAction(QStringLiteral("&About..."), this, &ConverterDialog::ShowAbout);
  auto* menuButton = new QToolButton(this);
  menuButton->setText(QStringLiteral("\u2630"));
  menuButton->setToolTip(QStringLiteral("More"));
  menuButton->setAccessibleName(QStringLiteral("More"));  // not the glyph's Unicode name
  menuButton->setPopupMode(QToolButton::InstantPopup);
  menuButton->setMenu(systemMenu_);
  menuButton->setGeometry(ConverterRect(129, 194, 40, 14));
}

// Reached by a right click that no child widget has handled itself.
void ConverterDialog::contextMenuEvent(QContextMenuEvent* event) { systemMenu_->exec(event->globalPos()); }

void ConverterDialog::keyPressEvent(QKeyEvent* event) {
  // Return presses the button that has the focus, as Space does. The window
  // has no default button, so anywhere else Return does nothing.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  // Enter on the numeric pad carries KeypadModifier, so that one is masked out; with Ctrl, Alt or
  // Shift held the key is passed on. The cast above gives null when the focus is elsewhere or
  // nowhere.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button && button->isEnabled()) {
    button->click();
    return;
  }
  // The base class still has to see the other keys: Escape closes the dialog there.
  QDialog::keyPressEvent(event);
}

QWidget* ConverterDialog::Control(int id) const { return platform::FindControl(this, id); }

// Null for a number that is not a list. Callers use the result untested, so pass only 103, 113 or
// 115.
QListWidget* ConverterDialog::List(int id) const { return qobject_cast<QListWidget*>(Control(id)); }

// Works for labels and the viewer; other controls give an empty text.
QString ConverterDialog::Text(int id) const {
  if (auto* label = qobject_cast<QLabel*>(Control(id))) return label->text();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Control(id))) return edit->toPlainText();
  return {};
}

// Labels only: any other number is passed over silently, and the viewer is filled through its own
// pointer.
void ConverterDialog::SetText(int id, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(Control(id))) label->setText(text);
}

void ConverterDialog::Beep(bool enabled) const {
  // The service may be left empty, and calling an empty std::function would throw.
  if (enabled && services_.beep) services_.beep();
}

MsgAnswer ConverterDialog::Ask(const QString& text, MsgButtons buttons) {
  Beep(options_.sound);
  return services_.boxes.Show(this, Q(kAppFullName), text, MsgIcon::Question, buttons);
}

void ConverterDialog::Error(const QString& text) {
  Beep(options_.sound);
  services_.boxes.Show(this, Q(kAppFullName), text, MsgIcon::Stop, MsgButtons::Ok);
}

// Refills everything that depends on the current directory. Label 114 is set together with the
// lists because their names are later joined to its text. Afterwards no row is selected, so the
// caller must refresh the counters and, once the window is in use, the batch buttons.
void ConverterDialog::FillLists() {
  SetText(114, QDir::currentPath());
  QListWidget* dirs = List(115);
  dirs->setAccessibleDescription(QStringLiteral("In ") + QDir::currentPath());
  dirs->clear();
  // The parent entry is added by hand to put it first, and the root has none. The brackets mark
  // folders and are what OpenDirectoryEntry strips.
  if (!QDir::current().isRoot()) dirs->addItem(QStringLiteral("[..]"));
  for (const QString& d : QDir::current().entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    dirs->addItem(QStringLiteral("[%1]").arg(d));
  List(113)->clear();
  List(113)->addItems(MatchingFiles(QStringLiteral("*.zp")));
  List(103)->clear();
  List(103)->addItems(MatchingFiles(QStringLiteral("*.syx")));
}

void ConverterDialog::ShowZpFileInfo() {
  QListWidget* list = List(113);
  SetText(117, QString::number(list->selectedItems().size()));
  if (list->count() == 0) {
    SetText(112, QStringLiteral("0/0"));
    SetText(111, QStringLiteral("*.zp"));
    return;
  }
  // The current row is the one with the keyboard focus and need not be selected; the number
  // selected is shown apart, in 117. With no current row this is -1, so twelve files show "0/12",
  // and row 4 shows "5/12".
  const int c = list->currentRow();
  SetText(112, QStringLiteral("%1/%2").arg(c + 1).arg(list->count()));
  SetText(111, c >= 0 ? list->item(c)->text() : QStringLiteral("*.zp"));
}

// Resets the viewer and shows name and position only. It reads no file: OnSyxSelection does that
// after calling it, so a failed read leaves an empty viewer and length 0.
void ConverterDialog::ShowSyxFileInfo() {
  auto* viewer = static_cast<QPlainTextEdit*>(Control(106));
  viewer->clear();
  ShowFileLength(QStringLiteral("0"));
  QListWidget* list = List(103);
  if (list->count() == 0) {
    SetText(102, QStringLiteral("0/0"));
    SetText(101, QStringLiteral("*.syx"));
    SetText(104, QStringLiteral("*.syx"));
    return;
  }
  const int c = list->currentRow();
  SetText(102, QStringLiteral("%1/%2").arg(c + 1).arg(list->count()));
  const QString name = c >= 0 ? list->item(c)->text() : QStringLiteral("*.syx");
  SetText(101, name);
  SetText(104, name);
  viewer->setEnabled(c >= 0);
}

void ConverterDialog::OnSyxSelection() {
  QListWidget* list = List(103);
  // The signal also comes when a selection is taken away, and then there is no file to show.
  if (list->currentRow() < 0 || list->selectedItems().isEmpty()) return;
  ShowSyxFileInfo();
  const std::string path = JoinPath(Text(114).toStdString(), list->currentItem()->text().toStdString());
  auto* viewer = static_cast<QPlainTextEdit*>(Control(106));
  viewer->setEnabled(false);
  Hourglass busy;
  const auto viewed = ViewSyxFile(path);
  // The whole file's length, though the text covers at most kViewerLimit bytes: a file of 5000
  // bytes shows 5000 above the hex of its first 2048.
  ShowFileLength(QString::number(viewed ? static_cast<qulonglong>(viewed->length) : 0));
  if (!viewed) {
    Error(Q(Fill(kMsgSyxNotFound, path)));
    return;
  }
  viewer->setPlainText(Q(viewed->text));
  viewer->setEnabled(true);
}

void ConverterDialog::ShowFileLength(const QString& digits) {
  // The template's place holds eight digits; a longer length (a file of a
  // gigabyte or more) takes what it needs from the file name beside it, and
  // a short one gives it back.
  const QRect lengthAt = TemplateRect(105), nameAt = TemplateRect(104);
  QWidget* length = Control(105);
  const int needed = length->fontMetrics().horizontalAdvance(digits) + 1;
  // The right edge stays put and the left one moves. Say the length's place is pixels 200 to 269
  // and the name's 50 to 179: digits needing 90 pixels start at 180, while digits needing 30 would
  // start at 240 and are held at 200. The lower bound stops the length at the name's left edge.
  const int left = std::clamp(lengthAt.right() + 1 - needed, nameAt.left(), lengthAt.left());
  length->setGeometry(QRect(QPoint(left, lengthAt.top()), lengthAt.bottomRight()));
  const int gap = lengthAt.left() - nameAt.right();
  // Keeps the template's gap between the two. In that example the gap is 21, so the name shrinks
  // from 130 pixels to 180 - 21 - 50 + 1 = 110 and ends at 159. The lower bound of 0 matters when
  // the length takes the whole place.
  Control(104)->resize(std::clamp(left - gap - nameAt.left() + 1, 0, nameAt.width()), nameAt.height());
  SetText(105, digits);
}

// Has to run after anything that changes the selection in list 113, a refill included, or the
// buttons would offer a batch with no files.
void ConverterDialog::UpdateBatchButtons() {
  const bool any = !List(113)->selectedItems().isEmpty();
  Control(110)->setEnabled(any);
  Control(116)->setEnabled(any);
}

void ConverterDialog::OnZpSelection() {
  ShowZpFileInfo();
  UpdateBatchButtons();
}

void ConverterDialog::OpenDirectoryEntry(QListWidgetItem* item) {
  if (!item) return;
  // A copy of the text, since FillLists clears the list and deletes the item.
  QString name = item->text();
  if (!name.startsWith('[') || !name.endsWith(']')) return;
  name = name.mid(1, name.size() - 2);
  // Changes the directory of the whole process, which the lists and the editor search then follow.
  // A folder that is gone or closed to the user leaves everything on screen as it was.
  if (!QDir::setCurrent(Q(JoinPath(QDir::currentPath().toStdString(), name.toStdString())))) return;
  FillLists();
  ShowZpFileInfo();
  ShowSyxFileInfo();
  UpdateBatchButtons();
}

namespace {

// The replace question, message 14, with its beep.
class ReplaceBox : public ReplaceQuestion {
 public:
  explicit ReplaceBox(std::function<MsgAnswer(const QString&)> ask) : ask_(std::move(ask)) {}
  Replace Ask(const std::string& outputPath) override {
    switch (ask_(Q(Fill(kMsgReplace, outputPath)))) {
      case MsgAnswer::Yes: return Replace::Yes;
      case MsgAnswer::No: return Replace::No;
      // Any other answer than Yes or No stops the batch, so no file is replaced without a clear
      // Yes.
      default: return Replace::Cancel;
    }
  }

 private:
  std::function<MsgAnswer(const QString&)> ask_;
};

}  // namespace

// Converts the selected .zp files one after another into a shared WriteBatch. The options for the
// chosen kind decide whether to ask before the start and before each replacement. A bad or
// unwritable file gets its message and the loop goes on; only a cancel ends it early.
void ConverterDialog::RunBatch(bool toSyx) {
  QListWidget* list = List(113);
  std::vector<QString> names;
  // Names are copied in list order, whatever order they were clicked in, and the loop below no
  // longer depends on the list's items.
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->isSelected()) names.push_back(list->item(row)->text());
  }
  if (names.empty()) return;
  if ((toSyx ? options_.syxBegin : options_.midBegin) &&
      Ask(Q(toSyx ? kMsgReadySyx : kMsgReadyMid), MsgButtons::OkCancel) != MsgAnswer::Ok)
    return;
  ReplaceBox replace([this](const QString& text) { return Ask(text, MsgButtons::YesNoCancel); });
  const bool askReplace = toSyx ? options_.syxOverwrite : options_.midOverwrite;
  // Holds the latest file's result. A file skipped because it is gone leaves it unchanged, and
  // after the loop it is kCancelled only if the user stopped the batch.
  int last = kDone;
  {
    // The block's end removes the hourglass and the progress window before the list is read again
    // or the closing message appears.
    Hourglass busy;
    // Every selected file, however many; a long batch shows its progress.
    QProgressDialog progress(QStringLiteral("Converting..."), QString(), 0, static_cast<int>(names.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    // In milliseconds: 21 files or more may bring up the window after 300, while up to 20 files
    // would have to take over 16 minutes.
    progress.setMinimumDuration(names.size() > 20 ? 300 : 1'000'000);
    const std::string directory = Text(114).toStdString();
    // The files it replaces are made durable together; before a box waits
    // for the user, what was written so far is put in place.
    platform::WriteBatch batch;
    for (std::size_t i = 0; i < names.size(); ++i) {
      progress.setValue(static_cast<int>(i));
      const std::string source = JoinPath(directory, names[i].toStdString());
      if (::access(source.c_str(), F_OK) != 0) continue;  // gone since it was listed
      // A null question means replace without asking. kDone may still precede a failure here,
      // because a replacement can wait for the batch's next flush.
      last = toSyx ? ZpFileToSyxFile(source, askReplace ? &replace : nullptr, &batch)
                   : ZpFileToMidFile(source, askReplace ? &replace : nullptr, &batch);
      // Files converted before the cancel are kept, as Commit() below still runs. A declined file
      // needs no message, and the loop moves on.
      if (last == kCancelled) break;
      if (last == kBadSource || last == kWriteFailed) batch.Flush();
      if (last == kBadSource) Error(Q(Fill(kMsgZpBad, source)));
      if (last == kWriteFailed) Error(Q(Fill(kMsgWriteFailed, OutputPath(source, toSyx ? "syx" : "mid"))));
    }
    // Replacements that failed after their conversion had returned are known only now, so they get
    // the same message here.
    for (const platform::WriteBatch::Failure& failure : batch.Commit()) Error(Q(Fill(kMsgWriteFailed, failure.path)));
    // Reaching the maximum makes QProgressDialog reset and hide itself.
    progress.setValue(static_cast<int>(names.size()));
  }
  // Also after a cancel, since earlier files may have added .syx outputs to the list. The window
  // has no .mid list, so that batch ends with a message instead.
  if (toSyx) {
    List(103)->clear();
    List(103)->addItems(MatchingFiles(QStringLiteral("*.syx")));
    ShowSyxFileInfo();
  } else if (last != kCancelled) {
    Beep(options_.sound);
    services_.boxes.Show(this, Q(kAppFullName), Q(kMsgMidDone), MsgIcon::Information, MsgButtons::Ok);
  }
}

void ConverterDialog::ConvertToSyx() { RunBatch(true); }
void ConverterDialog::DuplicateToMid() { RunBatch(false); }

void ConverterDialog::LaunchEditor() {
  // A running editor is brought forward and no second one is started.
  if (services_.launcher.EditorRunning()) {
    services_.launcher.ActivateEditor();
    return;
  }
  // The folder the user is looking at comes first; when the editor is in
  // none of the folders, the message names it there.
  QString path = FindEditorFrom(QDir::currentPath());
  if (path.isEmpty()) path = Q(JoinPath(QDir::currentPath().toStdString(), std::string(kEditorProgram)));
  // A started editor needs a moment before it answers.
  if (services_.launcher.StartProgram(path) && services_.launcher.WaitForEditor(5000)) return;
  // Reached when the program did not start and also when it started but did not answer in time.
  Error(Q(Fill(kMsgEditorNotFound, path.toStdString())));
}

void ConverterDialog::EditPreferences() {
  PreferencesDialog dialog(options_, this);
  if (services_.runModal(dialog) == QDialog::Accepted) {
    // Replaced before the file is written, so the choice holds for this window whatever becomes of
    // the file. Leaving the dialog any other way changes nothing.
    options_ = dialog.Chosen();
    WriteSysConfigFile(places_.iniPath.toStdString(), options_);
  }
}

void ConverterDialog::LaunchMidiMapper() {
  // 0 means started; any other value is put into the message as the error code. The box is shown
  // directly and not through Error(), so it comes without the beep.
  const int error = services_.launcher.StartPatchbay();
  if (error != 0) {
    services_.boxes.Show(this, Q(kAppFullName), Q(Fill(kMsgWinExecFailed, std::to_string(error))), MsgIcon::Stop,
                         MsgButtons::Ok);
  }
}

void ConverterDialog::ShowAbout() {
  AboutDialog about(this);
  // Run through the service, as the preferences are, so whoever builds the dialog decides how a
  // modal window is run.
  services_.runModal(about);
}

}  // namespace zp::conv
