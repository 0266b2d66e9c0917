/*
 * Implements the brenmar-cli commands that list the MIDI ports, send one identity request through
 * a chosen input and output, and search every output for instruments. Each command first makes
 * sure a Qt application exists and builds the standard port providers on a Qt scheduler. It then
 * runs a local event loop until a handler quits it with an answer, a give-up or a port error.
 * OpenCliPorts is the shared step that turns name fragments into an opened input and paced output,
 * writing to err when a name matched nothing or a port would not open.
 */
#include "app/cli_ports.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <ostream>

#include "core/engine/dispatcher.h"
#include "core/link/identity.h"
#include "core/link/instrument_search.h"
#include "core/link/request_retry.h"
#include "core/link/sysex.h"
#include "midi/qt_scheduler.h"
#include "midi/jack_provider.h"
#include "midi/rtmidi_provider.h"
#include "midi/virtual_port.h"

namespace brenmar {

namespace {

// Shown after a name matched nothing, so the user can pick a fragment that does.
void ListPorts(std::ostream& err, const char* kind, const std::vector<std::string>& names) {
  err << "the MIDI " << kind << "s are:\n";
  for (const auto& name : names) err << "  " << name << "\n";
}

}  // namespace

// The application is created only when none exists yet, so a host that already has one keeps it.
// argc_ and argv_ are members because QCoreApplication needs them to stay valid for its whole
// lifetime.
EnsureApplication::EnsureApplication() {
  if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
}

EnsureApplication::~EnsureApplication() = default;

void ShowPortProblems(const StandardPorts& ports, std::ostream& err) {
  for (const auto& problem : ports.rtMidi->Problems()) err << "brenmar-cli: note: " << problem << "\n";
  for (const auto& problem : ports.jack->Problems()) err << "brenmar-cli: note: " << problem << "\n";
}

// The input is matched before the output, so an unmatched input is reported alone. Every failure
// returns default-constructed CliPorts, whose null input is what callers test. When the output
// fails to open, the already opened input is dropped with the local ports.
CliPorts OpenCliPorts(CombinedPortProvider& provider, const std::string& inName, const std::string& outName,
                      std::ostream& err) {
  const auto inputs = provider.InputNames();
  const auto outputs = provider.OutputNames();
  const auto in = FindPort(inputs, inName);
  if (!in) {
    err << "brenmar-cli: no MIDI input matches \"" << inName << "\"\n";
    ListPorts(err, "input", inputs);
    return {};
  }
  const auto outIndex = FindPort(outputs, outName);
  if (!outIndex) {
    err << "brenmar-cli: no MIDI output matches \"" << outName << "\"\n";
    ListPorts(err, "output", outputs);
    return {};
  }
  CliPorts ports;
  std::string error;
  ports.input = provider.OpenInput(*in, &error);
  if (!ports.input) {
    err << "brenmar-cli: cannot open the MIDI input " << inputs[*in] << ": " << error << "\n";
    return {};
  }
  ports.output = provider.OpenPacedOutput(*outIndex, &error);
  if (!ports.output) {
    err << "brenmar-cli: cannot open the MIDI output " << outputs[*outIndex] << ": " << error << "\n";
    return {};
  }
  return ports;
}

// Port names go to out and provider problems to err; the result is always 0.
int CommandPorts(std::ostream& out, std::ostream& err) {
  EnsureApplication application;
  QtScheduler scheduler;
  StandardPorts ports = MakeStandardPorts(scheduler);
  for (const auto& name : ports.provider->InputNames()) out << "in  " << name << "\n";
  for (const auto& name : ports.provider->OutputNames()) out << "out " << name << "\n";
  ShowPortProblems(ports, err);
  return 0;
}

int CommandIdentify(const std::string& inName, const std::string& outName, std::ostream& out, std::ostream& err) {
  EnsureApplication application;
  QtScheduler scheduler;
  StandardPorts standard = MakeStandardPorts(scheduler);
  CliPorts ports = OpenCliPorts(*standard.provider, inName, outName, err);
  if (!ports.input) {
    ShowPortProblems(standard, err);
    return 1;
  }
  // The program's own dispatcher asks, and asks again when no answer comes.
  Session session;
  LinkObserver quiet;
  Dispatcher dispatcher(session, scheduler, quiet);
  session.link.SetOutput(ports.output.get());
  QEventLoop loop;
  std::optional<IdentityReply> reply;
  bool gaveUp = false;
  std::string portError;
  // Each call drains the whole queue. After the first identity reply, later messages are still
  // taken and dropped, so the queue does not grow while the loop winds down.
  ports.input->SetMessageHandler([&] {
    while (ports.input->QueuedCount() > 0) {
      const MidiMessage message = ports.input->TakeOldest();
      if (reply || !IsIdentityReply(message.bytes)) continue;
      reply = ReadIdentityReply(message.bytes);
      dispatcher.HandleMessage(message.bytes);
      loop.quit();
    }
  });
  // Called by the dispatcher once its repeated requests have all gone unanswered.
  dispatcher.SetNoIdentityHandler([&] {
    gaveUp = true;
    loop.quit();
  });
  const auto onError = [&](const std::string& text) {
    portError = text;
    loop.quit();
  };
  ports.input->SetErrorHandler(onError);
  ports.output->SetErrorHandler(onError);
  dispatcher.SendIdentityRequest();
  // These checks catch a reply, give-up or error that arrived during SendIdentityRequest itself. A
  // quit issued before exec does not end the loop, so entering it then would wait for nothing.
  if (!reply && !gaveUp && portError.empty()) loop.exec();
  // The handler captures the loop and dispatcher, which are destroyed before the ports. Clearing
  // it, and detaching the output, keeps a late message from reaching them.
  ports.input->SetMessageHandler({});
  session.link.SetOutput(nullptr);
  // A reply counts even if a port error came after it.
  if (reply) {
    out << reply->caption << "\n";
    return 0;
  }
  if (!portError.empty()) {
    err << "brenmar-cli: " << portError << "\n";
    return 1;
  }
  err << "brenmar-cli: no answer to the identity request, asked " << kRequestAttempts << " times (input "
      << ports.input->Name() << ", output " << ports.output->Name() << ")\n";
  return 1;
}

int CommandFind(std::optional<int> timeoutMs, std::ostream& out, std::ostream& err, const CliContext& context) {
  EnsureApplication application;
  QtScheduler scheduler;
  StandardPorts standard = MakeStandardPorts(scheduler, context.instrument);
  // Without a timeout the default is used; 500 ms becomes Micros of 500000.
  const Micros upperBound = timeoutMs ? Micros{Millis{*timeoutMs}} : kDefaultReplyTimeout;
  InstrumentSearch search(*standard.provider, scheduler, upperBound);
  QEventLoop loop;
  std::optional<InstrumentSearch::Result> result;
  search.SetProgressHandler([&err](const InstrumentSearch::Progress& progress) {
    if (progress.current.empty()) return;
    // asked counts the outputs already finished, so the first one shows as "1 of N".
    err << "brenmar-cli: asking " << progress.current << " (" << progress.asked + 1 << " of " << progress.total << ")\n";
  });
  // std::endl flushes, so each instrument appears as soon as it is found.
  search.SetFoundHandler([&out](const FoundInstrument& found) { out << FoundInstrumentText(found) << std::endl; });
  search.SetDoneHandler([&](const InstrumentSearch::Result& done) {
    result = done;
    loop.quit();
  });
  // After Stop, the search still finishes through the done handler with stopped set, which is the
  // case handled after the loop.
  InterruptWatch interrupt([&search] { search.Stop(); });
  search.Start();
  if (!result) loop.exec();
  for (const std::string& problem : result->problems) err << "brenmar-cli: note: " << problem << "\n";
  const std::size_t count = result->found.size();
  if (result->stopped) {
    err << "brenmar-cli: stopped after " << result->outputsAsked << " of " << standard.provider->OutputNames().size()
        << " outputs; " << count << (count == 1 ? " instrument" : " instruments") << " answered so far\n";
    // 130 is the usual shell status for a process ended by Ctrl-C (128 + SIGINT's 2).
    return 130;
  }
  if (count == 0) {
    err << "brenmar-cli: no instrument answered on the " << result->outputsAsked << " MIDI outputs\n";
    ShowPortProblems(standard, err);
    return 1;
  }
  err << "brenmar-cli: " << count << (count == 1 ? " instrument" : " instruments") << " answered ("
      << result->outputsAsked << " outputs asked)\n";
  return 0;
}

}  // namespace brenmar
