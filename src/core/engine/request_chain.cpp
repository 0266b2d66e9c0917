/*
 * Reads the instrument's memory block by block over one running chain. Each step sends an RQ1
 * request for one block and waits for its reply; DecodeBlock stores the reply in the session
 * images, tells the observers, and then picks the next request from the block just stored and the
 * chain mode. Only one request is awaited at a time, and the retry timer resends it or gives up
 * and breaks the chain with a status text. Answers to earlier repeats of a request are remembered
 * for a while, so late copies are dropped. Read-back requests hand their data to a callback
 * instead of the image, and an open receive dialog gets counters and completion as the chain moves
 * through slots and parts.
 */
#include "core/engine/request_chain.h"

#include <algorithm>

#include "core/banks/program_kinds.h"
#include "core/memory/block_decoder.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// Highest indices the chains step through, each asked from index 0 up. For example, the 32
// performance parts use indices 0..31, the MIDI blocks use 0..15, patch tones use 0..3 and key
// blocks use 0..87.
constexpr int kLastPart = 31;
constexpr int kLastMidi = 15;
constexpr int kLastTone = 3;
constexpr int kLastKey = 87;
// PatchAfterReverb reads this byte from the stored common block, so the common block must already
// be in the image when the reverb reply arrives.
constexpr int kStructureOffset = 13;  // patch common: 0 four tones, 1 multi-partial

BlockRef Ref(Area area, int slot, int block, int index = 0) { return BlockRef{area, slot, block, index}; }

// The whole unit of one slot: the slot's bytes in the area's image, taken at the slot's offset and
// for the length of the area's layout. This is what the copy and librarian observers receive.
Bytes UnitBytes(const MemoryImages& images, Area area, int slot) {
  return GetImageBytes(images.Of(area), SlotImageOffset(area, slot), LayoutSize(AreaInfo(area).layout));
}

}  // namespace

RequestChain::RequestChain(Session& session, Scheduler& scheduler, LinkObserver& observer)
    : session_(session), scheduler_(scheduler), observer_(observer), retry_(scheduler) {}

RequestChain::~RequestChain() = default;

// Only the first request is sent here; every later step is chosen in DecodeBlock when the previous
// reply arrives.
void RequestChain::Start(ChainMode chainMode, const BlockRef& first) {
  mode() = chainMode;
  // One performance asked for from its common block is the whole of it, parts included; asked
  // for from its MIDI blocks (the MIDI filter window) it ends after them.
  wholePerformance_ = chainMode == ChainMode::OneUnit && first.area == Area::Performance && first.block == kBlockCommon;
  Request(first);
}

// Names are fetched from slot 0 upward, and ContinueBankNames asks for each next slot.
void RequestChain::StartBankNames(Area userArea) {
  mode() = ChainMode::BankNames;
  RequestNames(userArea, 0);
}

// Clears the awaited request and its timer, so a reply that still arrives is stored but no longer
// counts as an answer and moves nothing on. The list of late copies is kept, so those copies are
// still dropped.
void RequestChain::Stop() {
  Idle();
  Forget();
}

// Gives a block only when a whole block is awaited from its start. Read-backs, name requests
// (kNamesSize bytes) and ranges that start or end inside a block give nullopt.
// Receiver::OnUserStop uses this to name where a transfer was cut.
std::optional<BlockRef> RequestChain::AwaitedBlock() const {
  if (!awaited_ || awaited_->readBack) return std::nullopt;
  const std::optional<ParamLocation> at = ResolveAddress(awaited_->address);
  if (!at || at->offset != 0 || static_cast<std::size_t>(BlockOf(at->ref).size) != awaited_->size) return std::nullopt;
  return at->ref;
}

// Always asks for the whole block, from offset 0, for the size that its block definition gives.
void RequestChain::Request(const BlockRef& ref) {
  const BlockDef& def = BlockOf(ref);
  Send(ParamAddress(ref, 0), static_cast<std::size_t>(def.size), DescribeBlock(ref));
}

// Asks only for the first kNamesSize bytes of the common block. The shorter reply still resolves
// to the common block at offset 0, so Continue routes it to ContinueBankNames.
void RequestChain::RequestNames(Area userArea, int slot) {
  const BlockRef ref = Ref(userArea, slot, kBlockCommon);
  Send(ParamAddress(ref, 0), kNamesSize, "the name of " + DescribeBlock(ref));
}

// Only counted and sent. No awaited entry and no retry are set up, and any running request stays
// awaited, so the reply is stored but moves no chain on.
void RequestChain::RequestPartial(const Address& address, std::size_t size) {
  ++requestsSent_;
  session_.link.SendRQ1(address, BlockSizeBytes(size));
}

// Idle is called first, so that a reply handed to `handler` is not also treated as a step of the
// previous chain mode.
void RequestChain::ReadBack(const Address& address, std::size_t size, std::string what, ReadBackHandler handler) {
  Idle();
  Send(address, size, std::move(what), std::move(handler));
}

// The wait covers the RQ1 itself, a reply of `size` data bytes plus the DT1 overhead, and whatever
// is still queued on the output. Without an output, nothing queued is counted.
Micros RequestChain::WaitFor(std::size_t size, int attempt) const {
  const MidiOutput* output = session_.link.Output();
  return ReplyWait(kRQ1Length, size + kDT1Overhead, output ? output->QueuedTime() : Micros{0}, timeout_, attempt);
}

// Forget comes first: a new request replaces the awaited one and its retry timer, because only one
// request is ever outstanding.
void RequestChain::Send(const Address& address, std::size_t size, std::string what, ReadBackHandler readBack) {
  Forget();
  // A new request for the same data takes whatever answer comes next.
  std::erase_if(answered_, [&](const Answered& a) { return a.address == address; });
  awaited_ = Awaited{address, size, std::move(what), std::move(readBack)};
  ++requestsSent_;
  session_.link.SendRQ1(address, BlockSizeBytes(size));
  // The resend callback clears `spoilt`, so a checksum error is reported at give-up only when the
  // reply to the latest attempt was rejected. With nothing awaited, it sends nothing and returns a
  // zero wait.
  retry_.Begin(
      WaitFor(size),
      [this](int attempt) {
        if (!awaited_) return Micros{0};
        awaited_->spoilt = false;
        const Address again = awaited_->address;
        const std::size_t size = awaited_->size;
        session_.link.SendRQ1(again, BlockSizeBytes(size));
        return WaitFor(size, attempt);
      },
      [this] { GiveUp(); });
}

// `failed` is moved out first because both Forget and Break reset `awaited_`.
void RequestChain::GiveUp() {
  if (!awaited_) return;
  const Awaited failed = std::move(*awaited_);
  // Picks the message from `spoilt`: a rejected last reply reads as a checksum error; otherwise it
  // is a missing reply, with its address and size.
  const std::string text = failed.spoilt ? " Checksum error in the reply for " + failed.what + " (" +
                                               FormatHexSpaced(failed.address) + ") - transfer stopped"
                                         : " No reply to the request for " + failed.what + " (" +
                                               FormatHexSpaced(failed.address) + ", " + std::to_string(failed.size) +
                                               " bytes) - transfer stopped";
  // A failed read-back reports to its own handler with null data and leaves the chain unbroken.
  // Other requests break the chain.
  if (failed.readBack) {
    // Its answers may still come, one per time it was asked: they are dropped, not stored.
    answered_.push_back({failed.address, failed.size, static_cast<std::size_t>(std::max(retry_.Attempt(), 1)),
                         scheduler_.Now() + timeout_, true});
    Forget();
    failed.readBack(nullptr, text);
    return;
  }
  Break(text);
}

// Used as the dispatcher's answer test for data sets shorter than their block. It is true for the
// read-back now awaited with this address and size, and for read-backs whose late copies are still
// due until their deadline. Such copies reach DecodeBlock and are dropped there.
bool RequestChain::AwaitsReadBack(const Address& address, std::size_t size) const {
  if (awaited_ && awaited_->readBack && awaited_->address == address && awaited_->size == size) return true;
  const Micros now = scheduler_.Now();
  return std::any_of(answered_.begin(), answered_.end(), [&](const Answered& a) {
    return a.readBack && a.address == address && a.size == size && a.stillDue > 0 && a.until >= now;
  });
}

// Expired and used-up entries are purged first. The first entry with the same address and size
// then takes up one copy. Example: a reply on the third attempt records stillDue 2, so the next
// two matching copies are dropped and a third is stored as usual.
bool RequestChain::DropLateCopy(const Address& address, std::size_t size) {
  const Micros now = scheduler_.Now();
  std::erase_if(answered_, [&](const Answered& a) { return a.until < now || a.stillDue == 0; });
  for (Answered& a : answered_) {
    if (a.address == address && a.size == size) {
      --a.stillDue;
      ++duplicates_;
      return true;
    }
  }
  return false;
}

// Leaves the mode and the late-copy list as they are; Idle and Stop deal with the mode.
void RequestChain::Forget() {
  awaited_.reset();
  retry_.End();
}

// The status is shown before the dialog hears of the break. Receiver::ShowStatus ignores text once
// the dialog is not running, and OnChainBroken stops it.
void RequestChain::Break(const std::string& text) {
  Forget();
  Idle();
  session_.transfer.TransferStatus = text;
  ShowTransferStatus();
  Hide();
  if (dialog_) dialog_->OnChainBroken();
}

void RequestChain::Hide() { observer_.OnSendQueueDone(); }

// An open receive dialog takes the text. When another transfer dialog is marked open, the text
// stays only in the session, so it does not overwrite that dialog's status in the panel.
void RequestChain::ShowTransferStatus() {
  const std::string& text = session_.transfer.TransferStatus;
  if (DialogOpen()) {
    dialog_->ShowStatus(text);
  } else if (!session_.transfer.TransferDialogOpen) {
    observer_.OnStatus(StatusPanel::Transfer, text);
  }
}

// Matched by address alone, the same test DecodeBlock uses for an answer.
void RequestChain::OnRejectedFrame(const Address& address) {
  if (awaited_ && awaited_->address == address) {
    // A spoilt answer is as good as none: ask again now rather than after the wait.
    awaited_->spoilt = true;
    retry_.Failed();
  }
}

// A reply answers the request when its address matches; its size is not compared here.
void RequestChain::DecodeBlock(const Address& address, ByteView data) {
  const bool answersRequest = awaited_ && awaited_->address == address;
  // A non-answering data set that is a late copy of an earlier repeat is dropped before it can
  // overwrite the image.
  if (!answersRequest && DropLateCopy(address, data.size())) return;
  if (answersRequest) {
    if (retry_.Attempt() > 1) {
      // The earlier requests may still be answered; those answers are dropped for a while.
      answered_.push_back({address, awaited_->size, static_cast<std::size_t>(retry_.Attempt() - 1),
                           scheduler_.Now() + timeout_, static_cast<bool>(awaited_->readBack)});
    }
    // The handler is taken out before Forget resets `awaited_`. It gets a pointer to its own copy
    // of the bytes, and the image is not touched.
    ReadBackHandler readBack = std::move(awaited_->readBack);
    Forget();
    if (readBack) {
      const Bytes copy(data.begin(), data.end());
      readBack(&copy, {});
      return;
    }
  }

  // The recorder sees the incoming data before the image changes, and only while `ownEcho` is
  // zero.
  if (session_.recorder && session_.ownEcho == 0) {
    if (const auto arriving = ResolveAddress(address)) session_.recorder->WillReceive(arriving->ref, arriving->offset, data);
  }
  const auto location = StoreBlock(session_.images, address, data);
  // An address outside every block resolves to nothing, so there is nothing to refresh or
  // continue.
  if (!location) {
    // Not a block of ours: the last text is shown again and nothing moves on.
    ShowTransferStatus();
    return;
  }
  const BlockRef& ref = location->ref;
  Refresh(ref, data);
  session_.transfer.TransferStatus = BlockStatusText(ref, data);
  // Shown before the chain moves on, so that "Received!" at a transfer's end stays up.
  ShowTransferStatus();

  const ChainMode current = mode();
  // A copy chain wants exactly one block: the observer gets it and the chain goes idle.
  if (current == ChainMode::CopyBlock) {
    observer_.OnCopyBlock(ref, data);
    Idle();
    return;
  }
  // Effect modes end at their one effect block outside the system area. Example: in EffectMfx
  // mode, a patch's MFX reply reaches OnEffectData as a zero start-offset byte followed by the
  // data.
  const bool effectBlock = ref.area != Area::System && ((current == ChainMode::EffectMfx && ref.block == kBlockMfx) ||
                                                         (current == ChainMode::EffectChorus && ref.block == kBlockChorus) ||
                                                         (current == ChainMode::EffectReverb && ref.block == kBlockReverb));
  if (effectBlock) {
    Bytes led{0};
    led.insert(led.end(), data.begin(), data.end());
    observer_.OnEffectData(ref.block, led);
    Idle();
    return;
  }
  // Only a reply to the awaited request that begins at its block's start moves the chain. Data
  // that lands inside a block, or arrives unasked, is stored without advancing.
  if (answersRequest && location->offset == 0) Continue(ref);
}

void RequestChain::Refresh(const BlockRef& ref, ByteView data) {
  observer_.OnBlockStored(ref, data);
  // While a Full chain runs with the dialog open, the counter follows the performance part indices
  // and the user slot numbers.
  const bool counting = DialogOpen() && mode() == ChainMode::Full;
  if (ref.area == Area::Performance && ref.block == kBlockRepeat32 && counting) dialog_->SetCounter(ref.index);
  const bool userArea = ref.area == Area::UserPerformance || ref.area == Area::UserPatch || ref.area == Area::UserRhythm;
  if (userArea && ref.block == kBlockCommon) {
    // Read back from the image: a data set that began inside the block carries no name at its
    // start, but the block still has one.
    const Bytes head = GetBlockBytes(session_.images, ref, 0, kNameLength + 1);
    // Reads up to kNameLength name bytes. The category is the byte after the name, and only for
    // user patches; everything else passes -1.
    const std::size_t nameLength = std::min(kNameLength, head.size());
    const std::string name(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(nameLength));
    const int category = ref.area == Area::UserPatch && head.size() > kNameLength ? head[kNameLength] : -1;
    observer_.OnBankName(ref.area, ref.slot, name, category);
    if (counting) dialog_->SetCounter(ref.slot);
  }
}

void RequestChain::Continue(const BlockRef& ref) {
  switch (ref.area) {
    case Area::System: return ContinueSystem(ref);
    case Area::Performance: return ContinuePerformance(ref);
    case Area::Patch: return ContinuePatch(ref);
    case Area::Rhythm: return ContinueRhythm(ref);
    case Area::UserPerformance: return ContinueUserPerformance(ref);
    case Area::UserPatch: return ContinueUserPatch(ref);
    case Area::UserRhythm: return ContinueUserRhythm(ref);
  }
}

// The Level of the mode sets how far this goes: above 0 the MFX block follows common; from 2 the
// 32 repeated blocks follow; from 3 the chain moves on to the performance.
void RequestChain::ContinueSystem(const BlockRef& ref) {
  const int m = Level(mode());
  if (ref.block == kBlockCommon) {
    if (m > 0) Request(Ref(Area::System, 0, kBlockMfx));
  } else if (ref.block == kBlockMfx) {
    if (m >= 2) Request(Ref(Area::System, 0, kBlockRepeat16, 0));
  } else if (m >= 2) {
    if (ref.index < kLastPart) {
      Request(Ref(Area::System, 0, kBlockRepeat16, ref.index + 1));
    } else if (m >= 3) {
      Request(Ref(Area::Performance, 0, kBlockCommon));
    }
  }
}

// Common, MFX, chorus and reverb come first, then the 16 MIDI blocks, then the 32 parts.
// PerfCommon ends after reverb. Level 1 ends after the MIDI blocks unless the whole performance
// was asked for.
void RequestChain::ContinuePerformance(const BlockRef& ref) {
  const ChainMode current = mode();
  const int m = Level(current);
  if (m <= 0) return;
  if (RequestNextEffectBlock(ref)) return;
  switch (ref.block) {
    case kBlockReverb:
      if (current == ChainMode::PerfCommon) {
        Hide();
        Idle();
        return;
      }
      return Request(Ref(Area::Performance, 0, kBlockRepeat16, 0));
    case kBlockRepeat16:
      // Write progress runs on a scale of 50: MIDI blocks report 0..15 and parts report 15+n.
      if (current == ChainMode::WriteUser) observer_.OnSendQueueProgress(ref.index, 50);
      if (ref.index < kLastMidi) return Request(Ref(Area::Performance, 0, kBlockRepeat16, ref.index + 1));
      if (m == 1 && !wholePerformance_) {
        Hide();
        Idle();
        return;
      }
      if (m >= 2 || wholePerformance_) Request(Ref(Area::Performance, 0, kBlockRepeat32, 0));
      return;
    case kBlockRepeat32: break;
    default: return;
  }
  // A performance part.
  const int n = ref.index;
  if (current == ChainMode::OneUnit || current == ChainMode::CopyUnit || current == ChainMode::WriteUser) {
    if (current == ChainMode::WriteUser) observer_.OnSendQueueProgress(15 + n, 50);
    if (n < kLastPart) return Request(Ref(Area::Performance, 0, kBlockRepeat32, n + 1));
    if (current == ChainMode::CopyUnit) {
      EndCopyUnit(Area::Performance, 0);
    } else if (current == ChainMode::WriteUser) {
      if (unitHandler_) unitHandler_(Area::Performance, 0);
      Hide();
    } else {
      Hide();
      Idle();
    }
    return;
  }
  // In a Full chain, after each part comes the program that part plays: the patch or rhythm set in
  // the slot numbered like the part. EndOfPatch and ContinueRhythm then ask for part n+1.
  if (current != ChainMode::Full) return;
  switch (PartProgramKind(session_.images, Area::Performance, 0, n)) {
    case ProgramKind::Patch: return Request(Ref(Area::Patch, n, kBlockCommon));
    case ProgramKind::Rhythm: return Request(Ref(Area::Rhythm, n, kBlockCommon));
    case ProgramKind::None:
      // The part plays nothing the instrument could send: on to the next part.
      if (n < kLastPart) return Request(Ref(Area::Performance, 0, kBlockRepeat32, n + 1));
      if (DialogOpen()) {
        Idle();
        dialog_->CompleteCounter();
      }
      return;
  }
}

// Common and effects come first. After the reverb, the structure byte chooses between four tone
// blocks and 88 key blocks. In ModePatchCommon, the patch mode slot ends after its reverb.
void RequestChain::ContinuePatch(const BlockRef& ref) {
  const int m = Level(mode());
  if (m <= 0) return;
  const Area area = ref.area;
  const int slot = ref.slot;
  if (RequestNextEffectBlock(ref)) return;
  switch (ref.block) {
    case kBlockReverb:
      if (slot == kPatchModeSlot && mode() == ChainMode::ModePatchCommon) {
        Hide();
        Idle();
        return;
      }
      return PatchAfterReverb(ref);
    case kBlockRepeat16: return Request(Ref(area, slot, kBlockRepeat32, 0));
    case kBlockRepeat32:
      if (mode() == ChainMode::WriteUser) observer_.OnSendQueueProgress(ref.index, 4);
      if (ref.index < kLastTone) return Request(Ref(area, slot, kBlockRepeat32, ref.index + 1));
      return EndOfPatch(ref);
    case kBlockSKey:
      if (mode() == ChainMode::WriteUser) observer_.OnSendQueueProgress(ref.index, 90);
      if (ref.index < kLastKey) return Request(Ref(area, slot, kBlockSKey, ref.index + 1));
      return EndOfPatch(ref);
  }
}

void RequestChain::PatchAfterReverb(const BlockRef& ref) {
  const Bytes structure = GetBlockBytes(session_.images, Ref(ref.area, ref.slot, kBlockCommon), kStructureOffset, 1);
  // 0xFF stands for a structure that could not be read, which falls through to EndOfPatch below.
  const Byte value = structure.empty() ? 0xFF : structure[0];
  if (value == 0) return Request(Ref(ref.area, ref.slot, kBlockRepeat16));
  if (value == 1) return Request(Ref(ref.area, ref.slot, kBlockSKey, 0));
  // Any other structure has no tone blocks to fetch: the unit ends here, so that a long
  // transfer goes on instead of stalling.
  EndOfPatch(ref);
}

// User patches run through slots 0..127 in a Full chain. After the last one, the rhythm bank
// follows only when all user data was chosen; otherwise the counter completes.
void RequestChain::EndOfPatch(const BlockRef& ref) {
  const ChainMode current = mode();
  const int slot = ref.slot;
  if (ref.area == Area::UserPatch) {
    if (current == ChainMode::CopyUnit) {
      EndCopyUnit(ref.area, slot);
    } else if (current == ChainMode::Full) {
      if (slot < 127) {
        Request(Ref(Area::UserPatch, slot + 1, kBlockCommon));
      } else if (DialogOpen()) {
        if (dialog_->AllUserDataChecked()) {
          dialog_->SetCounterMaximum(4);
          Request(Ref(Area::UserRhythm, 0, kBlockCommon));
        } else {
          Idle();
          dialog_->CompleteCounter();
        }
      }
    }
    return;
  }
  switch (current) {
    case ChainMode::CopyUnit:
      EndCopyUnit(Area::Patch, slot);
      return;
    case ChainMode::Librarian:
      observer_.OnLibrarianData(Ref(Area::Patch, slot, kBlockCommon), UnitBytes(session_.images, Area::Patch, slot));
      Idle();
      Hide();
      return;
    case ChainMode::WriteUser:
      if (unitHandler_) unitHandler_(Area::Patch, slot);
      Hide();
      return;
    case ChainMode::OneUnit: Hide(); return;
    case ChainMode::ModePatch:
      if (slot == kPatchModeSlot) Hide();
      return;
    // A temporary patch in a Full chain belongs to the part with the same number, so the chain
    // goes back to part slot+1. After part 31, the counter completes.
    case ChainMode::Full:
      if (slot < kLastPart) {
        Request(Ref(Area::Performance, 0, kBlockRepeat32, slot + 1));
      } else if (slot == kLastPart && DialogOpen()) {
        Idle();
        dialog_->CompleteCounter();
      }
      return;
    default: return;
  }
}

// The mode slot goes common, effects, tones. Other rhythm slots go from common straight to their
// 88 tone blocks, and fetch their effects afterwards only when the chain does not move on to the
// next part after the tones.
void RequestChain::ContinueRhythm(const BlockRef& ref) {
  const ChainMode current = mode();
  const int m = Level(current);
  if (m <= 0) return;
  const int slot = ref.slot;
  const bool modeSlot = slot == kPatchModeSlot;
  const auto nextPart = [&] {
    if (slot < kLastPart) {
      Request(Ref(Area::Performance, 0, kBlockRepeat32, slot + 1));
    } else if (current == ChainMode::Full && DialogOpen()) {
      Idle();
      dialog_->CompleteCounter();
    }
  };
  switch (ref.block) {
    case kBlockCommon:
      return Request(Ref(Area::Rhythm, slot, modeSlot ? kBlockMfx : kBlockRepeat16, 0));
    case kBlockMfx: return Request(Ref(Area::Rhythm, slot, kBlockChorus));
    case kBlockChorus: return Request(Ref(Area::Rhythm, slot, kBlockReverb));
    case kBlockReverb:
      if (modeSlot) {
        if (current == ChainMode::ModeRhythmCommon) {
          Hide();
          Idle();
          return;
        }
        return Request(Ref(Area::Rhythm, slot, kBlockRepeat16, 0));
      }
      if (m > 1) nextPart();
      return;
    case kBlockRepeat16: break;
    default: return;
  }
  // A rhythm tone.
  const int k = ref.index;
  if (current == ChainMode::WriteUser) observer_.OnSendQueueProgress(k, 90);
  // A librarian chain wants a single tone: the observer gets it and the chain goes idle.
  if (current == ChainMode::Librarian) {
    observer_.OnLibrarianData(ref, GetBlock(session_.images, ref));
    Idle();
    return;
  }
  if (k < kLastKey) return Request(Ref(Area::Rhythm, slot, kBlockRepeat16, k + 1));
  switch (current) {
    case ChainMode::CopyUnit:
      EndCopyUnit(Area::Rhythm, slot);
      return;
    case ChainMode::WriteUser:
      if (unitHandler_) unitHandler_(Area::Rhythm, slot);
      Hide();
      return;
    default: break;
  }
  if (modeSlot) {
    if (current == ChainMode::ModeRhythm) Hide();
    return;
  }
  if (current == ChainMode::OneUnit) {
    Hide();
    return;
  }
  // In a Full chain, parts 0..30 move on right after the tones. Part 31 first fetches its effects,
  // and at its reverb nextPart completes the counter.
  if (current == ChainMode::Full && slot < kLastPart) return nextPart();
  if (m >= 2) Request(Ref(Area::Rhythm, slot, kBlockMfx));
}

// The user bank names come one common block per program, until the bank's last program.
void RequestChain::ContinueBankNames(const BlockRef& ref) {
  // Only common blocks carry names. Example: in a bank of 128 patches, slot 127's reply ends the
  // chain with the summary text.
  if (ref.block != kBlockCommon) return;
  const int count = AreaInfo(ref.area).slotCount;
  if (ref.slot + 1 < count) return RequestNames(ref.area, ref.slot + 1);
  const char* things = ref.area == Area::UserPatch ? "patches" : ref.area == Area::UserRhythm ? "rhythm sets" : "performances";
  session_.transfer.TransferStatus = "Received the names of the " + std::to_string(count) + " user " + things;
  ShowTransferStatus();
  Idle();
}

void RequestChain::ContinueUserPerformance(const BlockRef& ref) {
  const ChainMode current = mode();
  const int m = Level(current);
  const int u = ref.slot;
  const Area area = Area::UserPerformance;
  if (current == ChainMode::BankNames) return ContinueBankNames(ref);
  if (m <= 0) return;
  if (RequestNextEffectBlock(ref)) return;
  switch (ref.block) {
    case kBlockReverb: return Request(Ref(area, u, kBlockRepeat16, 0));
    case kBlockRepeat16:
      if (ref.index < kLastMidi) return Request(Ref(area, u, kBlockRepeat16, ref.index + 1));
      if (m >= 2) Request(Ref(area, u, kBlockRepeat32, 0));
      return;
    case kBlockRepeat32: break;
    default: return;
  }
  if (ref.index < kLastPart) return Request(Ref(area, u, kBlockRepeat32, ref.index + 1));
  if (current == ChainMode::CopyUnit) {
    EndCopyUnit(area, u);
    return;
  }
  if (m < 2) return;
  // User performances run through slots 0..63. For all user data, the patch bank follows with a
  // counter of 128, and the mode is set to Full for that stage.
  if (u < 63) return Request(Ref(area, u + 1, kBlockCommon));
  if (!DialogOpen()) return;
  if (dialog_->AllUserDataChecked()) {
    mode() = ChainMode::Full;
    dialog_->SetCounterMaximum(128);
    Request(Ref(Area::UserPatch, 0, kBlockCommon));
  } else {
    Idle();
    dialog_->CompleteCounter();
  }
}

// Follows the same steps as a temporary patch, without the mode slot and without write progress.
void RequestChain::ContinueUserPatch(const BlockRef& ref) {
  const ChainMode current = mode();
  const int u = ref.slot;
  const Area area = Area::UserPatch;
  if (current == ChainMode::BankNames) return ContinueBankNames(ref);
  if (Level(current) <= 0) return;
  if (RequestNextEffectBlock(ref)) return;
  switch (ref.block) {
    case kBlockReverb: return PatchAfterReverb(ref);
    case kBlockRepeat16: return Request(Ref(area, u, kBlockRepeat32, 0));
    case kBlockRepeat32:
      if (ref.index < kLastTone) return Request(Ref(area, u, kBlockRepeat32, ref.index + 1));
      return EndOfPatch(ref);
    case kBlockSKey:
      if (ref.index < kLastKey) return Request(Ref(area, u, kBlockSKey, ref.index + 1));
      return EndOfPatch(ref);
  }
}

void RequestChain::ContinueUserRhythm(const BlockRef& ref) {
  const ChainMode current = mode();
  const int m = Level(current);
  const int u = ref.slot;
  const Area area = Area::UserRhythm;
  if (current == ChainMode::BankNames) return ContinueBankNames(ref);
  if (m <= 0) return;
  if (RequestNextEffectBlock(ref)) return;
  switch (ref.block) {
    case kBlockReverb: return Request(Ref(area, u, kBlockRepeat16, 0));
    case kBlockRepeat16: break;
    default: return;
  }
  if (ref.index < kLastKey) return Request(Ref(area, u, kBlockRepeat16, ref.index + 1));
  if (current == ChainMode::CopyUnit) {
    EndCopyUnit(area, u);
    return;
  }
  if (m < 2) return;
  // The user rhythm bank has slots 0..3. A Full chain with the dialog open completes after slot 3.
  if (u < 3) return Request(Ref(area, u + 1, kBlockCommon));
  if (DialogOpen()) {
    Idle();
    dialog_->CompleteCounter();
  }
}

// Steps common, then MFX, chorus and reverb. It returns true when it has asked for the next block,
// so the caller stops. ContinueRhythm walks these blocks itself.
bool RequestChain::RequestNextEffectBlock(const BlockRef& ref) {
  int next = 0;
  switch (ref.block) {
    case kBlockCommon: next = kBlockMfx; break;
    case kBlockMfx: next = kBlockChorus; break;
    case kBlockChorus: next = kBlockReverb; break;
    default: return false;
  }
  Request(Ref(ref.area, ref.slot, next));
  return true;
}

// The observer gets the whole unit as now stored in the image, and then the chain hides and goes
// idle.
void RequestChain::EndCopyUnit(Area area, int slot) {
  observer_.OnCopyUnit(area, slot, UnitBytes(session_.images, area, slot));
  Hide();
  Idle();
}


}  // namespace brenmar
