/*
 * Loads the internal wave names, then builds every bank name table, and joins the two message
 * texts with a newline when both are non-empty.
 */
#include "core/editing/name_tables_load.h"

#include "core/editing/session.h"

namespace brenmar {

std::string LoadNameTables(Session& session, const std::filesystem::path& dataFolder, const Settings& settings) {
  std::string messages = session.intWaves.LoadFromFolder(dataFolder);
  const std::string banks = session.banks.BuildAll(session.images, dataFolder, settings);
  if (!banks.empty()) messages += (messages.empty() ? "" : "\n") + banks;
  return messages;
}

}  // namespace brenmar
