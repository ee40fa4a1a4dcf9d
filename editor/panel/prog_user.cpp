#include "panel/prog_user.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

#include "panel/panel_items.h"
#include "panel/panel_painter.h"
#include "panel/panel_pictures.h"
#include "platform/gui/gray_look.h"
#include "program/panel_ids.h"

namespace zp {

namespace {

// A panel as a screen reader sees it: a button named by its title that
// describes the values it shows; an inactive panel reads as unavailable.
class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(ProgUser* panel) : QAccessibleWidget(panel, QAccessible::Button) {}
  QString text(QAccessible::Text t) const override {
    const auto* panel = static_cast<const ProgUser*>(widget());
    switch (t) {
      case QAccessible::Name: return panel->Title();
      case QAccessible::Description: return panel->ValuesText();
      default: return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!static_cast<const ProgUser*>(widget())->Active()) s.disabled = true;
    return s;
  }
};

QAccessibleInterface* PanelAccessibleFactory(const QString&, QObject* object) {
  if (auto* panel = qobject_cast<ProgUser*>(object)) return new PanelAccessible(panel);
  return nullptr;
}

constexpr std::array<const char*, 5> kWaveNames{"Triangle", "Saw Up", "Saw Down", "Rectangle", "Random"};
constexpr std::array<const char*, 4> kSegmentNames{"AT", "DT", "ST", "RT"};

}  // namespace

ProgUser::ProgUser(int id, PanelHost& host, QWidget* parent) : QWidget(parent), id_(id), host_(host) {
  static const bool accessible = (QAccessible::installFactory(&PanelAccessibleFactory), true);
  (void)accessible;
  setProperty("controlId", id);
  setObjectName(QStringLiteral("panel%1").arg(id));
  // The picture covers the whole panel: no background erase before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tab reaches the panel; a click marks it as before and moves no focus.
  setFocusPolicy(Qt::TabFocus);
}

bool ProgUser::Active() const { return PanelActive(id_, host_.CommittedProgram()); }

QString ProgUser::Title() const {
  std::string title;
  for (const DrawItem& item : PanelItems(id_, host_.CommittedProgram(), false)) {
    if (item.kind != DrawItem::Kind::Picture) continue;
    if (item.id == kPictureDigit1 || item.id == kPictureDigit2) title += item.id == kPictureDigit1 ? " 1" : " 2";
    else if (title.empty()) title = PictureTitle(item.id);
  }
  return QString::fromStdString(title);
}

QString ProgUser::ValuesText() const {
  if (!Active()) return QStringLiteral("Not in use: the oscillator mode is not Double");
  const std::vector<DrawItem> items = PanelItems(id_, host_.CommittedProgram(), false);
  std::vector<PictureLabel> labels;
  for (const DrawItem& item : items) {
    if (item.kind == DrawItem::Kind::Picture && labels.empty()) labels = PictureLabels(item.id);
  }
  // The label on the value line at `y` in its column, after the heading
  // nearest above it ("KBD Tracking Intensity"); the heading alone on a
  // line without a label (the multisound under "OSC 1").
  const auto nameAt = [&](int y, bool right) {
    const PictureLabel* label = nullptr;
    const PictureLabel* heading = nullptr;
    for (const PictureLabel& l : labels) {
      if (l.right != right) continue;
      if (!l.heading && std::abs(l.y - y) <= 2) label = &l;
      if (l.heading && l.y < y - 2 && (!heading || l.y > heading->y)) heading = &l;
    }
    std::string name = heading ? heading->text : std::string();
    if (label) name += (name.empty() ? "" : " ") + label->text;
    return name;
  };
  // Entries in reading order: the left column top to bottom, then the right one.
  std::vector<std::tuple<bool, int, std::string>> entries;
  const auto add = [&](bool right, int y, const std::string& name, const std::string& value) {
    entries.emplace_back(right, y, name.empty() ? value : name + " " + value);
  };
  constexpr int kSecondColumn = 130;  // values of the right column start right of this
  std::vector<const DrawItem*> strokes;
  for (const DrawItem& item : items) {
    const bool right = item.at.x >= kSecondColumn;
    switch (item.kind) {
      case DrawItem::Kind::Text: add(right, item.at.y, nameAt(item.at.y, right), item.text); break;
      case DrawItem::Kind::WaveIcon:
        add(right, item.at.y, nameAt(item.at.y, right), kWaveNames[static_cast<std::size_t>(std::clamp(item.id, 0, 4))]);
        break;
      case DrawItem::Kind::Stroke: strokes.push_back(&item); break;
      default: break;
    }
  }
  // The sign marks of each row of AT/DT/ST/RT boxes: a horizontal stroke for
  // every mark shown, a vertical one through it for a plus.
  for (const int x0 : {17, 113}) {
    std::string signs;
    int row = 0;
    for (int i = 0; i < 4; ++i) {
      const auto at = [&](int x, bool vertical) {
        return std::find_if(strokes.begin(), strokes.end(), [&](const DrawItem* s) {
          return s->points[0].x == x && (s->points[0].y == s->points[1].y) != vertical;
        });
      };
      const auto mark = at(x0 + 2 + 21 * i, false);
      if (mark == strokes.end()) continue;
      row = (*mark)->points[0].y;
      signs += std::string(signs.empty() ? "" : " ") + kSegmentNames[static_cast<std::size_t>(i)] +
               (at(x0 + 4 + 21 * i, true) == strokes.end() ? " -" : " +");
    }
    if (signs.empty()) continue;
    const bool right = x0 >= kSecondColumn - 20;
    std::string name;
    for (const PictureLabel& l : labels) {
      if (l.right == right && l.text == std::string("EG Time")) name = nameAt(l.y, right);
    }
    add(right, row, name + " signs", signs);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  QStringList parts;
  for (const auto& entry : entries) parts << QString::fromStdString(std::get<2>(entry)).simplified();
  return parts.join(QStringLiteral(", "));
}

void ProgUser::paintEvent(QPaintEvent*) {
  if (id_ == kPanelOscBasic) host_.OscBasicPainted();
  QPainter p(this);
  // Some panels are a pixel taller than their picture: that edge shows the
  // class background.
  p.fillRect(rect(), platform::kLightGray);
  const PanelFont font = MakePanelFont();
  PaintItems(p, PanelItems(id_, host_.CommittedProgram(), font.arialFallback), font.font);
  if (FocusShown() && Active()) FocusMark(p, rect());
  if (host_.HighlightPanelId() == id_) InvertMark(p, rect());
}

void ProgUser::mousePressEvent(QMouseEvent* event) {
  // Qt keeps sending this panel the mouse until the button is released,
  // also when the pointer leaves it, as a captured window would.
  if (event->button() != Qt::LeftButton || !Active()) return;
  if (host_.HighlightPanelId() == 0) {
    host_.SetHighlightPanelId(id_);
    update();
  }
}

void ProgUser::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Active()) return;
  const int marked = host_.HighlightPanelId();
  if (marked == 0) return;
  host_.SetHighlightPanelId(0);
  if (QWidget* panel = parentWidget()->findChild<ProgUser*>(QStringLiteral("panel%1").arg(marked))) panel->update();
}

void ProgUser::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Active()) return;
  host_.PanelDoubleClicked(id_);
}

void ProgUser::keyPressEvent(QKeyEvent* event) {
  const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F2;
  const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
  if (!opens || !plain) {
    event->ignore();  // on to the main window and its audition
    return;
  }
  // The same way in as a double-click: all notes off, then the dialog.
  if (FocusShown() && Active() && !event->isAutoRepeat()) host_.PanelDoubleClicked(id_);
}

void ProgUser::ShowFocus(Qt::FocusReason reason) {
  focusShown_ = true;
  setFocus(reason);
  update();
}

void ProgUser::focusInEvent(QFocusEvent* event) {
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) focusShown_ = true;
  update();
}

void ProgUser::focusOutEvent(QFocusEvent* event) {
  // Another window for a while (a dialog, a menu), or the menu bar, which
  // takes the keys from Alt and a menu's letter until Escape or a chosen
  // item: the mark comes back with the focus.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
    focusShown_ = false;
  update();
}

}  // namespace zp
