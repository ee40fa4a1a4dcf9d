// Times a program's start-up to its shown window: runs it RUNS times (a
// first, untimed run warms the file cache and makes its settings), each
// time from just before the exec to the line "shown PEAK_KIB" that the
// shown_probe plugin writes from inside it, and prints the median time in
// microseconds and the median peak resident memory in KiB.
//
//   startup_timer RUNS TITLE PROBE_FOLDER PROGRAM [ARGS...]

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
  long micros = -1;
  long peakKib = 0;
};

Run RunOnce(char** program, const std::string& title, const std::string& probeFolder) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::dup(report[1]);  // without close-on-exec
    const std::string path = probeFolder + (std::getenv("QT_PLUGIN_PATH") ? std::string(":") + std::getenv("QT_PLUGIN_PATH") : "");
    ::setenv("QT_PLUGIN_PATH", path.c_str(), 1);
    ::setenv("QT_QPA_GENERIC_PLUGINS", "zpshownprobe", 1);
    ::setenv("ZP_SHOWN_TITLE", title.c_str(), 1);
    ::setenv("ZP_SHOWN_FD", std::to_string(fd).c_str(), 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(program[0], program);
    ::_exit(127);
  }
  ::close(report[1]);
  Run run;
  char line[128] = {};
  std::size_t got = 0;
  while (got < sizeof line - 1) {
    const ssize_t n = ::read(report[0], line + got, sizeof line - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (line[got - 1] == '\n') break;
  }
  const auto shown = std::chrono::steady_clock::now();
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  long kib = 0;
  if (std::sscanf(line, "shown %ld", &kib) == 1) {
    run.micros = std::chrono::duration_cast<std::chrono::microseconds>(shown - start).count();
    run.peakKib = kib;
  }
  return run;
}

long Median(std::vector<long> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: startup_timer RUNS TITLE PROBE_FOLDER PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::string title = argv[2], probeFolder = argv[3];
  char** program = argv + 4;
  RunOnce(program, title, probeFolder);
  std::vector<long> micros, kib;
  for (int i = 0; i < runs; ++i) {
    const Run run = RunOnce(program, title, probeFolder);
    if (run.micros < 0) {
      std::fprintf(stderr, "startup_timer: %s showed no window titled \"%s\"\n", program[0], title.c_str());
      return 1;
    }
    micros.push_back(run.micros);
    kib.push_back(run.peakKib);
  }
  std::printf("%ld %ld\n", Median(micros), Median(kib));
  return 0;
}
