#pragma once
// PREFERENCES_DLG and ABOUT_DLG.

#include <QDialog>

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

// The converter's dialog units: those of the 8-point dialog font, 6 x 13 base units.
QRect ConverterRect(int x, int y, int width, int height);

}  // namespace zp::conv
