#pragma once

#include <filesystem>

#include "core/common/bytes.h"
#include "core/files/data_files.h"

namespace brenmar {

struct Session;

// A data file loaded into the session: the images take it as LoadDataFile does, and a file
// that changed the user image brings its program names into the bank name tables, so that
// every window and command that lists user programs names what was loaded. A .syx file is
// stored data set by data set at the addresses it names; the result's note says how many.
LoadResult LoadSessionDataFile(Session& session, const std::filesystem::path& path);
// The same for the bytes of a file already read.
LoadResult ApplySessionDataFile(Session& session, ByteView bytes);

}  // namespace brenmar
