#pragma once
// A summary panel of the main window ("ProgUser"): one parameter group of
// the program over its picture.

#include <QWidget>

namespace zp {

class ProgUser : public QWidget {
  Q_OBJECT
 public:
  ProgUser(int id, QWidget* parent);
  int Id() const { return id_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int id_;
};

}  // namespace zp
