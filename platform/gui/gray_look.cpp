#include "platform/gui/gray_look.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

namespace zp::platform {

void ApplyGrayLook(QWidget* dialog, bool grayMode) {
  if (!grayMode || !dialog) return;
  const QPalette system = QApplication::palette();
  QPalette gray = system;
  for (auto role : {QPalette::Window, QPalette::Button}) gray.setColor(role, kLightGray);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText}) gray.setColor(role, system.color(QPalette::WindowText));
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
