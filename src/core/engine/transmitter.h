#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/common/scheduler.h"
#include "core/engine/block_sender.h"
#include "core/engine/receiver.h"
#include "core/engine/verifier.h"

namespace brenmar {

// The Transmit dialog ("TRANSMIT  DATA") as a state machine. Each unit (a performance, a patch,
// a rhythm set, or one part of the temporary Performance with its patch or rhythm) is sent from
// its own scheduler step, once the output has passed the unit before to the wire: the
// progress follows the data, the user interface stays responsive and "STOP" takes effect
// before the next unit. With "Verify" on, every block sent is read back afterwards.
class Transmitter : public TransferMachine {
 public:
  Transmitter(Session& session, Scheduler& scheduler, BlockSender& sender, Verifier& verifier);
  ~Transmitter();

  // "START": ignored without a choice or while running.
  void Start() override;
  using TransferMachine::Start;
  void Close() override;

  // The last verification's result, while the dialog shows it.
  const std::optional<Verifier::Result>& Verification() const { return verification_; }

 private:
  struct Unit {
    Area area;
    int slot;
  };

  void Step(std::size_t i);
  void Schedule(std::size_t i);
  // Runs `task` once the output has handed every waiting frame to the wire.
  void WhenSent(std::function<void()> task);
  void Sent();
  void Verify();
  void Finish();
  void StopAction() override;
  // "STOP": the unit being sent goes out whole, nothing follows it; the status names it.
  void OnUserStop() override;

  Scheduler& scheduler_;
  BlockSender& sender_;
  Verifier& verifier_;
  std::vector<Unit> units_;  // the user units of choices 1, 2, 3 and 5, in sending order
  std::vector<SentBlock> sent_;  // recorded for the verification
  std::optional<Verifier::Result> verification_;
  Scheduler::TimerId timer_ = 0;
  std::string lastSent_;  // the unit last handed to the output, for the stop text
};

enum class UnitKind { Performance, Patch, Rhythm };

// Writes the performance, patch or rhythm being edited into a user location of the instrument
// (the send queue's "WR_PF_XV", "WR_PT_XV", "WR_RM_XV"): the unit is first fetched again from
// the instrument's temporary area, then sent to the user location. UserImage changes only when
// the unit is actually sent; if the instrument does not answer, nothing is written anywhere.
class UserWriter {
 public:
  UserWriter(Session& session, RequestChain& chain, BlockSender& sender, Verifier& verifier);

  // False (and nothing happens) for a location outside the user bank. With `verify`, the
  // written unit is read back from the user location afterwards; the result is the transfer
  // text (status bar panel 4).
  bool Write(UnitKind kind, int location, bool verify = false);
  // The Write dialog's name box: the name cut or padded to 12 characters, written into the
  // temporary unit's common block in BuffImage and sent at once.
  void SendUnitName(UnitKind kind, const std::string& name);
  std::size_t UnitsWritten() const { return written_; }
  const std::optional<Verifier::Result>& Verification() const { return verification_; }

  // Without a pacer the fetched unit goes out at once. With one, its data sets are handed to
  // the pacer, which sends each through SendDataSet when the output is ready for it and calls
  // FinishWrite after the last one, or after fewer when the user stopped.
  using Pacer = std::function<void(std::vector<SentBlock> sets)>;
  void SetPacer(Pacer pacer) { pacer_ = std::move(pacer); }
  bool SendDataSet(const SentBlock& set);
  // Ends a write: counts it when it is complete and reads it back when asked to; `done` runs
  // when nothing more will happen (after the verification, when there is one).
  void FinishWrite(bool complete, std::function<void()> done = {});
  // Told of every complete write, with the user slot it filled (UserImage holds the unit now).
  using WrittenHandler = std::function<void(Area userArea, int slot)>;
  void SetWrittenHandler(WrittenHandler handler) { writtenHandler_ = std::move(handler); }

 private:
  void OnUnitFetched(Area area, int slot);
  BlockRef TemporaryCommon(UnitKind kind) const;

  Session& session_;
  RequestChain& chain_;
  BlockSender& sender_;
  Verifier& verifier_;
  Pacer pacer_;
  WrittenHandler writtenHandler_;
  Area writeArea_ = Area::UserPatch;  // where the running write goes
  int writeSlot_ = 0;
  std::vector<SentBlock> sent_;  // the data sets of the running write, for its verification
  std::size_t written_ = 0;
  bool verify_ = false;
  std::optional<Verifier::Result> verification_;
};

}  // namespace brenmar
