#pragma once

#include <filesystem>

#include "core/common/bytes.h"
#include "core/files/data_files.h"

namespace brenmar {

struct Session;

// A data file loaded into the session: the images take it as LoadDataFile does, every window
// showing what changed follows (as for a block received), and a file that changed the user
// image brings its program names into the bank name tables, so that every window and command
// that lists user programs names what was loaded. What lands in the temporary performance,
// patches and rhythm sets is sent to the instrument too (a whole buffer file excepted), so that
// the windows and the instrument agree. A .syx file is stored data set by data set at the
// addresses it names. The result's note says how many data sets were stored, left out and sent.
LoadResult LoadSessionDataFile(Session& session, const std::filesystem::path& path);
// The same for the bytes of a file already read.
LoadResult ApplySessionDataFile(Session& session, ByteView bytes);

}  // namespace brenmar
