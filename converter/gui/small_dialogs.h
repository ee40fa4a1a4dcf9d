#pragma once
// PREFERENCES_DLG and ABOUT_DLG.

#include <QDialog>
#include <QFont>

#include "converter/core/options.h"

class QCheckBox;

namespace zp::conv {

class PreferencesDialog : public QDialog {
  Q_OBJECT
 public:
  PreferencesDialog(const Options& options, QWidget* owner);
  // The options as the boxes show them.
  Options Chosen() const;
  QCheckBox* Box(int id) const;

 private:
  Options options_;
};

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* owner);
};

// The converter's dialog units: those of its 8-point dialog font, whose
// base units are fixed at 7 x 14 pixels so layouts hold on any machine.
inline constexpr int kConverterBaseX = 7;
inline constexpr int kConverterBaseY = 14;
QRect ConverterRect(int x, int y, int width, int height);
QFont ConverterFont();

}  // namespace zp::conv
