#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/scheduler.h"
#include "core/engine/link_engine.h"
#include "core/engine/link_observer.h"

namespace brenmar {

// The commands of the send queue, with the texts the windows give them.
enum class QueueCommand {
  Copy,                      // "C": copy by the current copy kind
  Paste,                     // "P": the whole program of the copy kind into the edited one
  PasteWrite,                // "PW": the whole program into a user program
  ReceivePerformance,        // "RWPF"
  ReceivePerformanceCommon,  // "RWPFCF"
  ReceiveParts,              // "RAPR"
  ReceiveModePatch,          // "RAPTCM"
  ReceiveModePatchCommon,    // "RAPTCMB"
  ReceivePartPatch,          // "RAPTCP"
  ReceiveModeRhythm,         // "RARM"
  ReceiveModeRhythmCommon,   // "RARMB"
  ReceivePartRhythm,         // "RARMC"
  WritePerformance,          // "WR_PF_XV"
  WritePatch,                // "WR_PT_XV"
  WriteRhythm,               // "WR_RM_XV"
  SendDataSets,              // a librarian's send: given data sets, one after the other
  FetchForLibrarian,         // "&Add Current …": the edited patch or rhythm tone
};

std::optional<QueueCommand> ParseQueueCommand(std::string_view text);

// What the small progress window shows. It is shown when a command starts and hidden at its
// end; the command's closing text goes to the status bar.
class SendQueueView {
 public:
  virtual ~SendQueueView() = default;
  virtual void OnQueueShow(const std::string& text) = 0;
  virtual void OnQueueText(const std::string& /*text*/) {}
  virtual void OnQueueProgress(int /*done*/, int /*total*/) {}
  virtual void OnQueueHide() = 0;
};

// Runs whole-program copies, pastes, writes and receives one at a time, from scheduler steps:
// the progress window follows the data and STOP takes effect between two data sets. Each
// command ends with a text, also when the instrument does not answer (the request chain's
// time-out), and the queue is free again. A command given while another runs is refused and
// the running one goes on: a write to a user program is never cut short by another command.
// Listens to the engine (add it to the engine's observer) for the answers of copies, librarian
// fetches and the ends of request chains.
class SendQueue : public LinkObserver {
 public:
  // The first step runs this long after the command was given, so the window shows first.
  static constexpr Micros kStartDelay{10'000};

  SendQueue(Session& session, Scheduler& scheduler, LinkEngine& engine);
  ~SendQueue() override;
  SendQueue(const SendQueue&) = delete;
  SendQueue& operator=(const SendQueue&) = delete;

  void SetView(SendQueueView* view) { view_ = view; }

  // Copy kinds: 1 user performance, 2 temporary performance, 3 user patch, 4 temporary patch,
  // 5 user rhythm set, 6 temporary rhythm set. Copy, paste and paste + write read it.
  void SetCopyKind(int kind);
  int CopyKind() const { return copyKind_; }

  // The command by its text and its number (the user program of "C" for kinds 1, 3, 5 and of
  // "PW" and the writes). False when the text names no command or a command is running; the
  // status bar then says why.
  bool SendDatas(std::string_view command, int number = 0);
  // `verify` reads a write to user memory back afterwards.
  bool Run(QueueCommand command, int number = 0, bool verify = false);
  // A librarian's send: `steps` go one after the other, each looped back. `what` names it in
  // the closing text.
  bool RunSteps(std::vector<SentBlock> steps, std::string what);
  // "&Add Current Patch" / "&Add Current Rhythm Tone": asks the instrument for the patch (or the
  // current key's rhythm tone) being edited; `arrived` gets it. False with *why when nothing of
  // the kind is being edited, or the queue is busy.
  using Fetched = std::function<void(const Bytes& record)>;
  bool FetchForLibrarian(bool rhythmTone, Fetched arrived, std::string* why);

  // STOP: a request chain ends now; data sets stop before the next one. The closing text says
  // what was left unsent.
  void Stop();
  bool Running() const { return current_.has_value(); }
  std::optional<QueueCommand> Current() const { return current_; }
  // The closing text of the last command (also shown in the status bar).
  const std::string& LastText() const { return lastText_; }

  void OnCopyBlock(const BlockRef& ref, ByteView data) override;
  void OnCopyUnit(Area area, int slot, ByteView data) override;
  void OnLibrarianData(const BlockRef& ref, ByteView data) override;
  void OnSendQueueDone() override;
  void OnSendQueueProgress(int value, int maximum) override;

 private:
  enum class Phase { Idle, Starting, Chain, Steps, Verifying };

  bool Begin(QueueCommand command, int number, const std::string& text);
  void Watch();
  void Execute();
  bool StartChain(QueueCommand command);
  void StartSteps(std::vector<SentBlock> steps, bool viaWriter);
  void Step(std::size_t i);
  void WhenSent(std::function<void()> task);
  void End(const std::string& text);
  void EndWithChainText();
  std::string Describe(QueueCommand command) const;
  std::optional<ProgramFamily> FamilyOfKind() const;

  Session& session_;
  Scheduler& scheduler_;
  LinkEngine& engine_;
  SendQueueView* view_ = nullptr;
  int copyKind_ = 4;
  std::optional<QueueCommand> current_;
  int number_ = 0;
  Phase phase_ = Phase::Idle;
  Scheduler::TimerId timer_ = 0;
  Scheduler::TimerId watch_ = 0;
  bool verify_ = false;
  BlockRef fetchRef_;
  std::vector<SentBlock> steps_;
  bool viaWriter_ = false;  // the steps are a write to user memory
  bool editStep_ = false;   // the steps are one undo step, open until the command ends
  bool stopRequested_ = false;
  std::string what_;
  Fetched fetched_;
  std::string lastText_;
};

}  // namespace brenmar
