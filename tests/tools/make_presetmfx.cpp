// Writes resources/instrument/presetmfx.dat from the effect catalogue's neutral presets:
//   make_presetmfx PATH
// The first byte of each record holds its type number; the program never reads it.
#include <iostream>

#include "core/editing/effect_catalogue.h"
#include "core/files/atomic_file.h"

int main(int argc, char** argv) {
  using namespace brenmar;
  if (argc != 2) {
    std::cerr << "usage: make_presetmfx PATH\n";
    return 2;
  }
  Bytes file;
  for (int type = 0; type < kMfxTypeCount; ++type) {
    file.push_back(static_cast<Byte>(type));
    const auto preset = NeutralMfxPreset(type);
    file.insert(file.end(), preset.begin(), preset.end());
  }
  if (const std::string error = WriteFileAtomically(argv[1], file); !error.empty()) {
    std::cerr << "make_presetmfx: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  return 0;
}
