#include "ui/librarians/collection_feed.h"

#include <QDateTime>
#include <QTimer>

#include <exception>

#include "core/collection/collection.h"
#include "core/memory/address_map.h"
#include "ui/files/file_names.h"
#include "ui/librarians/collection_host.h"

namespace brenmar {

namespace {

void AddSlots(std::vector<StoredRange>& ranges, Area area, int count) {
  for (int slot = 0; slot < count; ++slot) ranges.push_back(StoredRange{BlockRef{area, slot, kBlockCommon, 0}, 0, 1});
}

}  // namespace

CollectionFeed::CollectionFeed(CollectionHost& host, std::function<void(const QString&)> showStatus)
    : host_(host), showStatus_(std::move(showStatus)) {}

std::int64_t CollectionFeed::Now() { return QDateTime::currentSecsSinceEpoch(); }

std::vector<StoredRange> ReceivedRanges(TransferChoice choice) {
  std::vector<StoredRange> ranges;
  switch (choice) {
    case TransferChoice::PerformanceUserBank: AddSlots(ranges, Area::UserPerformance, AreaInfo(Area::UserPerformance).slotCount); break;
    case TransferChoice::PatchUserBank: AddSlots(ranges, Area::UserPatch, AreaInfo(Area::UserPatch).slotCount); break;
    case TransferChoice::RhythmUserBank: AddSlots(ranges, Area::UserRhythm, AreaInfo(Area::UserRhythm).slotCount); break;
    case TransferChoice::AllUserData:
      for (const Area area : {Area::UserPerformance, Area::UserPatch, Area::UserRhythm}) AddSlots(ranges, area, AreaInfo(area).slotCount);
      break;
    case TransferChoice::AllPerformanceBuffer:
      // The temporary performance and the programs of its parts; a part's slot of the other
      // kind is never filled by the transfer and stays out as all zeros, or as what an
      // earlier fetch left, which the instrument sent too.
      AddSlots(ranges, Area::Performance, AreaInfo(Area::Performance).slotCount);
      AddSlots(ranges, Area::Patch, kPartCount);
      AddSlots(ranges, Area::Rhythm, kPartCount);
      break;
    case TransferChoice::None: break;
  }
  return ranges;
}

void CollectionFeed::Fail(const std::string& what, const std::string& reason) {
  if (!showStatus_) return;
  const QString text = "Not added to the collection: " + QString::fromStdString(what) + ": " + QString::fromStdString(reason);
  // The load or save that fed the collection says how it went right after this; the failure
  // comes after that, where it is read.
  QTimer::singleShot(0, &host_, [show = showStatus_, text] { show(text); });
}

void CollectionFeed::AddFile(const std::filesystem::path& path) {
  Collection* collection = host_.collection();
  if (!collection) return;
  try {
    if (!IsCollectableFile(path)) return;
    AddResult added;
    const std::string error = collection->AddFile(path, Now(), &added);
    if (!error.empty()) return Fail(ShownPath(path).toStdString(), error);
  } catch (const std::exception& e) {
    return Fail(ShownPath(path).toStdString(), e.what());
  }
  host_.noteChanged();
}

void CollectionFeed::AddUnits(const std::vector<SoundUnit>& units, PlaceKind kind, const std::string& source) {
  Collection* collection = host_.collection();
  if (!collection || units.empty()) return;
  std::string error;
  try {
    collection->Add(units, kind, source, Now(), &error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) return Fail(source, error);
  host_.noteChanged();
}

void CollectionFeed::AddReceived(const MemoryImages& images, TransferChoice choice) {
  if (!host_.collection()) return;
  AddUnits(UnitsInRanges(images, ReceivedRanges(choice)), PlaceKind::Instrument, "instrument");
}

void CollectionFeed::AddWritten(const MemoryImages& images, Area userArea, int slot) {
  if (!host_.collection()) return;
  // A user slot's unit always carries its slot text ("USER:005").
  AddUnits({UnitOfSlot(images, userArea, slot)}, PlaceKind::UserWrite, "instrument");
}

}  // namespace brenmar
