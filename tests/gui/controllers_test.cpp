// Knobs mapped to parameters in the running editor: the Controllers window
// learns and clears, the settings file keeps what it learnt, and a knob
// turned while a parameter dialog is open moves the dialog's own controls
// and leaves the module on the last value.

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

#include "dialogs/controllers_dialog.h"
#include "dialogs/param_dialog.h"
#include "dialogs/parameter_dialogs.h"
#include "panel/panel_layout.h"
#include "support/recording_listener.h"
#include "editor_fixture.h"
#include "midi/controller_knobs.h"
#include "program/panel_ids.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"
#include "support/params_by_name.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Controllers : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
  }
  ControllersDialog* OpenFromTheMenu() {
    app->CommandAction(res::kCmdControllers)->trigger();
    ControllersDialog* dialog = app->ControllersView();
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }
  // What the input hands over of one batch.
  void Arrive(std::initializer_list<ControllerEvent> events) {
    for (const ControllerEvent& e : events) app->Knobs().ControllerArrived(e);
    app->Knobs().ArrivalsEnded();
  }
  void Map(std::string_view group, std::string_view name, int controller) {
    app->Knobs().Learn(Param(group, name));
    Arrive({{0, controller, 0}});
  }
  // The program of every dump sent.
  std::vector<ProgramData> Dumps() const {
    std::vector<ProgramData> out;
    for (const Bytes& m : midi.sent) {
      if (m.size() != kProgramDumpSize) continue;
      ProgramData p{};
      UnpackTransmittedProgram(std::span<const std::uint8_t, kTransmitPackedSize>(m.data() + kDumpHead.size(),
                                                                                   kTransmitPackedSize),
                               p);
      out.push_back(p);
    }
    return out;
  }
  static QTreeWidgetItem* Row(ControllersDialog* dialog, std::string_view group, std::string_view name) {
    for (QTreeWidgetItem* item : dialog->Tree()->findItems(QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                                                           Qt::MatchExactly | Qt::MatchRecursive)) {
      if (item->parent() && item->parent()->text(0).toStdString() == group) return item;
    }
    return nullptr;
  }
};

TEST_F(Controllers, LearnMapsTheNextControllerEscapeStopsWaitingAndClearUnmaps) {
  ControllersDialog* dialog = OpenFromTheMenu();
  ASSERT_TRUE(dialog);
  QTreeWidgetItem* cutoff = Row(dialog, "VDF 1", "Cutoff");
  ASSERT_TRUE(cutoff);
  // This editor has no input to learn from, and the window says where to choose one.
  EXPECT_TRUE(dialog->findChild<QLabel*>("hint")->text().contains("MIDI Setup"));
  EXPECT_EQ(cutoff->text(1), "none");
  dialog->Tree()->setCurrentItem(cutoff);
  QTest::mouseClick(dialog->LearnButton(), Qt::LeftButton);
  EXPECT_EQ(cutoff->text(1), "waiting...");
  // Waiting, it still says that no input is chosen.
  EXPECT_TRUE(dialog->findChild<QLabel*>("hint")->text().contains("MIDI Setup"));
  const std::size_t sentBefore = midi.sent.size();
  Arrive({{2, 74, 30}});
  EXPECT_EQ(cutoff->text(1), "74");
  EXPECT_EQ(cutoff->text(2), "3");
  EXPECT_EQ(midi.sent.size(), sentBefore);  // learning sets nothing
  EXPECT_TRUE(SettingsText().contains("[Controllers]\nVDF 1/Cutoff=74 3\n")) << SettingsText().toStdString();

  // The same knob learnt for another parameter moves there; Escape ends a
  // wait and leaves the window open.
  QTreeWidgetItem* intensity = Row(dialog, "VDF 1", "EG Intensity");
  dialog->Tree()->setCurrentItem(intensity);
  QTest::keyClick(dialog->Tree(), Qt::Key_Return);
  EXPECT_EQ(intensity->text(1), "waiting...");
  QTest::keyClick(dialog->Tree(), Qt::Key_Escape);
  EXPECT_EQ(intensity->text(1), "none");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(app->Knobs().Learning());
  QTest::keyClick(dialog->Tree(), Qt::Key_Return);
  Arrive({{2, 74, 30}});
  EXPECT_EQ(intensity->text(1), "74");
  EXPECT_EQ(cutoff->text(1), "none");
  EXPECT_FALSE(SettingsText().contains("VDF 1/Cutoff")) << SettingsText().toStdString();

  QTest::mouseClick(dialog->ClearButton(), Qt::LeftButton);
  EXPECT_EQ(intensity->text(1), "none");
  EXPECT_FALSE(app->Knobs().Map().ParameterAt({2, 74}));
  EXPECT_FALSE(SettingsText().contains("VDF 1/")) << SettingsText().toStdString();
}

// Closed by Return on its focused Close button and opened again, Return in
// the list learns again: Close does not stay the window's default.
TEST_F(Controllers, ReopenedAfterReturnOnCloseReturnInTheListLearns) {
  ControllersDialog* dialog = OpenFromTheMenu();
  ASSERT_TRUE(dialog);
  auto* close = dialog->findChild<QPushButton*>(QStringLiteral("close"));
  close->setFocus();
  QTest::keyClick(close, Qt::Key_Return);
  ASSERT_FALSE(dialog->isVisible());
  ASSERT_EQ(OpenFromTheMenu(), dialog);
  QTreeWidgetItem* cutoff = Row(dialog, "VDF 1", "Cutoff");
  dialog->Tree()->setCurrentItem(cutoff);
  dialog->Tree()->setFocus();
  QTest::keyClick(dialog->Tree(), Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(cutoff->text(1), "waiting...");
  QTest::keyClick(dialog->Tree(), Qt::Key_Escape);
}

TEST_F(Controllers, QuittingWhileLearnWaitsClosesTheWindowToo) {
  ControllersDialog* dialog = OpenFromTheMenu();
  ASSERT_TRUE(dialog);
  dialog->Tree()->setCurrentItem(Row(dialog, "VDF 1", "Cutoff"));
  QTest::keyClick(dialog->Tree(), Qt::Key_Return);
  ASSERT_TRUE(app->Knobs().Learning());
  // Left open, the window would keep the editor running without its main window.
  app->CommandAction(res::kCmdExit)->trigger();
  EXPECT_FALSE(app->Window()->isVisible());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(app->Knobs().Learning());
}

TEST_F(Controllers, ASweepWhileTheVdfDialogIsOpenMovesItsControlsAndTheLastDumpCarriesTheLastValue) {
  Map("VDF 1", "Cutoff", 74);
  Map("VDF 1", "Keyboard Tracking Mode", 75);
  Map("VDA 1", "Attack Time", 76);
  // Byte 70 also holds the VDA's mode and four bits no dialog shows.
  ProgramData start = app->Model().Committed();
  start[70] = 0xCC;
  app->Model().Load(start);
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    std::size_t dumpsInDialog = 0;
    modal.onRun = [&](QDialog& d) {
      auto& dialog = static_cast<ParamDialog&>(d);
      midi.sent.clear();
      for (int v = 0; v <= 120; v += 8) Arrive({{0, 74, v}, {0, 74, v + 4}, {0, 75, v}, {0, 76, 127 - v}});
      // The scroll bar and its value text show the last value, the radio
      // button the last band; the other group's knob did nothing.
      EXPECT_EQ(dialog.Bar(3)->value(), 97);  // 124 of 127
      EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(4))->text(), "97");
      EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog.Control(44))->isChecked());
      const std::vector<ProgramData> dumps = Dumps();
      dumpsInDialog = dumps.size();
      ASSERT_FALSE(dumps.empty());
      EXPECT_EQ(dumps.back()[36], 97);
      EXPECT_EQ(dumps.back()[70], 0xCF);
      EXPECT_EQ(dumps.back()[58], start[58]);
      dialog.Command(ok ? 1 : 2);
    };
    QTest::mouseDClick(app->Window()->Panel(kPanelVdf1), Qt::LeftButton, {}, QPoint(20, 20));
    modal.onRun = nullptr;
    // One dump a batch, and the one after the dialog.
    EXPECT_EQ(dumpsInDialog, 16u);
    EXPECT_EQ(app->Model().Committed()[36], ok ? 97 : start[36]);
    // (OK rebuilds the mode byte by the dialog's own rule, Cancel puts it back.)
    EXPECT_EQ(app->Model().Committed()[70] & 0x33, ok ? 0x03 : 0x00);
    if (!ok) {
      EXPECT_EQ(app->Model().Committed()[70], 0xCC);
    }
    EXPECT_EQ(Dumps().back(), app->Model().Committed());
    if (ok) {
      EXPECT_EQ(app->Model().UndoName(), "VDF 1");
      ASSERT_TRUE(app->Model().Undo());
    }
    EXPECT_EQ(app->Model().Committed(), start);
  }
}

TEST_F(Controllers, OutsideTheDialogsAKnobChangesTheProgramAndItsPanel) {
  Map("VDF 1", "Cutoff", 74);
  midi.sent.clear();
  Arrive({{0, 74, 10}, {0, 74, 0}});
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(Dumps().back()[36], 0);
  EXPECT_EQ(app->Model().Committed()[36], 0);
  EXPECT_EQ(app->Model().UndoName(), "VDF 1 Cutoff");
  EXPECT_TRUE(app->Doc().ProgramModified());
}

// Every parameter a dialog shows is found by a knob in that dialog, on the
// right control: a Double program, each parameter moved to another value in
// its own dialog, stores that value and nothing else, and sends nothing.
TEST(KnobInDialog, EveryParameterMovesItsOwnControlAndNoOtherBit) {
  RecordingListener listener;
  ProgramModel model{listener};
  WindowRefRegistry registry;
  ParamDialogContext context{model, registry, {}, false};
  model.ResetToDefault();
  ProgramData start = DefaultProgram();
  start[offs::kModeFlags] = 0x01;  // Double
  // Every bit no dialog shows set, which a dialog's own rebuilding of a byte would clear.
  for (const ParamDescriptor& u : ProgramParameters()) {
    if (u.form == ParamForm::UnusedBits) SetFieldBits(start, u, u.max);
  }
  int checked = 0;
  for (const res::PanelPlace& place : res::kPanels) {
    for (const ParamDescriptor& d : ProgramParameters()) {
      if (PanelIdOf(d.group) != place.id || !Mappable(d)) continue;
      SCOPED_TRACE(ControllerKey(d));
      model.Load(start);
      model.BeginDialog();
      const std::unique_ptr<ParamDialog> dialog = MakeParameterDialog(place.dialogId, place.id, context, nullptr);
      ASSERT_TRUE(dialog);
      const ValueRange range = ValuesOffered(start, d);
      const int value = FieldValue(start, d) == range.max ? range.min : range.max;
      listener.Clear();
      EXPECT_TRUE(dialog->MoveControl(d, value));
      ProgramData expected = start;
      SetFieldValue(expected, d, value);
      // Into Drums the OSC Basic dialog gives OSC1 its first kit.
      if (d.name == "OSC Mode") expected[offs::kOsc1MultiSound] = model.Working().program[offs::kOsc1MultiSound];
      EXPECT_EQ(model.Working().program, expected);
      EXPECT_TRUE(listener.sent.empty());
      dialog->Command(2);
      model.EndDialog(place.id);
      ++checked;
    }
  }
  const auto table = ProgramParameters();
  EXPECT_EQ(checked, std::count_if(table.begin(), table.end(), [](const ParamDescriptor& d) { return Mappable(d); }));
}

}  // namespace
}  // namespace zp::testing
