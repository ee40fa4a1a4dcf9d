// The editor's Open of one program file, as a whole process, for timing it
// and its peak memory with /usr/bin/time: open_program FILE prints the
// window title that follows, or the warning shown.

#include <iostream>

#include "files/document.h"
#include "program/program_model.h"

namespace {

class PrintingUi : public zp::DocumentUi, public zp::ProgramListener {
 public:
  zp::Answer AskSaveChanges(std::string_view) override { return zp::Answer::No; }
  void ShowFileWarning(std::string_view text) override { std::cout << text << "\n"; }
  std::optional<std::string> ChooseOpenPath(std::string_view) override { return std::nullopt; }
  std::optional<std::string> ChooseSavePath(std::string_view) override { return std::nullopt; }
  void SetWindowTitle(std::string_view title) override { std::cout << title << "\n"; }
  void SetBusy(bool) override {}
  void Transmit(const zp::WorkingProgram&) override {}
  void RedrawPanels(std::span<const int>) override {}
  void RedrawAllPanels() override {}
  void SetModified() override {}
  void RefreshEditMenu() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: open_program FILE\n";
    return 2;
  }
  PrintingUi ui;
  zp::ProgramModel model(ui);
  zp::Document document(model, ui);
  document.Initialise();
  document.NewProgram();
  document.OpenProgramFile(argv[1]);
  return document.HasFile() ? 0 : 1;
}
