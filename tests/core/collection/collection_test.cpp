/*
 * Tests Collection, a per-folder SQLite store of sounds. Add files units under a place and keeps
 * one sound per distinct content apart from the name, so the same bytes renamed or in another file
 * only add places and names. Page and Count search with one SoundQuery, and Page resumes after a
 * PageKey of name and id. Tags, notes and favourites also go to a user file keyed by
 * SoundFingerprint, so they return after the database is deleted or moved aside as damaged.
 * CollectionImport reads folders one file per Step.
 */
#include "core/collection/collection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "core/files/data_files.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::int64_t kMonday = 1765800000;  // 2025-12-15 12:00 UTC

// A unit of the kind with this name and bytes drawn from `seed` (7-bit, as the instrument's).
SoundUnit MakeUnit(SoundKind kind, const std::string& name, unsigned seed, std::string slot = "") {
  // Bytes first get random 7-bit values. The first SoundNameLength bytes are then overwritten by
  // the name padded with spaces, so one seed under two names differs only in the name area.
  SoundUnit unit;
  unit.kind = kind;
  unit.bytes.resize(SoundLength(kind));
  std::mt19937 random(seed);
  for (auto& b : unit.bytes) b = static_cast<Byte>(random() % 128);
  for (std::size_t i = 0; i < SoundNameLength(kind); ++i) unit.bytes[i] = i < name.size() ? name[i] : ' ';
  unit.name = SoundName(kind, unit.bytes);
  unit.slot = std::move(slot);
  return unit;
}

SoundUnit Renamed(SoundUnit unit, const std::string& name) {
  // Only the name area changes, so Add treats the result as the same sound seen under a new name.
  for (std::size_t i = 0; i < SoundNameLength(unit.kind); ++i) unit.bytes[i] = i < name.size() ? name[i] : ' ';
  unit.name = SoundName(unit.kind, unit.bytes);
  return unit;
}

std::unique_ptr<Collection> OpenIn(const TempDir& dir, std::int64_t now = kMonday) {
  // Failures are reported with EXPECT so the test goes on, and the caller gets whatever Open
  // returned.
  auto opened = Collection::Open(dir.Path(), now);
  EXPECT_TRUE(opened.message.empty()) << opened.message;
  EXPECT_NE(opened.collection, nullptr);
  return std::move(opened.collection);
}

std::vector<std::string> Names(const std::vector<SoundRow>& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.name);
  return names;
}

TEST(CollectionTest, SameSoundInThreeFilesAndUnderANewNameIsOneSoundWithThreePlaces) {
  TempDir dir;
  auto collection = OpenIn(dir);
  const SoundUnit piano = MakeUnit(SoundKind::Patch, "Grand Piano", 1, "USER:001");
  const SoundUnit pad = MakeUnit(SoundKind::Patch, "Warm Pad", 2, "USER:002");
  std::string error;

  // Each unit gets its own place, so two units from one file count as two new places.
  auto first = collection->Add({piano, pad}, PlaceKind::DataFile, "/music/backup.xbt", kMonday, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(first.units, 2);
  EXPECT_EQ(first.newSounds, 2);
  EXPECT_EQ(first.newPlaces, 2);
  // The same file again: nothing new.
  auto again = collection->Add({piano, pad}, PlaceKind::DataFile, "/music/backup.xbt", kMonday + 60, &error);
  EXPECT_EQ(again.newSounds, 0);
  EXPECT_EQ(again.newPlaces, 0);
  // The same bank in another file, and a copy where the piano was renamed.
  collection->Add({piano, pad}, PlaceKind::DataFile, "/music/old/backup copy.xbt", kMonday + 120, &error);
  // The renamed piano keeps its fingerprint, so it gains a place and a second name but no new
  // sound. The pad gains its third place here too.
  auto renamed = collection->Add({Renamed(piano, "Concert Grd"), pad}, PlaceKind::Syx, "/music/mine.syx",
                                 kMonday + 180, &error);
  EXPECT_EQ(renamed.newSounds, 0);
  EXPECT_EQ(renamed.newPlaces, 2);

  EXPECT_EQ(collection->Count({}), 2);
  // "Grd" matches only the current name; the Count below shows the older name is still searched.
  const auto rows = collection->Page({.text = "Grd"}, std::nullopt, 10);
  ASSERT_EQ(rows.size(), 1u);
  const SoundRow& row = rows[0];
  EXPECT_EQ(row.name, "Concert Grd");  // the name it was seen under last
  EXPECT_EQ(row.places, 3);
  EXPECT_EQ(row.names, 2);
  // seenIn is the latest place's file name, without its folder, followed by the slot.
  EXPECT_EQ(row.seenIn, "mine.syx USER:001");
  EXPECT_EQ(row.firstSeen, kMonday);
  EXPECT_EQ(row.lastSeen, kMonday + 180);
  // The old name still finds it.
  EXPECT_EQ(collection->Count({.text = "grand piano"}), 1);

  const auto places = collection->Places(row.id);
  ASSERT_EQ(places.size(), 3u);
  // Places come newest first: mine.syx at +180, the copy at +120, then backup.xbt at +60.
  EXPECT_EQ(places[0].source, "/music/mine.syx");
  EXPECT_EQ(places[0].name, "Concert Grd");
  EXPECT_EQ(places[2].source, "/music/backup.xbt");
  EXPECT_EQ(places[2].seen, kMonday + 60);  // the later of the two imports of that file

  // Both sounds were seen in several places; the renamed one comes first (more places, names).
  const auto dupes = collection->Duplicates();
  ASSERT_EQ(dupes.size(), 2u);
  EXPECT_EQ(dupes[0], row.id);

  // Sound returns the bytes last added for the sound, here with the new name in them.
  const auto sound = collection->Sound(row.id);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->bytes, Renamed(piano, "Concert Grd").bytes);
}

TEST(CollectionTest, OneChangedByteIsAnotherSoundAndBadUnitsAreLeftOut) {
  TempDir dir;
  auto collection = OpenIn(dir);
  SoundUnit a = MakeUnit(SoundKind::Patch, "Lead", 3);
  SoundUnit b = a;
  // One changed byte, kept within 7 bits by the modulo, gives another fingerprint and so a second
  // sound.
  b.bytes[500] = static_cast<Byte>((b.bytes[500] + 1) % 128);
  SoundUnit shortUnit = a;
  // A unit one byte short of SoundLength is not counted in units and adds no sound.
  shortUnit.bytes.pop_back();
  const auto added = collection->Add({a, b, shortUnit}, PlaceKind::Instrument, "instrument", kMonday);
  EXPECT_EQ(added.units, 2);
  EXPECT_EQ(added.newSounds, 2);
  EXPECT_EQ(collection->Count({}), 2);
  EXPECT_TRUE(collection->Duplicates().empty());
}

class CollectionSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    collection_ = OpenIn(dir_);
    std::vector<SoundUnit> units = {
        MakeUnit(SoundKind::Patch, "Grand Piano", 10),  MakeUnit(SoundKind::Patch, "Warm Pad", 11),
        MakeUnit(SoundKind::Patch, "Pad Sweep", 12),    MakeUnit(SoundKind::Patch, "Brass 100%", 13),
        MakeUnit(SoundKind::Performance, "Piano Split", 14), MakeUnit(SoundKind::RhythmSet, "Jazz Kit", 15),
        MakeUnit(SoundKind::RhythmTone, "Kick \"Deep\"", 16), MakeUnit(SoundKind::Mfx, "Rotary Slow", 17),
    };
    // Categories and boards are set only on these three units, and the filters below rely on that.
    units[0].category = 1;
    units[1].category = 9;
    units[2].category = 9;
    units[1].boards = {"SRX-05"};
    units[2].boards = {"SR-JV80-12", "SRX-05"};
    ASSERT_EQ(collection_->Add(units, PlaceKind::Library, "/lib/all.xpl", kMonday).newSounds, 8);
    for (const auto& row : collection_->Page({}, std::nullopt, 100)) ids_[row.name] = row.id;
    ASSERT_EQ(collection_->AddTag(ids_["Warm Pad"], "ambient"), "");
    // "Ambient " differs from "ambient" only in case and a trailing blank, so it becomes the same
    // tag and Tags() lists it once.
    ASSERT_EQ(collection_->AddTag(ids_["Pad Sweep"], "Ambient "), "");
    ASSERT_EQ(collection_->AddTag(ids_["Grand Piano"], "gig 2026"), "");
    ASSERT_EQ(collection_->SetNote(ids_["Jazz Kit"], "from Tom's session, brushes"), "");
    ASSERT_EQ(collection_->SetFavourite(ids_["Rotary Slow"], true), "");
  }

  TempDir dir_;
  std::unique_ptr<Collection> collection_;
  std::map<std::string, std::int64_t> ids_;
};

TEST_F(CollectionSearchTest, FindsByPartOfANameByTagNoteKindAndTheOtherFilters) {
  struct Case {
    const char* what;
    SoundQuery query;
    std::vector<std::string> names;  // sorted by name, case ignored
  };
  // Expected names are in case-insensitive name order, the order Page returns. Count of the same
  // query must equal their number.
  const Case cases[] = {
      {"a word", {.text = "pad"}, {"Pad Sweep", "Warm Pad"}},
      {"part of a word, any case", {.text = "IAN"}, {"Grand Piano", "Piano Split"}},
      {"two words, both needed", {.text = "sweep pad"}, {"Pad Sweep"}},
      {"a short word is a plain substring", {.text = "ep"}, {"Kick \"Deep\"", "Pad Sweep"}},
      {"a two-letter word with a longer one", {.text = "ra pia"}, {"Grand Piano"}},
      {"a tag by text", {.text = "ambient"}, {"Pad Sweep", "Warm Pad"}},
      {"a note by text", {.text = "brushes"}, {"Jazz Kit"}},
      {"a quote is text, not syntax", {.text = "\"deep\""}, {"Kick \"Deep\""}},
      {"a percent sign is text", {.text = "0%"}, {"Brass 100%"}},
      {"nothing matches", {.text = "xylophone"}, {}},
      {"a tag, case ignored", {.tag = "AMBIENT"}, {"Pad Sweep", "Warm Pad"}},
      {"a tag with a blank", {.tag = "gig 2026"}, {"Grand Piano"}},
      {"a kind", {.kind = SoundKind::Performance}, {"Piano Split"}},
      {"text and kind", {.text = "piano", .kind = SoundKind::Patch}, {"Grand Piano"}},
      {"rhythm tones", {.kind = SoundKind::RhythmTone}, {"Kick \"Deep\""}},
      {"a category", {.category = 9}, {"Pad Sweep", "Warm Pad"}},
      {"a board", {.board = "SR-JV80-12"}, {"Pad Sweep"}},
      {"favourites", {.favouritesOnly = true}, {"Rotary Slow"}},
      {"tag and text", {.text = "warm", .tag = "ambient"}, {"Warm Pad"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(collection_->Page(c.query, std::nullopt, 100)), c.names) << c.what;
    EXPECT_EQ(collection_->Count(c.query), static_cast<std::int64_t>(c.names.size())) << c.what;
  }
  // Tags come back lowercased and listed once each.
  EXPECT_EQ(collection_->Tags(), (std::vector<std::string>{"ambient", "gig 2026"}));
  EXPECT_EQ(collection_->Boards(), (std::vector<std::string>{"SR-JV80-12", "SRX-05"}));
  EXPECT_EQ(collection_->Categories(), (std::vector<int>{1, 9}));
}

TEST_F(CollectionSearchTest, TagsAreTrimmedKeptOnceAndRemovedAndEmptyOnesRefused) {
  const auto id = ids_["Warm Pad"];
  EXPECT_EQ(collection_->AddTag(id, "  Ambient"), "");  // the same tag, another case
  EXPECT_EQ(collection_->AddTag(id, "strings"), "");
  EXPECT_EQ(collection_->Row(id)->tags, "ambient, strings");
  // Each refusal comes back as a non-empty message: a blank-only tag, a tag with a line break, and
  // an id with no sound.
  EXPECT_NE(collection_->AddTag(id, "   "), "");
  EXPECT_NE(collection_->AddTag(id, "two\nlines"), "");
  EXPECT_NE(collection_->AddTag(999999, "x"), "");
  // Removal matches the tag regardless of case.
  EXPECT_EQ(collection_->RemoveTag(id, "AMBIENT"), "");
  EXPECT_EQ(collection_->Row(id)->tags, "strings");
  EXPECT_EQ(collection_->Count({.text = "ambient"}), 1);  // only Pad Sweep now
}

TEST(CollectionTest, PagesGoOnWhereTheLastEndedAndCoverEverySoundOnce) {
  TempDir dir;
  auto collection = OpenIn(dir);
  std::vector<SoundUnit> units;
  // Names repeat and differ in case, so that the order needs the id as well.
  for (unsigned i = 0; i < 450; ++i)
    units.push_back(MakeUnit(SoundKind::Patch, (i % 3 ? "patch " : "Patch ") + std::to_string(i % 37), 100 + i));
  ASSERT_EQ(collection->Add(units, PlaceKind::Instrument, "instrument", kMonday).newSounds, 450);

  std::vector<SoundRow> all;
  std::optional<PageKey> after;
  int pages = 0;
  while (true) {
    auto page = collection->Page({}, after, 200);
    if (page.empty()) break;
    ++pages;
    // The next page starts after the last row's name and id. With 450 sounds and pages of 200,
    // that gives 200, 200 and 50, then an empty page.
    after = PageKey{page.back().name, page.back().id};
    all.insert(all.end(), page.begin(), page.end());
  }
  EXPECT_EQ(pages, 3);
  ASSERT_EQ(all.size(), 450u);
  std::set<std::int64_t> ids;
  for (const auto& row : all) ids.insert(row.id);
  EXPECT_EQ(ids.size(), 450u);
  const auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [&](const SoundRow& a, const SoundRow& b) {
    // Page must keep this order: lowercased name first, then id for equal names.
    return lower(a.name) != lower(b.name) ? lower(a.name) < lower(b.name) : a.id < b.id;
  }));
}

// A word in most sounds is looked for by reading the sounds in name order, and the index takes
// over when the matches sort late; either way every page holds what the query matches.
TEST(CollectionTest, AWordInThousandsOfSoundsPagesTheSameAsARareOne) {
  TempDir dir;
  auto collection = OpenIn(dir);
  std::vector<SoundUnit> units;
  for (unsigned i = 0; i < 10500; ++i) units.push_back(MakeUnit(SoundKind::Patch, "Zz Tone " + std::to_string(i), i));
  // All 6000 filler names sort before every Zz Tone name, so the matches lie at the end of name
  // order.
  for (unsigned i = 0; i < 6000; ++i) units.push_back(MakeUnit(SoundKind::Patch, "Aa Filler" + std::to_string(i), 50000 + i));
  ASSERT_EQ(collection->Add(units, PlaceKind::Instrument, "instrument", kMonday).newSounds, 16500);
  for (const char* text : {"tone", "ZZ TON", "one 99"}) {
    SCOPED_TRACE(text);
    const std::int64_t count = collection->Count({.text = text});
    std::vector<std::string> names;
    std::optional<PageKey> after;
    while (true) {
      // Pages of 500 over the 10500 matches for "tone" make 21 full pages before the empty one.
      auto page = collection->Page({.text = text}, after, 500);
      if (page.empty()) break;
      after = PageKey{page.back().name, page.back().id};
      for (const auto& row : page) names.push_back(row.name);
    }
    EXPECT_EQ(static_cast<std::int64_t>(names.size()), count);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(std::all_of(names.begin(), names.end(), [&](const std::string& n) {
      return n.rfind("Zz Tone", 0) == 0;
    }));
  }
  EXPECT_EQ(collection->Count({.text = "tone"}), 10500);
  // "one 99" needs both words. Every Zz Tone name holds "one", so the expected count is the tones
  // whose name holds 99.
  const auto with99 = std::count_if(units.begin(), units.begin() + 10500,
                                    [](const SoundUnit& u) { return u.name.find("99") != std::string::npos; });
  EXPECT_EQ(collection->Count({.text = "one 99"}), with99);
}

TEST(CollectionTest, TheUsersTagsNotesAndFavouritesOutliveTheDatabase) {
  TempDir dir;
  const SoundUnit pad = MakeUnit(SoundKind::Patch, "Warm Pad", 20);
  {
    auto collection = OpenIn(dir);
    collection->Add({pad}, PlaceKind::Instrument, "instrument", kMonday);
    const auto id = collection->Page({}, std::nullopt, 1).at(0).id;
    ASSERT_EQ(collection->AddTag(id, "ambient"), "");
    // A backslash, and in the note a line break, must survive the user file, which holds one line
    // per entry.
    ASSERT_EQ(collection->AddTag(id, "back\\slash"), "");
    ASSERT_EQ(collection->SetNote(id, "two lines\nand a back\\slash"), "");
    ASSERT_EQ(collection->SetFavourite(id, true), "");
  }
  // Deleting only the database leaves the user file, so the new database starts empty but keeps
  // the user data for later.
  std::filesystem::remove(dir / std::string(kCollectionFile));
  auto collection = OpenIn(dir);
  EXPECT_EQ(collection->Count({}), 0);
  // The same sound under another name brings them back.
  collection->Add({Renamed(pad, "Pad 2")}, PlaceKind::Instrument, "instrument", kMonday);
  const auto row = collection->Page({}, std::nullopt, 1).at(0);
  EXPECT_EQ(row.tags, "ambient, back\\slash");
  EXPECT_EQ(row.note, "two lines\nand a back\\slash");
  EXPECT_TRUE(row.favourite);
  EXPECT_EQ(collection->Count({.text = "back\\slash"}), 1);
}

TEST(CollectionTest, AUserFileWithLinesItCannotReadIsKeptAsideAndTheGoodLinesCount) {
  TempDir dir;
  const SoundUnit pad = MakeUnit(SoundKind::Patch, "Warm Pad", 21);
  // The file holds a version line and one good sound line (fingerprint, favourite flag, note,
  // tags). It then has a foreign line and a sound line with "short" where a fingerprint belongs;
  // these last two are the 2 lines reported.
  const std::string text = "brenmar-collection-user 1\nsound\t" + SoundFingerprint(pad.kind, pad.bytes) +
                           "\t1\ta note\tambient\nthis is not a line of ours\nsound\tshort\t1\t\n";
  WriteBytes(dir / std::string(kCollectionUserFile), ByteView(reinterpret_cast<const Byte*>(text.data()), text.size()));
  auto opened = Collection::Open(dir.Path(), kMonday);
  ASSERT_TRUE(opened.collection);
  EXPECT_NE(opened.message.find("2 lines"), std::string::npos) << opened.message;
  // The unreadable original is kept byte for byte under the .bad name, and a new user file is
  // written.
  const auto aside = dir / (std::string(kCollectionUserFile) + ".bad");
  ASSERT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(testing::ReadText(aside), text);
  opened.collection->Add({pad}, PlaceKind::Instrument, "instrument", kMonday);
  const auto row = opened.collection->Page({}, std::nullopt, 1).at(0);
  // The good line still applies when its sound is added later.
  EXPECT_TRUE(row.favourite);
  EXPECT_EQ(row.tags, "ambient");
  // The new file holds the line that was read.
  EXPECT_NE(testing::ReadText(dir / std::string(kCollectionUserFile)).find("\ta note\tambient"), std::string::npos);
}

TEST(CollectionTest, ADamagedDatabaseIsMovedAsideAndANewOneIsFilledFromItsFilesAndTheUserFile) {
  struct Case {
    const char* what;
    std::size_t offset;
  };
  // Junk at offset 4096 damages pages past the first; at offset 0 it also damages the database
  // header.
  for (const Case c : {Case{"pages overwritten", 4096}, Case{"header overwritten", 0}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto bank = dir / "bank.xpl";
    WriteBytes(bank, Bytes(10, 0));  // only its existence matters here
    const SoundUnit pad = MakeUnit(SoundKind::Patch, "Warm Pad", 30);
    {
      auto collection = OpenIn(dir);
      std::vector<SoundUnit> units;
      for (unsigned i = 0; i < 40; ++i) units.push_back(MakeUnit(SoundKind::Patch, "P" + std::to_string(i), 31 + i));
      units.push_back(pad);
      collection->Add(units, PlaceKind::Library, bank.string(), kMonday);
      const auto id = collection->Page({.text = "warm"}, std::nullopt, 1).at(0).id;
      ASSERT_EQ(collection->AddTag(id, "ambient"), "");
    }
    const auto db = dir / std::string(kCollectionFile);
    {
      std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(c.offset));
      const std::string junk(8192, '\xA5');
      file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const Bytes damaged = ReadBytes(db);

    // Opening a day later names the moved-aside copy after that open time. rebuildFrom lists the
    // recorded source files that still exist, so the caller can import them again.
    auto opened = Collection::Open(dir.Path(), kMonday + 86400);
    ASSERT_TRUE(opened.collection) << opened.message;
    EXPECT_NE(opened.message.find("damaged"), std::string::npos) << opened.message;
    EXPECT_EQ(opened.movedTo, dir / "collection-damaged-2025-12-16-120000.db");
    EXPECT_EQ(ReadBytes(opened.movedTo), damaged);
    EXPECT_EQ(opened.rebuildFrom, std::vector<std::filesystem::path>{bank});
    // The new database stays empty until the caller adds sounds again.
    EXPECT_EQ(opened.collection->Count({}), 0);
    // Filling it again brings the tag back.
    opened.collection->Add({pad}, PlaceKind::Library, bank.string(), kMonday + 86400);
    EXPECT_EQ(opened.collection->Count({.tag = "ambient"}), 1);
  }
}

TEST(CollectionTest, ADatabaseOfANewerProgramOrOfSomethingElseIsLeftAlone) {
  struct Case {
    const char* what;
    const char* sql;
    const char* says;
  };
  // Open must return no collection for a database it cannot own, leave the file untouched and move
  // nothing aside.
  const Case cases[] = {
      {"newer", "PRAGMA user_version = 99", "newer Brenmar"},
      {"another program's tables", "CREATE TABLE sounds(x)", "some other program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto db = dir / std::string(kCollectionFile);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    const Bytes before = ReadBytes(db);
    auto opened = Collection::Open(dir.Path(), kMonday);
    EXPECT_EQ(opened.collection, nullptr);
    EXPECT_NE(opened.message.find(c.says), std::string::npos) << opened.message;
    EXPECT_EQ(ReadBytes(db), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "collection-damaged-2025-12-15-120000.db"));
  }
}

TEST(CollectionTest, TwoProgramsWriteAtOnceWithoutLosingAnything) {
  TempDir dir;
  auto first = OpenIn(dir);
  // Two Collection objects on one folder stand for two programs sharing one database.
  auto second = OpenIn(dir);
  std::string errors[2];
  auto fill = [&](Collection* collection, int which) {
    for (unsigned batch = 0; batch < 30; ++batch) {
      std::vector<SoundUnit> units;
      for (unsigned i = 0; i < 10; ++i)
        units.push_back(MakeUnit(SoundKind::Patch, "S" + std::to_string(which), 1000 * which + 10 * batch + i));
      std::string error;
      collection->Add(units, PlaceKind::Instrument, "instrument", kMonday, &error);
      if (!error.empty()) errors[which] = error;
      // Occasional reads interleave with the other thread's writes.
      if (batch % 5 == 0) collection->Count({.text = "S"});
    }
  };
  std::thread a(fill, first.get(), 0);
  std::thread b(fill, second.get(), 1);
  a.join();
  b.join();
  EXPECT_EQ(errors[0], "");
  EXPECT_EQ(errors[1], "");
  // Each side must see the other's 300 sounds as well as its own.
  EXPECT_EQ(first->Count({}), 600);
  EXPECT_EQ(second->Count({}), 600);
}

}  // namespace
}  // namespace brenmar

namespace brenmar {
namespace {

// A patch bank file of 128 different patches (7-bit bytes drawn from `seed`).
void WritePatchBank(const std::filesystem::path& path, unsigned seed) {
  MemoryImages images;
  std::mt19937 random(seed);
  for (auto& b : images.UserImage) b = static_cast<Byte>(random() % 128);
  ASSERT_EQ(SaveDataFile(path, FileKindId::PatchBank, images, EditContext{}), "");
}

TEST(CollectionImportTest, ImportsEveryFileOfAFolderListsTheOnesItCannotReadAndStopsBetweenFiles) {
  TempDir dir;
  const auto folder = dir / "sounds";
  std::filesystem::create_directories(folder / "old");
  WritePatchBank(folder / "bank.xbt", 7);
  std::filesystem::copy_file(folder / "bank.xbt", folder / "old" / "bank copy.xbt");
  WriteBytes(folder / "broken.xpl", Bytes(1000, 0));
  WriteBytes(folder / "readme.txt", Bytes(10, 'a'));  // not a sound file: not even tried

  auto collection = OpenIn(dir);
  {
    CollectionImport import(*collection, {folder, dir / "missing"}, kMonday);
    // readme.txt and the missing path are not counted here; the missing path ends up as the first
    // failure, ahead of broken.xpl.
    EXPECT_EQ(import.FileCount(), 3);
    ASSERT_NE(import.Current(), nullptr);
    int steps = 0;
    while (import.Step()) ++steps;
    EXPECT_EQ(steps, 2);  // the last step says it was the last
    EXPECT_EQ(import.FilesDone(), 3);
    // Both bank files hold the same 128 patches. That makes 256 units but only 128 new sounds,
    // each with two places, hence 128 duplicates.
    EXPECT_EQ(import.Totals().units, 256);
    EXPECT_EQ(import.Totals().newSounds, 128);
    ASSERT_EQ(import.Failures().size(), 2u);
    EXPECT_EQ(import.Failures()[0].path, dir / "missing");
    EXPECT_EQ(import.Failures()[1].path, folder / "broken.xpl");
    EXPECT_FALSE(import.Failures()[1].reason.empty());
    EXPECT_EQ(import.Summary(), "2 files read: 256 sounds (128 new to the collection), 2 files not read.");
  }
  EXPECT_EQ(collection->Count({}), 128);
  EXPECT_EQ(collection->Duplicates().size(), 128u);
  // The files it was filled from are in the user file, for a rebuild.
  const std::string user = testing::ReadText(dir / std::string(kCollectionUserFile));
  // Each file read is written to the user file as a source line, which a later rebuild can use.
  EXPECT_NE(user.find("source\t" + (folder / "old" / "bank copy.xbt").string() + "\n"), std::string::npos) << user;

  TempDir other;
  auto second = OpenIn(other);
  CollectionImport stopped(*second, {folder}, kMonday);
  EXPECT_TRUE(stopped.Step());
  // Stop takes effect between files. The next Step reads nothing and returns false, and the
  // summary says where reading stopped.
  stopped.Stop();
  EXPECT_FALSE(stopped.Step());
  EXPECT_EQ(stopped.FilesDone(), 1);
  EXPECT_EQ(stopped.Summary(), "1 file read: 128 sounds (128 new to the collection); stopped after 1 of 3 files.");
  EXPECT_EQ(second->Count({}), 128);
}

}  // namespace
}  // namespace brenmar
