// Renders the editor's main window (and optionally its About box) offscreen
// to PNG files, for the README and for looking at what users see.
//   editor_snapshot OUTPUT_DIR [PROGRAM.zp | --rich] [--dark] [--gray] [--scale=N]
// --rich shows a Double program with every panel in use; --dark renders
// with Fusion in a dark colour scheme, --scale=2 at twice the pixels.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "dialogs/parameter_dialogs.h"
#include "midi/keyboard_dialog.h"
#include "midi/midi_setup_dialog.h"
#include "files/program_browser.h"
#include "program/program_dump.h"
#include "resources/menu_commands.h"
#include <QPainter>
#include <QTableView>
#include "support/recording_midi.h"
#include "support/scripted_ui.h"

namespace {

// Fusion's dark scheme, as a desktop with a dark theme gives it.
QPalette DarkPalette() {
  QPalette p;
  // Four tones carry the scheme: window areas are lighter than the base that text fields use, and
  // disabled text is a mid grey.
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Light, QColor(90, 90, 90));
  p.setColor(QPalette::Midlight, QColor(70, 70, 70));
  p.setColor(QPalette::Mid, QColor(45, 45, 45));
  p.setColor(QPalette::Dark, QColor(25, 25, 25));
  p.setColor(QPalette::Shadow, QColor(10, 10, 10));
  // setColor without a group writes the colour to the active, inactive and disabled groups alike,
  // so these overrides have to come after the calls above: WindowText is first 230 everywhere,
  // then 127 in the disabled group alone.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  // The platform plugin is picked when QApplication is constructed, so this has to come first. A
  // value the caller has set is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  bool dark = false;
  bool gray = false;  // the grey dialog look ("GrayDlg=1")
  // Starts at 1 because argv[0], the program name, stays in place.
  int kept = 1;
  // Takes the switches out and closes the gaps, so that what remains can be read by position: "out
  // --dark a.zp" leaves out in argv[1], a.zp in argv[2] and kept at 3. --rich is not matched here
  // and stays as the second argument. The scale goes into the environment, which Qt reads while
  // QApplication starts, hence the loop before it.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dark") dark = true;
    else if (arg == "--gray") gray = true;
    else if (arg.rfind("--scale=", 0) == 0) setenv("QT_SCALE_FACTOR", arg.substr(8).c_str(), 1);
    else argv[kept++] = argv[i];
  }
  argc = kept;
  QApplication app(argc, argv);
  if (dark) {
    // Style and palette are set before any widget exists, so each one is built with them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
  }
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // Deleted with its contents on leaving main. It is declared before the editor and therefore
  // outlives it, as do the scripted helpers below.
  QTemporaryDir settings;

  zp::testing::RecordingMidiBackend midi;
  zp::testing::ScriptedBoxes boxes;
  zp::testing::ScriptedModal modal;
  zp::testing::ScriptedFileDialogs files;
  // Stands in for a modal loop: the dialog is shown, painted and hidden again without waiting for
  // a user. Each dialog that comes through here is saved under the same name, so a later one
  // replaces an earlier one.
  modal.onRun = [&](QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(out + QStringLiteral("/about.png"));
    dialog.hide();
  };
  zp::EditorApp editor(midi, {boxes, modal, files});
  zp::StartOptions options;
  const QString second = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const bool rich = second == QLatin1String("--rich");
  // --rich is a switch and not a file, so the editor then starts with no file to open.
  options.commandLineFile = rich ? QString() : second;
  options.programPath = QStringLiteral("/usr/bin/vxzp");
  options.settingsPath = settings.filePath(QStringLiteral("vxzp.ini"));
  // The settings file has to be on disk before Start is given its path.
  if (gray) {
    QFile ini(options.settingsPath);
    if (ini.open(QIODevice::WriteOnly)) ini.write("[ZP-40 Voxandel]\nGrayDlg=1\n");
  }
  editor.Start(options);
  if (rich) {
    // A copy: the edits below reach the editor only through Load.
    zp::ProgramData p = editor.Model().Working().program;
    const std::uint8_t bytes[26] = {0x09, 24, 0xFF, 112, 0, 0xF9, 7, 12, 0xEC, 30, 60, 45, 50, 0xD8,
                                    0xF6, 25, 0x43, 40, 10, 55, 2, 0xE2, 20, 0xF1, 0xCE, 33};
    std::copy(std::begin(bytes), std::end(bytes), p.bytes.begin());
    const std::uint8_t osc[45] = {30, 0x82, 45, 20, 10, 60, 0xF6, 15, 25, 3, 72, 60, 0xE7, 55, 20, 35, 40,
                                  12, 90, 30, 60, 45, 40, 50, 0xEC, 88, 48, 0xF1, 30, 10, 25, 5, 99, 40,
                                  80, 50, 70, 35, 0x13, 0x2C, 0x05, 0x88, 40, 0xE2, 0x21};
    // The 26 common bytes are followed by one block of 45 for each oscillator, so the blocks begin
    // at 26 and 71 and end before 116. Both get the same values first, and the two lines below
    // then change bytes 88 and 93 in the second block.
    for (int o = 0; o < 2; ++o) std::copy(std::begin(osc), std::end(osc), p.bytes.begin() + 26 + 45 * o);
    p[26 + 45 + 17] = 40;  // a different VDF envelope for OSC2
    p[26 + 45 + 22] = 0xDD;
    editor.Model().Load(p);
    editor.Window()->update();
  }
  QApplication::processEvents();
  editor.Window()->grab().save(out + QStringLiteral("/main-window.png"));
  // Every parameter dialog, as opened from its panel.
  zp::ParamDialogContext context{editor.Model(), editor.Registry(), {}, editor.GrayMode()};
  // Pairs of dialog and panel ids; the dialog id also names the picture, as in dialog-601.png for
  // panel 101.
  for (const auto& [dialogId, panelId] : {std::pair{601, 101}, {602, 106}, {603, 102}, {604, 107}, {606, 108},
                                          {607, 105}, {609, 104}, {611, 109}, {612, 103}}) {
    auto dialog = zp::MakeParameterDialog(dialogId, panelId, context, editor.Window());
    dialog->show();
    QApplication::processEvents();
    dialog->grab().save(out + QStringLiteral("/dialog-%1.png").arg(dialogId));
    dialog->hide();
  }
  editor.OpenKeyboardDialog();
  QApplication::processEvents();
  editor.Keyboard()->grab().save(out + QStringLiteral("/keyboard.png"));
  // Built directly with fixed port names, so the picture doesn't depend on the ports of the
  // machine. As a local declared after the editor it is destroyed first and leaves its parent
  // window then, which keeps the parent from deleting it.
  zp::MidiSetupDialog setup({"Port A", "USB MIDI Interface"}, true, 1, {}, 1, editor.GrayMode(), editor.Registry(),
                            editor.Window());
  setup.ShowInputs({"USB MIDI Interface", "Keystation 49"}, "Keystation 49", true);
  setup.show();
  QApplication::processEvents();
  setup.grab().save(out + QStringLiteral("/midi-setup.png"));

  // The program browser on a folder of programs, the third one heard: on
  // its own, and beside the main window that shows it.
  const QString folder = settings.filePath(QStringLiteral("ZP-40 Programs"));
  QDir().mkpath(folder);
  // Makes the bytes of one program file from the default program. Byte 81 is byte 36 of the second
  // oscillator (36 + 45) and gets half the cutoff, rounded down: 75 gives 37. The returned array
  // copies the dump, which ends with the call.
  const auto program = [](int mode, int sound1, int sound2, int cutoff) {
    zp::WorkingProgram w;
    w.program = zp::DefaultProgram();
    w.program[0] = static_cast<std::uint8_t>(mode);
    w.program[1] = static_cast<std::uint8_t>(sound1);
    w.program[3] = static_cast<std::uint8_t>(sound2);
    w.program[36] = static_cast<std::uint8_t>(cutoff);
    w.program[81] = static_cast<std::uint8_t>(cutoff / 2);
    const zp::StoredDump d = zp::BuildStoredDump(w);
    return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size()));
  };
  // Sums of programs are dumps laid end to end, so the bank file holds three. The .mid sample is
  // only the four-byte tag that opens a MIDI file.
  const std::pair<const char*, QByteArray> samples[] = {
      {"Analog Bass.syx", program(0, 62, 0, 40)},
      {"Bell Pad.syx", program(1, 40, 88, 70)},
      {"Brass Section.syx", program(1, 30, 31, 80)},
      {"Choir.mid", QByteArray("MThd")},
      {"Factory Bank.syx", program(0, 2, 0, 90) + program(1, 10, 55, 60) + program(2, 1, 0, 99)},
      {"Glass Keys.syx", program(1, 8, 90, 85)},
      {"Strings 2.syx", program(0, 20, 0, 75)},
      {"Strings 10.syx", program(1, 20, 21, 65)},
      {"Warm Pad.syx", program(1, 45, 46, 50)},
  };
  for (const auto& [name, bytes] : samples) {
    // Closed at the end of each round, so the contents are written out before the browser reads
    // the folder.
    QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  // The answer has to be waiting before ChooseFolder asks for a folder.
  files.folderAnswers = {folder};
  editor.OnCommand(zp::res::kCmdBrowsePrograms);
  zp::ProgramBrowser* browser = editor.Browser();
  QMetaObject::invokeMethod(browser, [browser] { browser->ChooseFolder(); });
  // Runs the event loop until the browser has taken the folder and finished reading it. The limit
  // of 200 rounds keeps a read that doesn't finish from hanging the run.
  for (int i = 0; i < 200 && (browser->Folder() != folder || browser->Reading()); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // The folder lies in this run's scratch folder, whose name means nothing
  // to a reader: the picture names the kind of place a user keeps programs.
  browser->FolderField()->setText(QStringLiteral("/home/user/ZP-40 Programs"));
  browser->resize(QSize(600, editor.Window()->height()));
  // Rows count from zero, so this is the third. The events processed next let the selection take
  // effect before either window is grabbed.
  browser->List()->setCurrentIndex(browser->List()->model()->index(2, 0));  // as the arrow keys move it
  QApplication::processEvents();
  const QImage list = browser->grab().toImage();
  list.save(out + QStringLiteral("/browser.png"));
  // Grabbed anew, because main-window.png was taken before the browser selected a program.
  const QImage main = editor.Window()->grab().toImage();
  // Image sizes are in device pixels, so the gap of 12 is 6 logical pixels at scale 2. The taller
  // picture sets the height.
  QImage both(main.width() + 12 + list.width(), std::max(main.height(), list.height()), QImage::Format_RGB32);
  // Set before the painter opens, which makes its coordinates logical. That is why the list's
  // position is divided by the ratio: a main picture 1600 pixels wide at scale 2 puts it at 1612 /
  // 2 = 806.
  both.setDevicePixelRatio(main.devicePixelRatio());
  // A new QImage holds undefined pixels; the fill also colours the gap and the space under the
  // shorter picture.
  both.fill(QColor(90, 100, 110));
  {
    // The block ends the painter before the image is saved.
    QPainter painter(&both);
    painter.drawImage(QPoint(0, 0), main);
    painter.drawImage(QPointF((main.width() + 12) / main.devicePixelRatio(), 0), list);
  }
  both.save(out + QStringLiteral("/browser-with-main-window.png"));
  // Runs while the MIDI backend and the scripted dialogs still exist.
  editor.Shutdown();
  return 0;
}
