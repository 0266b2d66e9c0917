#include "core/editing/change_ops.h"
#include "core/editing/session.h"

namespace brenmar {

std::string WaveNameOf(const Session& session, int groupType, int number) {
  if (groupType == 0) return session.intWaves.NameOf(number);
  if (number == 0 && groupType >= 1 && groupType <= 3) return std::string(kNoWaveText);
  const std::vector<std::string>* names = nullptr;
  switch (groupType) {
    case 1: names = &session.banks.SrjvWaves().names; break;
    case 2: names = &session.banks.SrxWaves().names; break;
    case 3: names = &session.banks.SampleNames(); break;
    default: return {};
  }
  if (number < 1 || number > static_cast<int>(names->size())) return {};
  return (*names)[static_cast<std::size_t>(number - 1)];
}

}  // namespace brenmar
