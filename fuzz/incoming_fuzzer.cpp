// Everything the instrument input can bring: a byte stream cut into pieces as a backend hands
// them over, joined into messages, dispatched, decoded into the images and applied as changes,
// while a request chain or a Receive transfer may be waiting for replies.
//
// Input: one byte choosing what is waiting (low three bits) and how the stream is cut (the
// rest), one byte for the edit context, then the stream itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "check.h"
#include "core/common/scheduler.h"
#include "core/link/midi_port.h"
#include "core/link/sysex.h"
#include "core/engine/link_engine.h"
#include "core/editing/session.h"
#include "midi/sysex_joiner.h"

namespace {

using namespace brenmar;

// The session's MIDI OUT. Whatever came in, what goes out must be a well-formed message:
// a frame F0 ... F7 with 7-bit data, or a channel message.
class CheckedOutput : public MidiOutput {
 public:
  std::string Name() const override { return "fuzz out"; }
  bool IsOpen() const override { return true; }
  void Close() override {}

 protected:
  void DoSendShort(ByteView message) override {
    FUZZ_CHECK(!message.empty() && (message[0] & 0x80));
    for (std::size_t i = 1; i < message.size(); ++i) FUZZ_CHECK(message[i] < 0x80);
  }
  void DoSendSysEx(ByteView frame) override {
    FUZZ_CHECK(frame.size() >= 2 && frame.front() == kSysExStart && frame.back() == kSysExEnd);
    for (std::size_t i = 1; i + 1 < frame.size(); ++i) FUZZ_CHECK(frame[i] < 0x80);
  }
};

class Input : public MidiInput {
 public:
  std::string Name() const override { return "fuzz in"; }
  bool IsOpen() const override { return true; }
  void Close() override {}
};

// What was stored from the input must be 7-bit: it may be sent on later.
class CheckedObserver : public LinkObserver {
 public:
  void OnParamApplied(const ParamLocation&, ByteView data) override { FUZZ_CHECK(AllSevenBit(data)); }
  void OnBlockStored(const BlockRef&, ByteView data) override { FUZZ_CHECK(AllSevenBit(data)); }
};

// One program side for the whole run, put back to a fresh state before every input: building
// a session maps its megabyte of images anew each time, which costs more than the rest of a
// run together.
struct Rig {
  ManualScheduler scheduler;
  Session session;
  CheckedObserver observer;
  LinkEngine engine{session, scheduler, observer};
  CheckedOutput output;
  Input input;

  Rig() {
    session.link.SetOutput(&output);
    input.SetMessageHandler([this] { engine.dispatcher.OnInputReady(input); });
  }

  void Reset(std::uint8_t edit) {
    engine.receiver.Stop();
    engine.receiver.Close();
    engine.chain.Stop();
    scheduler.RunUntilIdle(100'000);
    while (input.QueuedCount() > 0) input.RemoveOldest();
    std::fill(session.images.BuffImage.begin(), session.images.BuffImage.end(), Byte{0});
    std::fill(session.images.UserImage.begin(), session.images.UserImage.end(), Byte{0});
    session.transfer = TransferState{};
    session.link.SetDeviceId(kDefaultDeviceId);
    engine.dispatcher.SendIdentityRequest();  // off-line, caption reset
    session.edit = EditContext{};
    session.edit.EditMode = static_cast<Mode>(1 + edit % 3);
    session.edit.CurrentPart = (edit >> 2) & 31;
    session.edit.CurrentTone = (edit >> 3) & 3;
  }
};

void StartWaiting(int what, LinkEngine& engine) {
  switch (what) {
    case 1: engine.chain.Start(ChainMode::SystemAndScale, BlockRef{Area::System, 0, kBlockCommon, 0}); break;
    case 2: engine.chain.Start(ChainMode::ModePatch, BlockRef{Area::Patch, kPatchModeSlot, kBlockCommon, 0}); break;
    case 3: engine.chain.Start(ChainMode::ModeRhythm, BlockRef{Area::Rhythm, kPatchModeSlot, kBlockCommon, 0}); break;
    case 4: engine.chain.StartBankNames(Area::UserPatch); break;
    case 5:
      engine.receiver.Open(false);
      engine.receiver.Start(TransferChoice::RhythmUserBank);
      break;
    case 6:
      engine.receiver.Open(false);
      engine.receiver.Start(TransferChoice::AllUserData);
      break;
    case 7: engine.chain.Start(ChainMode::PerfCommon, BlockRef{Area::Performance, 0, kBlockCommon, 0}); break;
    default: break;  // nothing waits: panel edits and stray replies only
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  if (size < 2) return 0;
  const int waiting = data[0] & 0x07;
  const int cut = data[0] >> 3;  // 0: one piece; else pieces of `cut` bytes
  const ByteView stream(data + 2, size - 2);
  rig.Reset(data[1]);
  SysExJoiner joiner([](Bytes message) { rig.input.Deliver({std::move(message)}); }, {}, 1 << 16);

  StartWaiting(waiting, rig.engine);
  const std::size_t step = cut == 0 ? stream.size() : static_cast<std::size_t>(cut);
  for (std::size_t at = 0; at < stream.size(); at += step) {
    joiner.Feed(stream.subspan(at, std::min(step, stream.size() - at)));
    // The apply timer and, now and then, a reply time-out fall due between pieces.
    rig.scheduler.AdvanceBy(Micros{1500});
  }
  rig.scheduler.RunUntilIdle(100'000);
  // Received bytes land inside the images and never resize them.
  FUZZ_CHECK(rig.session.images.BuffImage.size() == kBuffImageSize);
  FUZZ_CHECK(rig.session.images.UserImage.size() == kUserImageSize);
  return 0;
}
