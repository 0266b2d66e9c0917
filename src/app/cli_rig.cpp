/*
 * Opens the ports of a TransferRig and wires them into its session and engine. Output goes through
 * a frame-counting wrapper, and input and errors come back through handlers that feed the
 * dispatcher or quit the loop.
 */
#include "app/cli_rig.h"

#include <ostream>

#include "midi/virtual_port.h"

namespace brenmar {

bool TransferRig::Open(const TransferOptions& options, std::ostream& err) {
  standard_ = MakeStandardPorts(scheduler_, context_.instrument);
  ports_ = OpenCliPorts(*standard_.provider, options.inPort, options.outPort, err);
  if (!ports_.input) {
    ShowPortProblems(standard_, err);
    return false;
  }
  // The built-in instrument is used only when both ports are the virtual port. builtIn_ otherwise
  // stays null, which refuses --fill and skips the before and after transfer hooks.
  if (ports_.input->Name() == kVirtualPortName && ports_.output->Name() == kVirtualPortName) {
    builtIn_ = &standard_.virtualPorts->Instrument();
  }
  if (!options.fill.empty()) {
    if (!builtIn_) {
      err << "brenmar-cli: --fill works only with the built-in " << kVirtualPortName << " as both ports\n";
      return false;
    }
    if (const std::string problem = builtIn_->Fill(options.fill); !problem.empty()) {
      err << "brenmar-cli: cannot fill the built-in instrument: " << problem << "\n";
      return false;
    }
  }
  // The gap in milliseconds is scaled to microseconds; 20 becomes 20000.
  if (options.gapMs) ports_.output->SetPacing(PacingOptions{Micros{*options.gapMs * 1000L}, false});
  // The session sends through the counting wrapper so that progress can read frames sent. The
  // destructor detaches the session from it before counting_ is freed.
  counting_ = std::make_unique<CountingOutput>(*ports_.output);
  session.link.SetDeviceId(options.deviceId);
  session.link.SetOutput(counting_.get());
  if (options.timeoutMs) engine.chain.SetReplyTimeout(Micros{*options.timeoutMs * 1000L});
  ports_.input->SetMessageHandler([this] { engine.dispatcher.OnInputReady(*ports_.input); });
  // Only the first port error is kept, but every error quits the loop.
  const auto onError = [this](const std::string& text) {
    if (portError_.empty()) portError_ = text;
    Quit();
  };
  ports_.input->SetErrorHandler(onError);
  ports_.output->SetErrorHandler(onError);
  return true;
}

}  // namespace brenmar
