// The MIDI input in the running editor: MIDI Setup's input row with its
// real widgets, the keys OK writes, an input that is missing and comes back,
// and what arrives together reaching the controller sink as one batch.

#include <QCheckBox>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTimer>
#include <algorithm>

#include "gui/editor_fixture.h"
#include "midi/midi_setup_dialog.h"
#include "resources/menu_commands.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kInputList = 10;
constexpr int kPassThroughBox = 11;

class MidiInputSetup : public EditorFixture {
 protected:
  MidiInputSetup() { midiInput = &input; }
  static QComboBox* List(QDialog& dialog) {
    return qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(kInputList));
  }
  static QCheckBox* PassThroughBox(QDialog& dialog) {
    return qobject_cast<QCheckBox*>(static_cast<MidiSetupDialog&>(dialog).Control(kPassThroughBox));
  }
  static QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }
  FakeMidiInput input;
};

TEST_F(MidiInputSetup, TheInputRowListsPortsByNameNoneFirstAndOkWritesTheKeysThatChanged) {
  // The system lists the editor's own input among the destinations.
  midi.ports.push_back("ZP-40 Voxandel input:in");
  StartEditor();
  EXPECT_TRUE(input.Events().empty());  // nothing is opened without an input
  modal.onRun = [&](QDialog& dialog) {
    // Offered as no output: what the editor sends would come back to it.
    auto* outputs = qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7));
    auto* model = qobject_cast<QStandardItemModel*>(outputs->model());
    ASSERT_EQ(outputs->itemText(3), "ZP-40 Voxandel input:in");
    EXPECT_FALSE(model->item(3)->isEnabled());
    EXPECT_TRUE(model->item(2)->isEnabled());
    QComboBox* list = List(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(list), (QStringList{"None", "Keys A", "Knobs B"}));
    EXPECT_EQ(list->currentIndex(), 0);
    QCheckBox* box = PassThroughBox(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "&Pass notes through");
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());  // nothing to pass without an input
    // Below the controls that were there before, inside the dialog.
    auto& d = static_cast<MidiSetupDialog&>(dialog);
    EXPECT_GE(list->geometry().top(), d.Control(8)->geometry().bottom());
    EXPECT_LE(box->geometry().bottom(), d.height());
    list->setCurrentIndex(2);
    EXPECT_TRUE(box->isEnabled());
    d.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_TRUE(SettingsText().contains("MIDIInputName=Knobs B\n")) << SettingsText().toStdString();
  EXPECT_FALSE(SettingsText().contains("PassNotesThrough"));  // still on, as it was
  // Opened once the output's messages have gone, on a thread of its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  EXPECT_EQ(input.Events(), (std::vector<std::string>{"open 1"}));

  modal.onRun = [&](QDialog& dialog) {
    EXPECT_EQ(List(dialog)->currentIndex(), 2);
    PassThroughBox(dialog)->setChecked(false);
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_TRUE(SettingsText().contains("PassNotesThrough=0\n")) << SettingsText().toStdString();
  EXPECT_FALSE(app->MidiIn().PassThrough());
  EXPECT_EQ(input.Events().size(), 1u);  // the same input stays open

  modal.onRun = [&](QDialog& dialog) {
    EXPECT_FALSE(PassThroughBox(dialog)->isChecked());
    List(dialog)->setCurrentIndex(0);
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_TRUE(SettingsText().contains("MIDIInputName=\n")) << SettingsText().toStdString();
  EXPECT_EQ(input.Events().back(), "close");
  EXPECT_FALSE(app->MidiIn().Input().IsOpen());
}

TEST_F(MidiInputSetup, AMissingInputIsOfferedNotConnectedAndOpensWhenItComesBack) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIChannel=3\nMIDIInputName=Keys C\n");
  StartEditor();
  modal.onRun = [&](QDialog& dialog) {
    QComboBox* list = List(dialog);
    EXPECT_EQ(Items(list), (QStringList{"None", "Keys A", "Knobs B", "Keys C (not connected)"}));
    EXPECT_EQ(list->currentIndex(), 3);
    EXPECT_TRUE(PassThroughBox(dialog)->isChecked());
    EXPECT_TRUE(PassThroughBox(dialog)->isEnabled());
    // Plugged in while the dialog is open: the list follows, on the same name.
    input.SetPorts({"Keys A", "Keys C"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() == 3; }, 5000));
    EXPECT_EQ(Items(list), (QStringList{"None", "Keys A", "Keys C"}));
    EXPECT_EQ(list->currentIndex(), 2);
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  // The same input, nothing of it to write.
  EXPECT_EQ(SettingsText().count("MIDIInputName=Keys C\n"), 1) << SettingsText().toStdString();
  EXPECT_FALSE(SettingsText().contains("PassNotesThrough"));
  // Looked for once a second, and opened now that it is there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  midi.sent.clear();
  ASSERT_TRUE(input.Play({{0x90, 60, 100}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !midi.sent.empty(); }, 5000));
  EXPECT_EQ(midi.sent, (std::vector<Bytes>{{0x92, 60, 100}}));

  // Taken away, it is closed; back again, it is opened again.
  input.SetPorts({"Keys A"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app->MidiIn().Input().IsOpen(); }, 5000));
  input.SetPorts({"Keys C", "Keys A"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  EXPECT_EQ(input.Events().back(), "open 0");
}

// Records what it is offered; takes modulation on the first channel.
// The watch that looks for a port once a second comes between the choice
// and the open that waits for the output's messages: it leaves the open to
// that one, which opens the port once.
TEST_F(MidiInputSetup, TheWatchLeavesAChosenInputToTheOpenThatWaitsForTheOutput) {
  StartEditor();
  modal.onRun = [&](QDialog& dialog) {
    List(dialog)->setCurrentIndex(1);
    static_cast<MidiSetupDialog&>(dialog).accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  auto* watch = app->MidiIn().findChild<QTimer*>("inputWatch");
  ASSERT_NE(watch, nullptr);
  ASSERT_TRUE(QMetaObject::invokeMethod(watch, "timeout", Qt::DirectConnection));
  EXPECT_FALSE(app->MidiIn().Input().IsOpen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  QCoreApplication::processEvents();  // the open that waited has had its turn
  app->MidiIn().Input().InputPortNames();  // the open in the background is done
  EXPECT_EQ(input.Events(), (std::vector<std::string>{"open 0"}));
}

class KnobSink : public ControllerSink {
 public:
  std::vector<Bytes> offered;
  int ends = 0;
  bool ControllerArrived(const ControllerEvent& e) override {
    offered.push_back({static_cast<std::uint8_t>(e.channel), static_cast<std::uint8_t>(e.controller),
                       static_cast<std::uint8_t>(e.value)});
    return e.channel == 0 && e.controller == 1;
  }
  void ArrivalsEnded() override { ++ends; }
};

TEST_F(MidiInputSetup, WhatArrivesTogetherIsOneBatchAndTheSinkTakesControllersFirst) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIChannel=3\nMIDIInputName=Knobs B\n");
  StartEditor();
  KnobSink sink;
  app->SetControllerSink(&sink);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  midi.sent.clear();
  // All of it queued before the event loop runs again: one wake, one batch.
  ASSERT_TRUE(input.Play({{0xB0, 1, 10}, {0x90, 60, 100}, {0xB0, 64, 127}, {0xB0, 7, 5}, {0xB1, 1, 20}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sink.ends > 0; }, 5000));
  QTest::qWait(20);
  EXPECT_EQ(sink.ends, 1);
  EXPECT_EQ(sink.offered, (std::vector<Bytes>{{0, 1, 10}, {0, 64, 127}, {0, 7, 5}, {1, 1, 20}}));
  EXPECT_EQ(midi.sent, (std::vector<Bytes>{{0x92, 60, 100}, {0xB2, 64, 127}, {0xB2, 1, 20}}));
  app->SetControllerSink(nullptr);
}

TEST_F(MidiInputSetup, PassThroughTurnedOffLetsGoOfAHeldSustainPedal) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIChannel=3\nMIDIInputName=Knobs B\n");
  StartEditor();
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  midi.sent.clear();
  ASSERT_TRUE(input.Play({{0xB0, 64, 127}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !midi.sent.empty(); }, 5000));
  // Its release would no longer be passed, and the module would hold every note after.
  modal.onRun = [&](QDialog& dialog) {
    PassThroughBox(dialog)->setChecked(false);
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_NE(std::find(midi.sent.begin(), midi.sent.end(), Bytes{0xB2, 64, 0}), midi.sent.end());
}

// A keyboard unplugged with a key and the pedal down sends no note off and
// no release: the module would hold them until All Notes Off.
TEST_F(MidiInputSetup, AnInputThatGoesLetsGoOfTheKeysAndThePedalItLeftDown) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIChannel=3\nMIDIInputName=Knobs B\n");
  StartEditor();
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  midi.sent.clear();
  ASSERT_TRUE(input.Play({{0x90, 60, 100}, {0xB0, 64, 127}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return midi.sent.size() == 2; }, 5000));
  input.SetPorts({"Keys A"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app->MidiIn().Input().IsOpen(); }, 5000));
  EXPECT_EQ(midi.sent, (std::vector<Bytes>{{0x92, 60, 100}, {0xB2, 64, 127}, {0x82, 60, 0x40}, {0xB2, 64, 0}}));
}

}  // namespace
}  // namespace zp::testing
