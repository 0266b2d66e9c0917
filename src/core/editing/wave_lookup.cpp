#include "core/editing/change_ops.h"
#include "core/session.h"

namespace brenmar {

std::string WaveNameOf(const Session& session, int groupType, int number) {
  switch (groupType) {
    case 0: return session.intWaves.NameOf(number);
    default: return {};
  }
}

}  // namespace brenmar
