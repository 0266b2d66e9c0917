#include "core/editing/session_files.h"

#include "core/session.h"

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
  return AfterLoad(session, LoadDataFile(path, session.images, session.edit));
}

LoadResult ApplySessionDataFile(Session& session, ByteView bytes) {
  return AfterLoad(session, ApplyDataFile(bytes, session.images, session.edit));
}

}  // namespace brenmar
