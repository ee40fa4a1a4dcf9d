// The floor for start-up: a Qt program that shows an empty window of the
// editor's size and exits.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(639, 385);
  window.setWindowTitle(QStringLiteral("ZP-40 Voxandel [Untitled]"));
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
