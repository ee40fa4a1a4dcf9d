// The floor for start-up: a Qt program that shows an empty window of the
// editor's size. startup_timer ends it once the window has painted, as it
// ends the editor once its About box has.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(639, 385);
  window.setWindowTitle(QStringLiteral("ZP-40 Voxandel [Untitled]"));
  window.show();
  return app.exec();
}
