// The floor for start-up: a Qt program that shows an empty window of the
// editor's size (with --text, one line of text in it: the floor of any
// window that shows text, which has to load a font). startup_timer ends it
// once the window has painted, as it ends the editor once its About box has.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(639, 385);
  window.setWindowTitle(QStringLiteral("ZP-40 Voxandel [Untitled]"));
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
    (new QLabel(QStringLiteral("MIDI Parameter Editor for MS-Windows"), &window))->move(20, 20);
  window.show();
  return app.exec();
}
