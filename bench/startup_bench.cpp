// Start-up of the whole program against a bare Qt main window: both started alternately on a
// display of their own (an Xvfb this driver starts and stops), each timed from just before its
// exec to the first paint of its main window, which the program reports itself when
// BRENMAR_QUIT_AFTER_FIRST_PAINT is set (ui/widgets/first_paint.h). Prints the medians, their
// ratio and the program's resident size at that moment, then one first start (an empty data
// folder, so the program looks for the instrument) for comparison. The program starts as a
// returning user's does, from a data folder as a session with the default settings leaves it.
//
// usage: bench_startup [--runs N] [--program PATH] [--also PATH] [--bare PATH] [--verbose]
//   --also PATH  another build of the program (the one before a change), timed in the same rounds
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/data_files.h"
#include "core/files/port_names.h"
#include "core/files/settings.h"
#include "core/memory/images.h"
#include "ui/widgets/first_paint.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Reads from fd until `done` says so, EOF, or the time is up. false when the time ran out.
template <typename Done>
bool ReadUntil(int fd, std::string& text, int timeoutMs, Done done) {
  const long long end = MonotonicNanoseconds() + static_cast<long long>(timeoutMs) * 1000000LL;
  char buffer[512];
  while (!done(text)) {
    const long long left = (end - MonotonicNanoseconds()) / 1000000LL;
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// An X server on the first free display number, gone with this object.
class VirtualDisplay {
 public:
  // From :120 on, past the numbers others pick by habit; a number whose lock file exists is
  // taken. Xvfb writes the number to the pipe once it accepts clients.
  bool Start() {
    for (int number = 120; number < 200; ++number) {
      if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      if (StartOn(number)) return true;
    }
    return false;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) EndChild(pid_);
  }
  const std::string& Name() const { return display_; }

 private:
  bool StartOn(int number) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, STDIN_FILENO);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
      const std::string display = ":" + std::to_string(number);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: Xvfb would start afresh each time its last client leaves, as a desktop's
      // server never does, and every run would wait for that.
      execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    std::string text;
    ReadUntil(fds[0], text, 10000, [](const std::string& t) { return t.find('\n') != std::string::npos; });
    close(fds[0]);
    if (text.find('\n') == std::string::npos) {
      EndChild(pid_);
      pid_ = -1;
      return false;
    }
    display_ = ":" + text.substr(0, text.find('\n'));
    return true;
  }

  pid_t pid_ = -1;
  std::string display_;
};

struct Run {
  double milliseconds = 0;
  double cpuMilliseconds = 0;  // user and system time of the process, to its end right after
  long rssKb = 0;
};

struct Options {
  int runs = 10;
  std::string program = BRENMAR_PROGRAM;
  std::string bare = BARE_WINDOW;
  std::string also;  // another build of the program, timed in the same rounds (before and after a change)
  bool verbose = false;
};

// Starts one program with the first-paint report asked for and waits for it. Nothing when it
// failed or took longer than 60 s; its error output is printed then.
std::optional<Run> StartOnce(const std::string& display, const std::string& path, std::vector<std::string> args,
                             const fs::path& work) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const std::string errorFile = (work / "stderr.txt").string();

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const char* const dropped[] = {"DISPLAY=", "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "BRENMAR_QUIT_AFTER_FIRST_PAINT="};
    if (std::none_of(std::begin(dropped), std::end(dropped), [&](const char* d) { return entry.rfind(d, 0) == 0; })) {
      env.push_back(entry);
    }
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back(std::string(brenmar::kQuitAfterFirstPaintVariable) + "=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const long long start = MonotonicNanoseconds();
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    dup2(out[1], STDOUT_FILENO);
    close(out[1]);
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string text;
  const bool inTime = ReadUntil(out[0], text, 60000, [](const std::string& t) { return t.find('\n') != std::string::npos; });
  close(out[0]);
  rusage usage{};
  if (!inTime) {
    EndChild(pid);
  } else {
    wait4(pid, nullptr, 0, &usage);
  }
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };

  long long paint = 0;
  long rss = 0;
  std::istringstream line(text);
  std::string word, rssWord;
  if (!(line >> word >> paint >> rssWord >> rss) || word != "first-paint") {
    std::fprintf(stderr, "%s did not report its first paint%s. Its error output:\n", path.c_str(),
                 inTime ? "" : " within 60 s");
    std::string errors;
    if (FILE* f = std::fopen(errorFile.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) errors.append(buffer, n);
      std::fclose(f);
    }
    std::fputs(errors.c_str(), stderr);
    return std::nullopt;
  }
  return Run{static_cast<double>(paint - start) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime), rss};
}

// What a session with the default settings leaves in its data folder: the settings, the port
// names (none chosen: the built-in instrument) and the copies of the instrument's memory.
bool LeaveAsAfterASession(const fs::path& home) {
  return brenmar::WriteSettings(home, brenmar::Settings{}).empty() &&
         brenmar::WritePortNames(home, brenmar::PortNames{}).empty() &&
         brenmar::SaveExitImages(home, brenmar::MemoryImages{}).empty();
}

// A fresh data folder for every run: the user's own is never touched, and no run finds what
// the one before left. `returning`: as a session left it; otherwise empty, the first start,
// when the program looks for the instrument on every port.
std::optional<Run> StartProgram(const std::string& path, const std::string& display, bool returning) {
  std::string pattern = (fs::temp_directory_path() / "brenmar-startup-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::nullopt;
  const fs::path home = pattern;
  if (returning && !LeaveAsAfterASession(home)) {
    std::fprintf(stderr, "bench_startup: cannot write the data folder %s\n", home.c_str());
    return std::nullopt;
  }
  auto run = StartOnce(display, path, {"--no-splash", "--home", home.string()}, home);
  std::error_code ec;
  fs::remove_all(home, ec);
  return run;
}

std::optional<Run> StartBare(const std::string& path, const std::string& display, const std::vector<std::string>& args) {
  std::string pattern = (fs::temp_directory_path() / "brenmar-startup-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::nullopt;
  auto run = StartOnce(display, path, args, pattern);
  std::error_code ec;
  fs::remove_all(pattern, ec);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One program's runs.
struct Series {
  std::string label;
  std::string path;
  bool bare = false;
  std::vector<double> wall, cpu, rss;
  std::vector<std::string> args = {};

  std::optional<Run> Start(const std::string& display) const {
    return bare ? StartBare(path, display, args) : StartProgram(path, display, true);
  }
  // The ratio of the medians, and the median of each round's own ratio: a round's runs follow
  // each other closely, so a busy moment of the machine weighs on both alike.
  void Print(const Series& yardstick, const Series* withMenus = nullptr) const {
    std::printf("  %-22s median %7.1f ms  (%.1f .. %.1f)  CPU %6.1f ms  RSS %5.1f MB", label.c_str(), Median(wall),
                *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()), Median(cpu),
                Median(rss) / 1024);
    if (!bare) {
      std::vector<double> rounds;
      for (std::size_t i = 0; i < wall.size(); ++i) rounds.push_back(wall[i] / yardstick.wall[i]);
      std::printf("  ratio %.2f (by round %.2f)", Median(wall) / Median(yardstick.wall), Median(rounds));
      if (withMenus) std::printf(", %.2f to the window with menus", Median(wall) / Median(withMenus->wall));
    }
    std::printf("\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--program" && i + 1 < argc) {
      options.program = argv[++i];
    } else if (arg == "--bare" && i + 1 < argc) {
      options.bare = argv[++i];
    } else if (arg == "--also" && i + 1 < argc) {
      options.also = argv[++i];
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else {
      std::fprintf(stderr, "usage: bench_startup [--runs N] [--program PATH] [--also PATH] [--bare PATH] [--verbose]\n");
      return 2;
    }
  }

  VirtualDisplay display;
  if (!display.Start()) {
    std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
    return 1;
  }

  std::vector<Series> series{{"brenmar --no-splash", options.program, false, {}, {}, {}}};
  if (!options.also.empty()) series.push_back({"--also build", options.also, false, {}, {}, {}});
  series.push_back({"bare main window", options.bare, true, {}, {}, {}});
  series.push_back({"bare window with menus", options.bare, true, {}, {}, {}, {"--menus"}});

  // One start of each first, not counted: the files are in the cache from then on.
  for (const Series& s : series) {
    if (!s.Start(display.Name())) return 1;
  }
  for (int i = 0; i < options.runs; ++i) {
    if (options.verbose) std::printf("run %2d:", i + 1);
    for (Series& s : series) {
      const auto run = s.Start(display.Name());
      if (!run) return 1;
      s.wall.push_back(run->milliseconds);
      s.cpu.push_back(run->cpuMilliseconds);
      s.rss.push_back(static_cast<double>(run->rssKb));
      if (options.verbose) std::printf("  %s %7.1f ms (CPU %6.1f)", s.label.c_str(), run->milliseconds, run->cpuMilliseconds);
    }
    if (options.verbose) std::printf("\n");
  }
  const auto first = StartProgram(options.program, display.Name(), false);
  if (!first) return 1;

  // The processor time (user and system, every thread) is what a busy machine disturbs least.
  std::printf("Exec to the first paint of the main window, Xvfb %s, %d runs each, alternated\n",
              display.Name().c_str(), options.runs);
  // The bare window is the yardstick; the one with menus shows what drawing any text costs.
  const Series& bare = series[series.size() - 2];
  for (const Series& s : series) s.Print(bare, &series.back());
  std::printf("  first start of brenmar (an empty data folder, one run)  %.1f ms  CPU %.1f ms  RSS %.1f MB\n",
              first->milliseconds, first->cpuMilliseconds, static_cast<double>(first->rssKb) / 1024);
  return 0;
}
