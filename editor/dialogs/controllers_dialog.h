#pragma once
// The Controllers window (MIDI > Controllers...): every parameter the dialogs
// show, under its group's title and by its dialog's name, with the
// controller and channel mapped to it or "none". "Learn" waits for the next
// control change from the MIDI input and maps it to the selected parameter
// (the row says it waits; Escape, "Learn" again or another row stops the
// wait); "Clear" takes the mapping away. Modeless and owned by the main
// window, so it stays usable while a parameter dialog is open.

#include <QDialog>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zp {

class ControllerKnobs;

class ControllersDialog : public QDialog {
  Q_OBJECT
 public:
  // The owner is not its Qt parent: Open shows it with platform::ShowOwned.
  // `inputNote` tells what stands in the way of learning (no MIDI input
  // chosen), or nothing.
  ControllersDialog(ControllerKnobs& knobs, std::function<QString()> inputNote, bool grayMode, QWidget* owner);
  ~ControllersDialog() override;

  // Shows the window, or brings it to the front.
  void Open();

  // "Learn" for the selected parameter, or the end of its wait.
  void ToggleLearn();
  // "Clear" for the selected parameter.
  void ClearSelected();
  // Selects the row of a parameter (its place in ProgramParameters()).
  void SelectParameter(std::size_t param);

  QTreeWidget* Tree() const { return tree_; }
  QPushButton* LearnButton() const { return learn_; }
  QPushButton* ClearButton() const { return clear_; }

 public slots:
  void reject() override;

 protected:
  void done(int result) override;
  // Closed by its title bar or with the main window, it goes also while it waits.
  void closeEvent(QCloseEvent* event) override;
  // Coming to the front, it looks again whether an input is chosen (in MIDI Setup, say).
  void changeEvent(QEvent* event) override;

 private:
  // The rows and buttons again from the mappings and the wait.
  void Refresh();
  void PlaceBesideOwner();
  std::optional<std::size_t> SelectedParameter() const;

  ControllerKnobs& knobs_;
  std::function<QString()> inputNote_;
  QWidget* owner_;
  QTreeWidget* tree_ = nullptr;
  QPushButton* learn_ = nullptr;
  QPushButton* clear_ = nullptr;
  QLabel* hint_ = nullptr;
  std::vector<QTreeWidgetItem*> rows_;  // by the parameter's place; null for unused bits
  bool placed_ = false;
};

}  // namespace zp
