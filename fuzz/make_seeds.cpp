// Writes the seed inputs that need the instrument to make them: XV data files of every kind
// at their real lengths, and the streams the instrument sends while the program fetches from
// it. Without real-length files the fuzzer would hardly ever guess a length the loader takes.
//
// usage: make_fuzz_seeds DIR   (writes DIR/data_file and DIR/incoming)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "core/files/mfx_preset_file.h"
#include "core/common/scheduler.h"
#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/files/syx_files.h"
#include "core/link/midi_port.h"
#include "core/link/sysex.h"
#include "core/engine/link_engine.h"
#include "core/editing/session.h"
#include "instrument/virtual_instrument.h"

namespace {

using namespace brenmar;
namespace fs = std::filesystem;

// Returns true only when WriteFileAtomically reports no problem (an empty string). Otherwise it
// prints the path and the problem to stderr and returns false, so callers can chain several writes
// with &&.
bool Write(const fs::path& path, ByteView bytes) {
  const std::string problem = WriteFileAtomically(path, bytes);
  if (!problem.empty()) std::cerr << "make_fuzz_seeds: cannot write " << path.string() << ": " << problem << "\n";
  return problem.empty();
}

// ---- data files -----------------------------------------------------------------------------

bool DataFiles(const fs::path& dir, const std::string& fill, const std::string& tag) {
  // Builds one set of data-file seeds from a virtual instrument filled by `fill`: the user data
  // and buffer dumps first, then every smaller kind cut from them at its real length.
  ManualScheduler scheduler;
  VirtualInstrument instrument(scheduler, {});
  // Fill returns an empty string on success. Any other text is the reason, and this set is given
  // up.
  if (const std::string problem = instrument.Fill(fill); !problem.empty()) {
    std::cerr << "make_fuzz_seeds: fill " << fill << ": " << problem << "\n";
    return false;
  }
  const fs::path user = dir / (tag + "-user.xv5");
  const fs::path buffer = dir / (tag + "-buffer.xvb");
  // Both dumps are written to disk and read back through LoadDataFile. The slices written below
  // therefore come from images that the loader itself stored.
  if (!instrument.DumpUserData(user).empty() || !instrument.DumpBuffer(buffer).empty()) return false;
  MemoryImages images;
  if (!LoadDataFile(user, images, {}).loaded || !LoadDataFile(buffer, images, {}).loaded) return false;
  // The two large kinds are already on disk. Each other kind is cut from the loaded images. The
  // view chosen decides which slice SliceFor returns: single patch files from Patch, single rhythm
  // files from Rhythm, the rest from Performance.
  for (const FileKind& kind : FileKinds()) {
    if (kind.id == FileKindId::UserData || kind.id == FileKindId::Buffer) continue;
    EditContext context;
    context.EditMode = kind.id == FileKindId::SinglePatch ? Mode::Patch : kind.id == FileKindId::SingleRhythm ? Mode::Rhythm
                                                                                                             : Mode::Performance;
    const auto slice = SliceFor(kind.id, context);
    const Bytes& image = images.Of(slice->image);
    // With tag "factory" and extension "xvt" this gives factory-xvt.xvt, one of the names SyxFiles
    // looks for.
    const fs::path path = dir / (tag + "-" + std::string(kind.extension) + "." + std::string(kind.extension));
    if (!Write(path, ByteView(image).subspan(slice->offset, slice->length))) return false;
  }
  return true;
}

// ---- .syx files ------------------------------------------------------------------------------

// The small data files written above, as .syx files (one data set per block).
bool SyxFiles(const fs::path& dataFiles, const fs::path& dir) {
  // These names match files DataFiles wrote under the tags factory and random. A file whose load
  // fails, or that has no kind, is skipped. A failed conversion to frames ends the whole step with
  // false.
  for (const char* name : {"factory-xvt.xvt", "factory-xvs.xvs", "random-xvp.xvp"}) {
    MemoryImages images;
    const LoadResult load = LoadDataFile(dataFiles / name, images, EditContext{Mode::Patch});
    if (!load.loaded || !load.kind) continue;
    // DataFileBytes reads the file's data back out of the images in Patch view. SyxFramesOfKind
    // cuts it into frames for the default device id. The frames are then joined back to back into
    // one .syx file, such as factory-xvt.xvt.syx.
    const auto bytes = DataFileBytes(*load.kind, images, EditContext{Mode::Patch});
    const auto frames = bytes ? SyxFramesOfKind(*load.kind, *bytes, kDefaultDeviceId) : std::nullopt;
    if (!frames) return false;
    Bytes file;
    for (const Bytes& frame : *frames) file.insert(file.end(), frame.begin(), frame.end());
    if (!Write(dir / (std::string(name) + ".syx"), file)) return false;
  }
  return true;
}

// ---- what the instrument sends --------------------------------------------------------------

// The program's side of the link: the session sends into the instrument; the instrument's
// answers are recorded (and handed back, so that the chain moves on as it would).
class ToInstrument : public MidiOutput {
 public:
  // Holds a reference only, so the instrument must outlive this output.
  explicit ToInstrument(VirtualInstrument& instrument) : instrument_(instrument) {}
  std::string Name() const override { return "seed cable"; }
  bool IsOpen() const override { return true; }
  void Close() override {}

 protected:
  // Short messages and SysEx frames alike go straight into the instrument's Receive, as if down a
  // cable.
  void DoSendShort(ByteView message) override { instrument_.Receive(message); }
  void DoSendSysEx(ByteView frame) override { instrument_.Receive(frame); }

 private:
  VirtualInstrument& instrument_;
};

// Only queues what Deliver hands it. The message handler set in Record drains it through the
// dispatcher.
class FromInstrument : public MidiInput {
 public:
  std::string Name() const override { return "seed input"; }
  bool IsOpen() const override { return true; }
  void Close() override {}
};

// Runs `start` against an instrument filled with `fill` and returns the harness input: the
// header bytes, then everything the instrument sent, up to `maxFrames` frames.
Bytes Record(const std::string& fill, Byte header, Byte edit, std::size_t maxFrames,
             const std::function<void(LinkEngine&, Session&, VirtualInstrument&)>& start) {
  ManualScheduler scheduler;
  VirtualInstrument instrument(scheduler, {});
  instrument.Fill(fill);
  Session session;
  // The edit byte is decoded the same way as in the incoming fuzzer's Reset: the mode is 1 + edit
  // % 3 and the part comes from bits 2 to 6. A recorded stream therefore replays in the same view.
  session.edit.EditMode = static_cast<Mode>(1 + edit % 3);
  session.edit.CurrentPart = (edit >> 2) & 31;
  LinkObserver quiet;
  LinkEngine engine(session, scheduler, quiet);
  ToInstrument out(instrument);
  FromInstrument in;
  session.link.SetOutput(&out);
  // The stream starts with the header and edit bytes, the two leading bytes the incoming fuzzer
  // reads before the stream itself.
  Bytes stream{header, edit};
  std::size_t frames = 0;
  // Each frame the instrument sends is recorded and delivered back to the input, so the engine
  // sees the reply and moves its chain or transfer on. Once maxFrames frames have passed, later
  // frames are neither recorded nor delivered, and the exchange stalls there.
  instrument.SetOutput([&](const Bytes& frame) {
    if (frames++ >= maxFrames) return;
    stream.insert(stream.end(), frame.begin(), frame.end());
    in.Deliver(MidiMessage{frame});
  });
  in.SetMessageHandler([&] { engine.dispatcher.OnInputReady(in); });
  start(engine, session, instrument);
  // Lets every scheduled reply, apply tick and time-out fall due, so the started exchange runs to
  // its end or to the frame limit. The lambdas above capture locals by reference and are only used
  // within this call.
  scheduler.RunUntilIdle(1'000'000);
  // Clears the output before `out` goes out of scope, so the session keeps no pointer to it.
  session.link.SetOutput(nullptr);
  return stream;
}

bool Incoming(const fs::path& dir) {
  struct Case {
    const char* name;
    Byte header;  // what waits (low bits) and how the stream is cut
    Byte edit;    // 0 Performance, 1 Patch, 2 Rhythm view
    std::size_t maxFrames;
    std::function<void(LinkEngine&, Session&, VirtualInstrument&)> start;
  };
  // Each header's low three bits name the same waiting case that StartWaiting sets up in the
  // incoming fuzzer. For example, 2 | (7 << 3) keeps the low bits at 2, so a patch-mode chain
  // waits, and sets the cut to 7, so the fuzzer feeds the stream in 7-byte pieces.
  const Case cases[] = {
      {"identity", 0, 0, 10, [](LinkEngine&, Session&, VirtualInstrument& instrument) {
         instrument.Receive(kIdentityRequest);
       }},
      {"system-walk", 1, 0, 200, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.chain.Start(ChainMode::SystemAndScale, BlockRef{Area::System, 0, kBlockCommon, 0});
       }},
      {"patch-mode-patch", 2, 1, 200, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.chain.Start(ChainMode::ModePatch, BlockRef{Area::Patch, kPatchModeSlot, kBlockCommon, 0});
       }},
      {"patch-mode-patch-cut", 2 | (7 << 3), 1, 200, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.chain.Start(ChainMode::ModePatch, BlockRef{Area::Patch, kPatchModeSlot, kBlockCommon, 0});
       }},
      {"patch-mode-rhythm", 3, 2, 120, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.chain.Start(ChainMode::ModeRhythm, BlockRef{Area::Rhythm, kPatchModeSlot, kBlockCommon, 0});
       }},
      {"patch-names", 4, 0, 200, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.chain.StartBankNames(Area::UserPatch);
       }},
      {"rhythm-bank", 5, 0, 1000, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.receiver.Open(false);
         engine.receiver.Start(TransferChoice::RhythmUserBank);
       }},
      {"all-user-start", 6, 0, 150, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.receiver.Open(false);
         engine.receiver.Start(TransferChoice::AllUserData);
       }},
      {"performance-common", 7, 0, 60, [](LinkEngine& engine, Session&, VirtualInstrument&) {
         engine.chain.Start(ChainMode::PerfCommon, BlockRef{Area::Performance, 0, kBlockCommon, 0});
       }},
      {"panel-edits", 0, 1, 50, [](LinkEngine&, Session&, VirtualInstrument& instrument) {
         // Knobs turned on the instrument: single changes of several kinds.
         instrument.PanelEdit(ParamAddress(BlockRef{Area::System, 0, kBlockCommon, 0}, 4), Bytes{0x40});
         instrument.PanelEdit(ParamAddress(BlockRef{Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 0),
                              Bytes{'P', 'i', 'a', 'n', 'o'});
         instrument.PanelEdit(ParamAddress(BlockRef{Area::Patch, kPatchModeSlot, kBlockRepeat32, 1}, 10), Bytes{0x05});
         instrument.PanelEdit(ParamAddress(BlockRef{Area::Performance, 0, kBlockRepeat32, 3}, 2), Bytes{0x01});
         instrument.PanelEdit(ParamAddress(BlockRef{Area::Patch, kPatchModeSlot, kBlockMfx, 0}, 0), Bytes{0x07});
       }},
  };
  bool ok = true;
  // Every case is recorded against two fills. The file name keeps the fill only up to its colon,
  // giving names such as identity-factory and identity-random.
  for (const std::string fill : {"factory", "random:3"}) {
    for (const Case& c : cases) {
      const Bytes stream = Record(fill, c.header, c.edit, c.maxFrames, c.start);
      // Write comes before && ok, so every remaining case is still written after an earlier
      // failure.
      ok = Write(dir / (std::string(c.name) + "-" + fill.substr(0, fill.find(':'))), stream) && ok;
    }
  }
  // Channel messages, real-time bytes inside a frame, a frame cut short, a wrong checksum.
  const Bytes noise{0x00, 0x00, 0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00, 0xB0, 0x07, 0x64, 0xF0, 0x41, 0x10, 0xF8,
                    0x00, 0x10, 0x12, 0x10, 0x00, 0x00, 0x04, 0x40, 0x2C, 0xF7, 0xF0, 0x41, 0x10, 0x00, 0x10,
                    0x12, 0x10, 0x00, 0x00, 0x04, 0x40, 0x2D, 0xF7, 0xF0, 0x41, 0x10, 0x00, 0xC0, 0x05, 0xFE};
  return Write(dir / "noise", noise) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_seeds DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code ec;
  // Errors here are not checked. A directory that could not be made shows up later as a failed
  // Write.
  fs::create_directories(dir / "data_file", ec);
  fs::create_directories(dir / "incoming", ec);
  fs::create_directories(dir / "syx", ec);
  fs::create_directories(dir / "mfx_presets", ec);
  // The order matters: SyxFiles reads the data files that the two DataFiles calls wrote, and the
  // random:1 fill produces random-xvp.xvp. The && chain skips every later step once one fails. The
  // exit code is 0 on success, 1 on failure and 2 on wrong usage.
  const bool ok = DataFiles(dir / "data_file", "factory", "factory") && DataFiles(dir / "data_file", "random:1", "random") &&
                  Incoming(dir / "incoming") && SyxFiles(dir / "data_file", dir / "syx") &&
                  Write(dir / "mfx_presets" / "shipped", Bytes(ShippedMfxPresets().begin(), ShippedMfxPresets().end()));
  return ok ? 0 : 1;
}
