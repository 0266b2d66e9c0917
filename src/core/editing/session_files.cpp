#include "core/editing/session_files.h"

#include "core/files/syx_files.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

LoadResult AfterLoad(Session& session, LoadResult result) {
  if (!result.loaded || !result.kind) return result;
  const auto slice = SliceFor(*result.kind, session.edit);
  if (slice && slice->image == ImageKind::User) session.banks.ReadUserNames(session.images);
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
    // A .syx file may hold anything, user programs included.
    if (result.loaded) session.banks.ReadUserNames(session.images);
    return result;
  }
  return AfterLoad(session, LoadDataFile(path, session.images, session.edit));
}

LoadResult ApplySessionDataFile(Session& session, ByteView bytes) {
  return AfterLoad(session, ApplyDataFile(bytes, session.images, session.edit));
}

}  // namespace brenmar
