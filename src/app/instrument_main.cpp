// brenmar-instrument: the virtual XV-5080 on a JACK MIDI link, for end-to-end tests and for
// trying the editor without hardware in another process.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/command_line.h"
#include "instrument/virtual_instrument.h"
#include "midi/jack_ports.h"
#include "midi/qt_scheduler.h"

namespace {

using namespace brenmar;

constexpr std::string_view kUsage =
    "usage: brenmar-instrument --jack NAME [options]\n"
    "  --jack NAME            JACK client name; the ports are NAME:in and NAME:out\n"
    "  --device N             device id, decimal 0..127 (default 16, shown as Dev. ID 17)\n"
    "  --latency MS           wait this many milliseconds before answering (default 0)\n"
    "  --wire-speed           send no faster than a MIDI cable (31,250 baud)\n"
    "  --rx-exclusive-off     ignore data sets and data requests, as with Receive Exclusive off\n"
    "  --lose-replies N       lose every Nth answer to a data request, as a lossy MIDI path does\n"
    "  --lose-data-sets N     lose every Nth data set received\n"
    "  --fill zero|factory|random[:SEED]|FILE\n"
    "                         initial memory: zeros (default), random bytes, or an XV data file\n"
    "  --dump-user FILE       on exit (SIGINT/SIGTERM) write the user memory as an XV data file\n"
    "  --dump-buffer FILE     on exit write the temporary areas and System as an XV data file\n"
    "  -h, --help             print this and exit\n"
    "  -v, --version          print the version and exit\n";

struct Settings {
  std::string jackName;
  VirtualInstrument::Options instrument;
  std::string fill = "zero";
  std::string dumpUser;
  std::string dumpBuffer;
};

// Succeeds only when the whole text is one number that fits the type: "12x" fails on its trailing
// character, an empty text fails, and "-1" fails for std::size_t because from_chars takes no minus
// sign for unsigned types.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty on success, else what is wrong with the command line.
std::string Parse(const std::vector<std::string>& args, Settings& settings) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after the option and moves i past it, so that the value is not read again
    // as an argument of its own; past the last argument it gives nothing.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--wire-speed") {
      settings.instrument.wireSpeed = true;
    } else if (arg == "--rx-exclusive-off") {
      settings.instrument.receiveExclusive = false;
    } else if (arg == "--jack" || arg == "--fill" || arg == "--dump-user" || arg == "--dump-buffer" ||
               arg == "--device" || arg == "--latency" || arg == "--lose-replies" || arg == "--lose-data-sets") {
      const auto text = value();
      // A missing value and an empty one are refused alike, so "--jack" followed by "" fails here
      // rather than at the final check.
      if (!text || text->empty()) return arg + " needs a value";
      if (arg == "--jack") {
        settings.jackName = *text;
      } else if (arg == "--fill") {
        settings.fill = *text;
      } else if (arg == "--dump-user") {
        settings.dumpUser = *text;
      } else if (arg == "--dump-buffer") {
        settings.dumpBuffer = *text;
      } else if (arg == "--device") {
        const auto id = ParseNumber<int>(*text);
        // Stored as the 7-bit id itself: the default 16 is the one the ready line shows as Dev. ID
        // 17.
        if (!id || *id < 0 || *id > 127) return "--device needs a decimal number from 0 to 127";
        settings.instrument.deviceId = static_cast<Byte>(*id);
      } else if (arg == "--lose-replies" || arg == "--lose-data-sets") {
        const auto n = ParseNumber<std::size_t>(*text);
        // Values 0 and 1 are refused, so a loss setting that is set is always at least 2.
        if (!n || *n < 2) return arg + " needs a whole number from 2 up";
        (arg == "--lose-replies" ? settings.instrument.loseEveryNthReply : settings.instrument.loseEveryNthDataSet) = *n;
      } else {
        // Only --latency is left to reach this branch, since each other option taking a value is
        // matched above.
        const auto ms = ParseNumber<int>(*text);
        if (!ms || *ms < 0 || *ms > 60'000) return "--latency needs milliseconds from 0 to 60000";
        settings.instrument.replyLatency = std::chrono::milliseconds(*ms);
      }
    } else {
      return "unknown argument " + arg;
    }
  }
  // Checked after the loop, so --jack may stand anywhere on the command line.
  if (settings.jackName.empty()) return "--jack NAME is required";
  return {};
}

// Signals only write a byte here; the event loop does the work, outside the handler.
int signalPipe[2] = {-1, -1};

// Does nothing but write(), which may be called inside a handler; with the pipe non-blocking, a
// full pipe drops the byte, but unread bytes are then already waiting, so the event loop still
// wakes.
extern "C" void OnSignal(int number) {
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  switch (FindInfoRequest(args)) {
    case InfoRequest::Help:
      std::cout << kUsage;
      return 0;
    case InfoRequest::Version:
      std::cout << VersionLine("brenmar-instrument");
      return 0;
    case InfoRequest::None:
      break;
  }
  QCoreApplication app(argc, argv);
  Settings settings;
  if (const std::string problem = Parse(args, settings); !problem.empty()) {
    std::cerr << "brenmar-instrument: " << problem << "\n" << kUsage;
    return 2;
  }

  QtScheduler scheduler;
  VirtualInstrument instrument(scheduler, settings.instrument);
  // The memory is filled before the signal pipe and JACK are set up, so a bad --fill ends the
  // program before any ports appear.
  if (const std::string problem = instrument.Fill(settings.fill); !problem.empty()) {
    std::cerr << "brenmar-instrument: cannot fill the memory: " << problem << "\n";
    return 1;
  }

  // Non-blocking, so that neither the handler's write nor the draining read below can stall; the
  // pipe ends are closed in any child process.
  if (::pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    std::cerr << "brenmar-instrument: cannot make a pipe: " << std::strerror(errno) << "\n";
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  // System calls cut short by SIGINT or SIGTERM resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::string error;
  auto jack = JackClientPorts::Open(settings.jackName, &error);
  if (!jack) {
    std::cerr << "brenmar-instrument: " << error << "\n";
    return 1;
  }

  int exitCode = 0;
  // A failing input ends the program with exit code 1; a failing output is only reported and the
  // instrument keeps running.
  auto fatal = [&](const std::string& text) {
    std::cerr << "brenmar-instrument: " << text << "\n";
    exitCode = 1;
    app.quit();
  };
  MidiInput& input = jack->Input();
  MidiOutput& output = jack->Output();
  input.SetErrorHandler(fatal);
  output.SetErrorHandler([](const std::string& text) { std::cerr << "brenmar-instrument: " << text << "\n"; });
  // Every queued message is handed to the instrument, oldest first, each time the input signals.
  input.SetMessageHandler([&] {
    while (input.QueuedCount() > 0) instrument.Receive(input.TakeOldest().bytes);
  });
  // A frame starting with 0xF0 goes out whole as SysEx; any other is sent as a short message, its
  // missing second and third bytes sent as 0; an empty frame is dropped.
  instrument.SetOutput([&](const Bytes& frame) {
    if (!frame.empty() && frame[0] == 0xF0) {
      output.SendSysEx(frame);
    } else if (!frame.empty()) {
      output.SendShort(frame[0], frame.size() > 1 ? frame[1] : 0, frame.size() > 2 ? frame[2] : 0);
    }
  });

  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&] {
    char scratch[16];
    // Empties the pipe so that the notifier does not fire again for signals already seen; several
    // signals lead to one quit.
    while (::read(signalPipe[0], scratch, sizeof scratch) > 0) {
    }
    app.quit();
  });

  std::cerr << "brenmar-instrument: ready on JACK as " << jack->InputPortName() << " and " << jack->OutputPortName()
            << " (Dev. ID " << int{settings.instrument.deviceId} + 1 << ")" << std::endl;
  // Returns once a signal or a failing input has asked the application to quit; the dumps and
  // counts below run only after that.
  app.exec();

  // Takes the writer as a member function pointer; an empty path writes nothing, and a failure
  // sets exit code 1 without stopping the other dump.
  const auto dump = [&](const std::string& path, std::string (VirtualInstrument::*write)(const std::filesystem::path&)
                                                     const) {
    if (path.empty()) return;
    if (const std::string problem = (instrument.*write)(path); !problem.empty()) {
      std::cerr << "brenmar-instrument: cannot write " << path << ": " << problem << "\n";
      exitCode = 1;
    }
  };
  dump(settings.dumpUser, &VirtualInstrument::DumpUserData);
  dump(settings.dumpBuffer, &VirtualInstrument::DumpBuffer);
  const auto& counters = instrument.GetCounters();
  std::cerr << "brenmar-instrument: done; " << counters.identityRequests << " identity requests, " << counters.requests
            << " data requests answered, " << counters.unansweredRequests << " unanswered, " << counters.dataSets
            << " data sets stored, " << counters.refusedDataSets << " refused, " << counters.badChecksums
            << " bad checksums";
  // The lost counts are printed only when at least one loss option was given, since both default
  // to 0.
  if (settings.instrument.loseEveryNthReply || settings.instrument.loseEveryNthDataSet) {
    std::cerr << ", " << counters.repliesLost << " answers and " << counters.dataSetsLost << " data sets lost on purpose";
  }
  std::cerr << "\n";
  return exitCode;
}
