/*
 * Builds the converter's two small modal-style dialogs in code, with positions and sizes given in
 * dialog units that ConverterRect turns into pixels. The preferences dialog is driven by the
 * kBoxes table: the constructor makes a check box per row, tags it with the row's id, and Chosen
 * finds it again by that tag to read the state back. The caller's options are copied on entry, so
 * nothing changes outside until the caller takes Chosen.
 */
#include "converter/gui/small_dialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "converter/gui/converter_icon.h"

namespace zp::conv {

// Multiplies before dividing, and integer division drops the fraction: 178 x 106 units give 178 *
// 7 / 4 = 311 by 106 * 14 / 8 = 185 pixels.
QRect ConverterRect(int x, int y, int width, int height) {
  return {x * kConverterBaseX / 4, y * kConverterBaseY / 8, width * kConverterBaseX / 4, height * kConverterBaseY / 8};
}

QFont ConverterFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

namespace {
struct BoxDef {
  int id;
  const char* text;
  bool Options::*flag;
};
// A new option needs a row here and a higher count in the constructor's loop, because Chosen
// dereferences the box of every row.
constexpr BoxDef kBoxes[] = {
    {121, "Confirms when convert *.SYX beginning...", &Options::syxBegin},
    {122, "Confirms when replace *.SYX files.", &Options::syxOverwrite},
    {123, "Confirms when duplicate *.MID beginning...", &Options::midBegin},
    {124, "Confirms when replace *.MID files.", &Options::midOverwrite},
    {125, "Warning sounds on.", &Options::sound},
};
}  // namespace

PreferencesDialog::PreferencesDialog(const Options& options, QWidget* owner) : QDialog(owner), options_(options) {
  setWindowTitle(QStringLiteral("Preferences"));
  setFont(ConverterFont());
  setFixedSize(ConverterRect(0, 0, 178, 106).size());
  auto* group = new QGroupBox(this);
  group->setGeometry(ConverterRect(5, 5, 168, 71));
  for (int i = 0; i < 5; ++i) {
    // Child of the dialog, not of the group, so its coordinates count from the dialog's corner;
    // made after the group, it lies above it.
    auto* box = new QCheckBox(QString::fromLatin1(kBoxes[i].text), this);
    box->setProperty("controlId", kBoxes[i].id);
    box->setGeometry(ConverterRect(10, 12 + 12 * i, 159, 12));
    box->setChecked(options.*kBoxes[i].flag);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(ConverterRect(41, 86, 40, 15));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setGeometry(ConverterRect(96, 86, 40, 15));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QCheckBox* PreferencesDialog::Box(int id) const {
  for (QCheckBox* box : findChildren<QCheckBox*>()) {
    if (box->property("controlId").toInt() == id) return box;
  }
  return nullptr;
}

// Starts from the stored copy, so a field without a box keeps its value.
Options PreferencesDialog::Chosen() const {
  Options chosen = options_;
  for (const BoxDef& b : kBoxes) chosen.*b.flag = Box(b.id)->isChecked();
  return chosen;
}

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("About"));
  setFont(ConverterFont());
  setFixedSize(ConverterRect(0, 0, 190, 78).size());
  auto* icon = new QLabel(this);
  icon->setPixmap(ConverterIcon().pixmap(kIconSize, kIconSize));
  // Only the corner is in dialog units; the size stays in pixels to match the pixmap.
  icon->setGeometry(QRect(ConverterRect(13, 17, 0, 0).topLeft(), QSize(kIconSize, kIconSize)));
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setGeometry(ConverterRect(45, 6, 137, 44));
  const std::pair<const char*, int> lines[] = {
      {"*.ZP to *.SYX Converter", 10}, {"Version 1.00", 19}, {"For the program files of the ZP-40 Voxandel editor", 28}};
  for (const auto& [text, y] : lines) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setWordWrap(true);
    // The line at 28 is the long one and gets 17 units, room to wrap.
    label->setGeometry(ConverterRect(50, y, 128, y == 28 ? 17 : 9));
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(ConverterRect(75, 58, 40, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zp::conv
