#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "core/collection/sound_units.h"
#include "core/engine/transfer_machine.h"
#include "core/memory/images.h"

namespace brenmar {

class CollectionHost;

// What the program sees goes into the collection through here: files loaded and saved, what
// the Receive dialog brought in, what the Write dialog wrote. The collection is only an index,
// so a failure never stops the load, save or receive that fed it: the status line says it and
// the work goes on.
class CollectionFeed {
 public:
  CollectionFeed(CollectionHost& host, std::function<void(const QString&)> showStatus);

  // The seconds since 1970 the collection's records are stamped with.
  static std::int64_t Now();

  // A data file, .syx or library file loaded or saved. Files of other kinds are passed over.
  void AddFile(const std::filesystem::path& path);
  // Units seen in one place ("instrument", a file's path).
  void AddUnits(const std::vector<SoundUnit>& units, PlaceKind kind, const std::string& source);
  // A Receive that reached its end: every filled unit of what the choice brings in.
  void AddReceived(const MemoryImages& images, TransferChoice choice);
  // A unit the Write dialog wrote into a user slot of the instrument ("USER:nnn").
  void AddWritten(const MemoryImages& images, Area userArea, int slot);

 private:
  void Fail(const std::string& what, const std::string& reason);

  CollectionHost& host_;
  std::function<void(const QString&)> showStatus_;
};

// The units a Receive of `choice` stored: one range for each slot it fetches.
std::vector<StoredRange> ReceivedRanges(TransferChoice choice);

}  // namespace brenmar
