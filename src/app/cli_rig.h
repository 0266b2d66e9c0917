#pragma once

#include <QEventLoop>
#include <algorithm>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/cli.h"
#include "app/cli_ports.h"
#include "app/cli_transfer.h"
#include "core/engine/link_engine.h"
#include "midi/qt_scheduler.h"

namespace brenmar {

// What the commands that talk to the instrument share (receive, transmit, get, set); internal
// to brenmar-cli.

// The session's MIDI OUT: counts the frames handed to the paced port, so that progress can
// follow what has actually left rather than what is waiting in the queue.
class CountingOutput : public MidiOutput {
 public:
  explicit CountingOutput(PacedMidiOutput& port) : port_(port) {}
  std::string Name() const override { return port_.Name(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  void Close() override { port_.Close(); }

  Micros QueuedTime() const override { return port_.QueuedTime(); }

  std::size_t FramesHandedOver() const { return frames_; }
  std::size_t FramesSent() const { return frames_ - std::min(frames_, port_.QueuedFrames()); }
  bool Drained() const { return port_.QueuedFrames() == 0; }

 protected:
  void DoSendShort(ByteView message) override {
    port_.SendShort(message.empty() ? 0 : message[0], message.size() > 1 ? message[1] : 0,
                    message.size() > 2 ? message[2] : 0);
  }
  void DoSendSysEx(ByteView frame) override {
    ++frames_;
    port_.SendSysEx(frame);
  }

 private:
  PacedMidiOutput& port_;
  std::size_t frames_ = 0;
};

// Everything one transfer runs on: the application's event loop, the ports, a session and the
// program's own data path (LinkEngine) between them.
class TransferRig : public LinkObserver {
 public:
  explicit TransferRig(const CliContext& context) : context_(context) {}
  ~TransferRig() override {
    if (ports_.input) ports_.input->SetMessageHandler({});
    session.link.SetOutput(nullptr);
  }

  // Opens the ports and prepares the built-in instrument. On failure the reason is in err.
  bool Open(const TransferOptions& options, std::ostream& err);

  void BeforeTransfer() {
    if (builtIn_ && context_.beforeTransfer) context_.beforeTransfer(*builtIn_);
  }
  void AfterTransfer() {
    if (builtIn_ && context_.afterTransfer) context_.afterTransfer(*builtIn_);
  }

  // Runs the event loop until Quit (unless that has already happened).
  void Run() {
    if (!quit_) loop_.exec();
  }
  // Runs the event loop once more after an earlier Quit, for a command that waits for several
  // things one after another; returns at once after a port has failed.
  void RunAgain() {
    if (!portError_.empty()) return;
    quit_ = false;
    loop_.exec();
  }
  void Quit() {
    quit_ = true;
    loop_.quit();
  }
  // Runs `task` from the event loop once the current handler has returned.
  void Later(std::function<void()> task) { scheduler_.CallAfter(Micros{0}, std::move(task)); }

  const std::string& PortError() const { return portError_; }
  const CountingOutput& Output() const { return *counting_; }
  std::string OutputName() const { return ports_.output->Name(); }

  // LinkObserver: the System walk has no dialog, so its blocks and texts come this way.
  void OnBlockStored(const BlockRef& ref, ByteView data) override {
    if (onBlock) onBlock(ref, data);
  }
  void OnStatus(StatusPanel panel, const std::string& text) override {
    if (panel == StatusPanel::Transfer && onTransferStatus) onTransferStatus(text);
  }

  std::function<void(const BlockRef&, ByteView)> onBlock;
  std::function<void(const std::string&)> onTransferStatus;

 private:
  const CliContext& context_;
  EnsureApplication application_;
  QtScheduler scheduler_;
  StandardPorts standard_;
  CliPorts ports_;
  std::unique_ptr<CountingOutput> counting_;
  VirtualInstrument* builtIn_ = nullptr;
  QEventLoop loop_;
  bool quit_ = false;
  std::string portError_;

 public:
  Session session;
  LinkEngine engine{session, scheduler_, *this};
};

}  // namespace brenmar
