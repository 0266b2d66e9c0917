#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/common/scheduler.h"
#include "core/link/sysex.h"
#include "instrument/memory_map.h"

namespace brenmar {

// A model of the XV-5080 seen from the instrument's side: its parameter memory by address,
// the identity reply, data requests answered with one data set of the requested range, data
// sets stored, and edits made "on the panel" sent out as data sets. It is the built-in port
// "Virtual XV-5080" and the peer of the end-to-end tests.
class VirtualInstrument {
 public:
  using FrameSink = std::function<void(const Bytes& frame)>;

  struct Options {
    Byte deviceId = 0x10;                                // the instrument's own device id
    Micros replyLatency{0};                              // time to start answering
    bool wireSpeed = false;                              // pace output at 31,250 baud
    bool receiveExclusive = true;                        // off: data sets and requests are ignored
    std::array<Byte, 4> version{0x00, 0x01, 0x00, 0x00};  // "Soft Ver.01.00"
    // A lossy MIDI path: every Nth answer to a request never leaves, every Nth data set
    // received is never stored (0: none).
    std::size_t loseEveryNthReply = 0;
    std::size_t loseEveryNthDataSet = 0;
  };

  VirtualInstrument(Scheduler& scheduler, Options options);
  VirtualInstrument(const VirtualInstrument&) = delete;
  VirtualInstrument& operator=(const VirtualInstrument&) = delete;
  ~VirtualInstrument();

  const Options& GetOptions() const { return options_; }
  void SetDeviceId(Byte id) { options_.deviceId = static_cast<Byte>(id & 0x7F); }
  void SetReplyLatency(Micros latency) { options_.replyLatency = latency; }
  void SetWireSpeed(bool on) { options_.wireSpeed = on; }
  void SetReceiveExclusive(bool on) { options_.receiveExclusive = on; }
  // A lossy path: every Nth (0: none) and the listed answers to requests never leave, and so
  // for the data sets received; counted from 1 in the order they would be sent or received.
  void SetLosses(std::size_t everyNthReply, std::set<std::size_t> replies, std::set<std::size_t> dataSets,
                 std::size_t everyNthDataSet = 0) {
    options_.loseEveryNthReply = everyNthReply;
    options_.loseEveryNthDataSet = everyNthDataSet;
    lostReplies_ = std::move(replies);
    lostDataSets_ = std::move(dataSets);
  }

  // Where the instrument's MIDI OUT goes. Frames leave through the scheduler, after the reply
  // latency and, with wire speed on, no faster than a MIDI cable carries them.
  void SetOutput(FrameSink sink) { output_ = std::move(sink); }

  // Its MIDI IN: one whole message (a SysEx frame or a channel message).
  void Receive(ByteView message);

  // Memory, laid out as the instrument's own chart says (memory_map.h). Only a range wholly
  // inside one block is held: a read of anything else gives nothing, a write stores nothing.
  bool Holds(const Address& start, std::size_t size) const;
  Bytes Read(const Address& start, std::size_t size) const;
  // Stores without sending (a test setting the instrument's memory). Returns bytes stored: all
  // of them, or none.
  std::size_t Write(const Address& start, ByteView bytes);
  // Stores and sends a data set, as a knob turned on the instrument's panel does. An edit that
  // writes a program number selects, as a received data set does (below).
  void PanelEdit(const Address& start, ByteView bytes);

  // Program selection. Three bytes, bank select MSB, LSB and program number, select: System
  // common 14..16 (00 00 00 0E) the performance, 18..20 (00 00 00 12) the patch or rhythm set
  // Patch mode plays, and bytes 4..6 of a temporary performance part that part's patch or
  // rhythm set. A data set, received or made on the panel, selects when it writes the program
  // number byte (16, 20 or a part's 6), with the MSB and LSB as they stand once it is stored:
  // one data set of all three bytes selects, and so does a program number sent after its MSB
  // and LSB, while an MSB or LSB alone is only stored, as bank select waits for a program
  // change. Selecting loads the program into the temporary area that plays it (LoadSelection);
  // a System selection also sets the sound mode (performance 0, patch or rhythm set 1) unless
  // the same data set writes the sound mode, and a whole System common block selects the
  // performance, then the patch. Bytes that name no program are only stored.
  //
  // Chooses on the panel: stores MSB, LSB and program number at System common 14..16 (MSB 85,
  // a performance) or 18..20 (a patch or rhythm set), loads the program and sends the three
  // bytes as one data set, as any panel edit. False, and nothing happens, for bytes that name
  // no program: the panel offers none such.
  bool SelectOnPanel(Byte msb, Byte lsb, Byte program);

  void FillZero();
  // The memory of a freshly initialised instrument (initial_memory.h): every parameter at its
  // initial value (System at 440.0 Hz, no key shift, full level, effects on, 120 BPM; flat EQ;
  // centred scale tunes; effects through and off), "INIT ..." names on every performance, patch,
  // rhythm set and rhythm tone, every patch with tone 1 playing over the whole keyboard, and
  // every performance with 16 parts on channels 1..16 (a drum kit on 10) and 16 more waiting
  // with their receive switch off.
  void FillFactory();
  // "zero", "factory", "random[:SEED]" or the path of an XV data file, as the programs' --fill
  // option takes it. Empty on success, else the reason.
  std::string Fill(const std::string& how);
  void FillRandom(std::uint32_t seed);
  // Loads an XV data file (raw image slice, known by its length) into the areas it covers.
  // Empty on success, else the reason; a file with a block the instrument does not hold changes
  // nothing. Single patch/rhythm files go to the Patch-mode slot.
  std::string FillFromFile(const std::filesystem::path& path);
  // Writes the user memory (or the temporary areas and System) as an XV data file. Fails, and
  // writes nothing, if the file has a block the instrument does not hold.
  std::string DumpUserData(const std::filesystem::path& path) const;
  std::string DumpBuffer(const std::filesystem::path& path) const;

  // What the instrument saw: counts for tests and the status of brenmar-instrument.
  struct Counters {
    std::size_t identityRequests = 0;
    std::size_t requests = 0;            // RQ1 received and answered
    std::size_t unansweredRequests = 0;  // RQ1 for a range not wholly inside one block
    std::size_t dataSets = 0;            // DT1 received and stored
    std::size_t refusedDataSets = 0;     // DT1 not wholly inside one block: nothing stored
    std::size_t badChecksums = 0;
    std::size_t framesSent = 0;
    std::size_t channelMessages = 0;
    std::size_t repliesLost = 0;         // answers made but lost on the way out
    std::size_t dataSetsLost = 0;        // data sets lost on the way in
  };
  const Counters& GetCounters() const { return counters_; }
  const std::vector<Bytes>& ChannelMessages() const { return channelMessages_; }

 private:
  // Where a held block's bytes lie in memory_.
  std::size_t StorageOffset(const HeldBlock& block) const;
  void Emit(Bytes frame);
  // Where three selection bytes stand: System common 14..16, 18..20, or a performance part's.
  enum class SelectionSlot { Performance, Patch, Part };

  // Stores a data set as a received or panel one is stored; false when it is refused.
  bool Store(const Address& start, ByteView bytes);
  // Selects as the range just stored asks (the rule above SelectOnPanel).
  void SelectWritten(const Address& start, std::size_t size);
  // The one place a selection loads a program: into the temporary performance, the Patch-mode
  // patch or rhythm set, or part `part`'s patch or rhythm set. A user program is copied, any
  // other is stood in for (program_choice.h); a performance then loads each of its parts'
  // programs. The selection bytes themselves are not touched. False, and nothing changes, when
  // the bytes name no program.
  bool LoadSelection(SelectionSlot slot, int part, Byte msb, Byte lsb, Byte program);
  // Three selection bytes at a linear address inside one block.
  std::array<Byte, 3> SelectionAt(std::uint32_t linear) const;
  // Every block of `into` becomes the same block of `from`, or with no `from` its initial
  // contents named `name`.
  void LoadArea(const MemoryArea& into, const MemoryArea* from, const std::string& name);
  void HandleSysEx(ByteView frame);
  static bool Lost(std::size_t number, std::size_t everyNth, const std::set<std::size_t>& listed);

  Scheduler& scheduler_;
  Options options_;
  FrameSink output_;
  Bytes memory_;                             // every held block, one after the other, in address order
  std::vector<std::size_t> storageOffsets_;  // per HeldBlocks() entry
  Micros wireFreeAt_{0};
  Counters counters_;
  std::size_t repliesMade_ = 0;
  std::size_t dataSetsIn_ = 0;
  std::set<std::size_t> lostReplies_;
  std::set<std::size_t> lostDataSets_;
  std::vector<Bytes> channelMessages_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace brenmar
