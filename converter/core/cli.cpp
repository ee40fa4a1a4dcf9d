/*
 * Turns an argument list into one conversion mode and a list of files, runs that mode over them
 * and returns the exit status. Parsing finishes before any file is touched, so a usage error
 * converts nothing. The hex view returns early; the other modes share one loop that derives each
 * output's name, skips files that cannot go ahead and hands the writing to a common batch. A file
 * that fails sets the status to 1 but does not stop the loop, and the batch's commit at the end
 * can still set it.
 */
#include "converter/core/cli.h"

#include <unistd.h>

#include "converter/core/conversions.h"
#include "converter/core/messages.h"
#include "converter/core/text_conversions.h"
#include "platform/atomic_file.h"

namespace zp::conv {

namespace {

constexpr const char* kUsage =
    "Usage: zpconv [--force] --to-syx FILE.zp...\n"
    "       zpconv [--force] --to-mid FILE.zp...\n"
    "       zpconv [--force] --to-text FILE.zp...\n"
    "       zpconv [--force] --from-text FILE.txt...\n"
    "       zpconv --hex FILE.syx\n"
    "       zpconv --help | --version\n"
    "Without arguments zpconv opens its dialog.\n"
    "  --to-syx  write NAME.syx with the System Exclusive messages of NAME.zp\n"
    "  --to-mid  duplicate NAME.zp as NAME.mid\n"
    "  --to-text, --from-text\n"
    "            NAME.zp as the text NAME.txt, one parameter a line, and back\n"
    "  --hex     print the first 2048 bytes of a file in hexadecimal\n"
    "  --force   replace existing outputs (otherwise they are skipped)\n"
    "  --        end of the options: every later argument is a file, so\n"
    "            names beginning with '-' go after it (zpconv --to-syx -- *.zp)\n"
    "            or are written with their folder (./-old.zp)\n";

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

bool WantsCommandLine(const std::vector<std::string>& args) { return !args.empty(); }

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool force = false;
  std::string mode;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& a : args) {
    if (optionsEnded) {
      files.push_back(a);
      continue;
    }
    // The first "--" is swallowed; a second one is taken as a file of that name.
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Answered at once, so later arguments are never looked at, but a bad option before it has
    // already returned 2.
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    }
    if (a == "--version") {
      out << "zpconv " ZP_VERSION " (" << kAppFullName << ")\n";
      return 0;
    }
    if (a == "--force") {
      force = true;
    } else if (a == "--to-syx" || a == "--to-mid" || a == "--hex" || a == "--to-text" || a == "--from-text") {
      // Giving the same mode twice is refused too, not just two different ones.
      if (!mode.empty()) {
        err << "zpconv: choose one of --to-syx, --to-mid, --to-text, --from-text and --hex\n" << kUsage;
        return 2;
      }
      mode = a;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      err << "zpconv: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      // A lone "-" also lands here, as an ordinary file name.
      files.push_back(a);
    }
  }
  if (mode.empty() || files.empty() || (mode == "--hex" && files.size() != 1)) {
    err << kUsage;
    return 2;
  }
  if (mode == "--hex") {
    const auto viewed = ViewSyxFile(files[0]);
    if (!viewed) {
      err << Fill(kMsgSyxNotFound, files[0]) << "\n";
      return 1;
    }
    out << viewed->text << "\n";
    return 0;
  }
  const bool toSyx = mode == "--to-syx";
  const bool toText = mode == "--to-text", fromText = mode == "--from-text";
  int status = 0;
  // One batch: the outputs that replace files are made durable together.
  platform::WriteBatch batch;
  for (const std::string& file : files) {
    // OutputPath drops two characters and keeps the dot, so "a.zp" becomes "a.syx".
    const std::string output = toText     ? ReplaceExtension(file, "txt")
                               : fromText ? ReplaceExtension(file, "zp")
                                          : OutputPath(file, toSyx ? "syx" : "mid");
    if (!Exists(file)) {
      err << (fromText ? file + ": not found" : Fill(kMsgZpBad, file)) << "\n";
      status = 1;
      continue;
    }
    if (!force && Exists(output)) {
      err << "zpconv: '" << output << "' exists; not replaced (--force replaces it)\n";
      status = 1;
      continue;
    }
    std::vector<std::string> faults;
    // The null question replaces without asking, since the check above has already skipped
    // existing outputs unless --force was given.
    const int result = toText     ? ZpFileToTextFile(file, output, &batch)
                       : fromText ? TextFileToZpFile(file, output, faults, &batch)
                       : toSyx    ? ZpFileToSyxFile(file, nullptr, &batch)
                                  : ZpFileToMidFile(file, nullptr, &batch);
    if (result == kBadSource && fromText) {
      // A garbled file would give a fault a line: the first ones tell enough.
      constexpr std::size_t kShown = 20;
      for (std::size_t i = 0; i < faults.size() && i < kShown; ++i) err << faults[i] << "\n";
      // With 25 faults, 20 are printed and this line reports 5 more.
      if (faults.size() > kShown) err << file << ": " << faults.size() - kShown << " more faults\n";
    } else if (result == kBadSource) {
      err << Fill(kMsgZpBad, file) << "\n";
    }
    if (result == kWriteFailed) err << Fill(kMsgWriteFailed, output) << "\n";
    if (result != kDone) status = 1;
  }
  // A replacement can still fail here after its conversion returned kDone, so the status is final
  // only after this loop.
  for (const platform::WriteBatch::Failure& failure : batch.Commit()) {
    err << Fill(kMsgWriteFailed, failure.path) << "\n";
    status = 1;
  }
  return status;
}

}  // namespace zp::conv
