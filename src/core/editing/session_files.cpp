#include "core/editing/session_files.h"

#include <set>
#include <tuple>

#include "core/editing/refresh.h"
#include "core/files/syx_files.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// The instrument's temporary performance, patches and rhythm sets: what the windows edit and
// fetch again when they open. System stays as the instrument has it (its device id and receive
// settings are the link itself), user memory waits for Transmit.
bool IsTemporaryProgram(Area area) { return area == Area::Performance || area == Area::Patch || area == Area::Rhythm; }

// Whatever the load stored reaches every window that shows it, as a block received from the
// instrument does. What it stored in the temporary programs goes to the instrument as well,
// one data set per block as every edit does: the windows fetch those areas from the instrument
// when they open, and would otherwise mix the instrument's blocks with the file's. A whole
// buffer file (every temporary area, hundreds of kilobytes) stays in Brenmar's copy.
LoadResult AfterLoad(Session& session, LoadResult result) {
  if (!result.loaded) return result;
  const bool send = result.kind != FileKindId::Buffer && !session.edit.SuppressSend;
  const MidiOutput* output = session.link.Output();
  const bool reaches = output && output->IsOpen();
  std::size_t sent = 0;
  std::set<std::tuple<int, int, int, int>> refreshed;
  for (const StoredRange& range : result.stored) {
    const BlockRef& ref = range.ref;
    if (send && IsTemporaryProgram(ref.area)) {
      session.link.SendDT1(ParamAddress(ref, range.offset),
                           GetBlockBytes(session.images, ref, range.offset, range.length));
      ++sent;
    }
    if (refreshed.insert({static_cast<int>(ref.area), ref.slot, ref.block, ref.index}).second) {
      // A loaded sound is never undone into: its slot's history starts again.
      if (session.recorder) session.recorder->Loaded(ref);
      RefreshStoredBlock(session, ref);
    }
  }
  if (sent > 0 && reaches) {
    const std::string what = std::to_string(sent) + (sent == 1 ? " data set" : " data sets") + " sent to the instrument";
    result.note = result.note.empty() ? what : result.note + "; " + what;
  }
  if (!result.kind) {
    // A .syx file may hold anything, user programs included.
    session.banks.ReadUserNames(session.images);
  } else if (const auto slice = SliceFor(*result.kind, session.edit); slice && slice->image == ImageKind::User) {
    session.banks.ReadUserNames(session.images);
  }
  return result;
}

}  // namespace

LoadResult LoadSessionDataFile(Session& session, const std::filesystem::path& path) {
  if (IsSyxPath(path)) {
    const SyxLoadResult syx = LoadSyxFile(path, session.images);
    LoadResult result;
    result.loaded = syx.loaded;
    result.error = syx.error;
    result.note = syx.loaded ? syx.Summary() : std::string();
    result.stored = syx.ranges;
    return AfterLoad(session, std::move(result));
  }
  return AfterLoad(session, LoadDataFile(path, session.images, session.edit));
}

LoadResult ApplySessionDataFile(Session& session, ByteView bytes) {
  return AfterLoad(session, ApplyDataFile(bytes, session.images, session.edit));
}

}  // namespace brenmar
