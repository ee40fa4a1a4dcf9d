#include "midi/shell_commands.h"

#include <vector>

#include "files/program_import.h"
#include "midi/midi_output.h"
#include "midi/port_names.h"
#include "resources/settings_keys.h"

namespace zp {

namespace {

constexpr const char* kListHint = " (vxzp --list-ports lists the ports)";

// Nobody to show a box to: what the output would say is said by the caller,
// naming the port.
class QuietUi : public MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view) override {}
  void SetAllNotesOffEnabled(bool) override {}
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// One line in one write, so that it stays whole beside other writers.
void Say(std::ostream& err, const std::string& text) {
  err << "vxzp: " + text + "\n";
  err.flush();
}

// The program of the file, read as File Open reads it: a .zp by the program
// file's rules, any other file scanned for its first program dump.
std::optional<ProgramData> ReadProgram(const std::string& path, std::ostream& err) {
  const ProgramImport found = ImportProgramFile(path);
  switch (found.refusal) {
    case ImportRefusal::None: return found.programs.front().program;
    case ImportRefusal::CannotOpen: Say(err, "cannot open " + Quoted(path)); break;
    case ImportRefusal::NotAFile: Say(err, Quoted(path) + " is not a regular file"); break;
    case ImportRefusal::NoData:
    case ImportRefusal::InvalidZpFile:
    case ImportRefusal::NoProgramDump:
      Say(err, Quoted(path) + " holds no ZP-40 program (a .zp, or a .syx or .mid with a program dump)");
      break;
  }
  return std::nullopt;
}

// The port asked for, or the one the editor would open: its name wins, and
// a number alone counts as it always has (above the ports, the editor's own).
std::optional<std::string> PortName(const SendRequest& request, const platform::ProfileFile& settings,
                                    MidiBackend& backend, std::ostream& err) {
  if (request.port) return *request.port;
  std::string name = settings.GetString(keys::kSection, keys::kMidiPortName, "");
  if (!name.empty()) return name;
  const int setting = settings.GetInt(keys::kSection, keys::kMidiPort, 0);
  if (setting <= 0) {
    Say(err, std::string("no MIDI port is chosen in MIDI Setup; name one with --port NAME") + kListHint);
    return std::nullopt;
  }
  const std::vector<std::string> names = backend.OutputPortNames();
  if (static_cast<std::size_t>(setting) > names.size()) return std::string(kMapperName);
  return names[static_cast<std::size_t>(setting - 1)];
}

// The listed name of the port that `name` stands for, or nothing (said on
// `err`). A name typed with --port is taken as the user wrote it: in full,
// or without ALSA's numbers when that leaves no doubt. The stored one is
// looked for as the editor looks for it, at whatever numbers its device has
// now.
std::optional<std::string> ListedPort(const std::string& name, bool typed, bool systemFound, MidiBackend& backend,
                                      std::ostream& err) {
  const std::vector<std::string> names = backend.OutputPortNames();
  std::vector<std::size_t> ports;
  if (typed) {
    ports = PortsNamed(names, name);
  } else if (const auto at = FindPortName(names, name)) {
    ports = {*at};
  }
  if (ports.size() == 1) return names[ports.front()];
  if (ports.empty()) {
    if (!systemFound) err << std::string(kNoMidiSystemText) + "\n";
    Say(err, "no MIDI output port named " + Quoted(name) + kListHint);
    return std::nullopt;
  }
  std::string all;
  for (const std::size_t at : ports) all += (all.empty() ? "" : ", ") + Quoted(names[at]);
  Say(err, Quoted(name) + " names more than one MIDI output port (" + all + "); give the whole name");
  return std::nullopt;
}

}  // namespace

int ListPortsCommand(MidiBackend& backend, std::ostream& out, std::ostream& err) {
  if (!backend.SystemFound()) err << std::string(kNoMidiSystemText) + "\n";
  for (const std::string& name : backend.OutputPortNames()) out << name << "\n";
  out.flush();
  return 0;
}

int SendCommand(const SendRequest& request, const platform::ProfileFile& settings, MidiBackend& backend,
                WireClock& clock, std::ostream& err) {
  // Asked first: the MIDI system's probe keeps standard error to itself
  // until it has its answer.
  const bool systemFound = backend.SystemFound();
  const auto program = ReadProgram(request.file, err);
  if (!program) return 1;
  const auto asked = PortName(request, settings, backend, err);
  if (!asked) return 1;
  if (*asked == kMapperName) {
    // It is made only while the editor runs, for a patchbay to connect.
    Say(err, std::string("\"MIDI Mapper\" is the editor's own port, which nothing is connected to from a shell; "
                         "name a port with --port NAME") +
                 kListHint);
    return 1;
  }
  const auto name = ListedPort(*asked, request.port.has_value(), systemFound, backend, err);
  if (!name) return 1;
  int channel = request.channel;
  if (channel == 0) {
    channel = settings.GetInt(keys::kSection, keys::kMidiChannel, 1);
    if (channel < 1 || channel > 16) channel = 1;  // as the editor reads it
  }

  QuietUi ui;
  MidiOutput output(backend, ui, clock);
  output.SetMidiChannel(channel - 1);
  output.SetPortSetting(0, *name);
  if (!output.OpenMidiOutput()) {
    Say(err, "cannot open MIDI output port " + Quoted(*name));
    return 1;
  }
  WorkingProgram working;
  working.program = *program;
  output.SendProgramDump(working);  // back once the bytes have had their wire time
  // A message the port refused closed it.
  const bool sent = output.IsOpen();
  output.CloseMidiOutput();
  if (!sent) {
    Say(err, "MIDI output port " + Quoted(*name) + " refused the program");
    return 1;
  }
  return 0;
}

}  // namespace zp
