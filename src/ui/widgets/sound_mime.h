#pragma once

#include <optional>
#include <vector>

#include "core/collection/sound_units.h"
#include "core/editing/program_clipboards.h"
#include "core/files/library_files.h"

class QMimeData;

namespace brenmar {

// Sounds dragged out of the collection: each with its kind and its bytes. A librarian takes the
// ones of its kind as pasted records; a bank list takes a program of its kind and asks where in
// user memory to write it.
inline constexpr const char* kSoundMimeType = "application/x-brenmar-sounds";

struct DraggedSound {
  SoundKind kind = SoundKind::Patch;
  Bytes bytes;
};

QMimeData* SoundMimeData(const std::vector<DraggedSound>& sounds);
// What a drop carries; empty when it holds no sounds (or is damaged).
std::vector<DraggedSound> SoundsOfMime(const QMimeData* mime);

// The librarian that keeps sounds of the kind (a patch's record is the patch as its slot holds
// it), and the kind of program a whole-program paste or write takes.
std::optional<LibraryKind> LibraryKindOf(SoundKind kind);
std::optional<ProgramFamily> ProgramFamilyOf(SoundKind kind);

}  // namespace brenmar
