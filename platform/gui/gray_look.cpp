#include "platform/gui/gray_look.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace zp::platform {

namespace {

bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// On a dark face the style's outline of a radio button or check box, a
// shade darker than the face, all but vanishes: a ring half way to the text
// colour shows the indicator whether it is set or not.
class ReadableIndicatorStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if ((element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox) || !IsDark(option->palette)) return;
    const QColor face = option->palette.color(QPalette::Window);
    const QColor text = option->palette.color(QPalette::WindowText);
    const QColor ring((face.red() + text.red()) / 2, (face.green() + text.green()) / 2, (face.blue() + text.blue()) / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(ring, 1));
    const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton) painter->drawEllipse(r);
    else painter->drawRect(r);
    painter->restore();
  }
};

QStyle* IndicatorStyle() {
  static QStyle* style = [] {
    auto* s = new ReadableIndicatorStyle(QStyleFactory::create(QApplication::style()->name()));
    s->setParent(qApp);  // goes with the application
    return s;
  }();
  return style;
}

}  // namespace

void MakeIndicatorsReadable(QWidget* dialog) {
  if (!dialog || !IsDark(dialog->palette())) return;
  for (auto* w : dialog->findChildren<QRadioButton*>()) w->setStyle(IndicatorStyle());
  for (auto* w : dialog->findChildren<QCheckBox*>()) w->setStyle(IndicatorStyle());
}

void ApplyGrayLook(QWidget* dialog, bool grayMode) {
  if (!dialog) return;
  if (!grayMode) {
    MakeIndicatorsReadable(dialog);
    return;
  }
  const QPalette system = QApplication::palette();
  // The grey face is light: under a dark scheme its texts and indicators
  // take the style's light colours, not the scheme's light text.
  QPalette gray = IsDark(system) ? QApplication::style()->standardPalette() : system;
  for (auto role : {QPalette::Window, QPalette::Button}) gray.setColor(role, kLightGray);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText}) gray.setColor(role, gray.color(QPalette::WindowText));
  dialog->setPalette(gray);
  dialog->setAutoFillBackground(true);
  // Palettes are inherited: give the controls that keep the system colours
  // their own palette back.
  const auto keepSystem = [&](QWidget* w) { w->setPalette(system); };
  for (auto* w : dialog->findChildren<QLineEdit*>()) keepSystem(w);
  for (auto* w : dialog->findChildren<QAbstractItemView*>()) keepSystem(w);
  for (auto* w : dialog->findChildren<QScrollBar*>()) keepSystem(w);
  for (auto* w : dialog->findChildren<QAbstractSpinBox*>()) keepSystem(w);
  for (auto* w : dialog->findChildren<QComboBox*>()) {
    if (w->isEditable()) keepSystem(w);
  }
}

}  // namespace zp::platform
