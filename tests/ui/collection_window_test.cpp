// The Collection window: its list reads the database a page at a time, the search box and the
// filters narrow it, Enter sends a sound into the edited program as one undo step (the arrows
// only move), the user's tags, note and favourites reach the database, and rows drag into a
// librarian and onto a user bank list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/clipboard/program_copy.h"
#include "core/clipboard/send_queue.h"
#include "core/collection/collection.h"
#include "core/editing/value_tables.h"
#include "core/librarian/library_set.h"
#include "core/memory/images.h"
#include "program_rig.h"
#include "ui/banks/bank_list_model.h"
#include "ui/banks/bank_window.h"
#include "ui/librarians/collection_host.h"
#include "ui/librarians/collection_model.h"
#include "ui/librarians/collection_window.h"
#include "ui/librarians/librarian_registration.h"
#include "ui/librarians/librarian_window.h"
#include "ui/librarians/record_table_model.h"
#include "ui/memory/write_dialog.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/sound_mime.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr std::int64_t kSeen = 1'700'000'000;

// A unit of the kind with its name and one byte past the name that makes it a sound of its own.
SoundUnit Unit(SoundKind kind, const std::string& name, int variant, int category = 0,
               std::vector<std::string> boards = {}) {
  SoundUnit unit;
  unit.kind = kind;
  unit.bytes.assign(SoundLength(kind), 0);
  const std::size_t nameLength = SoundNameLength(kind);
  for (std::size_t i = 0; i < nameLength; ++i) unit.bytes[i] = i < name.size() ? static_cast<Byte>(name[i]) : ' ';
  unit.bytes[nameLength + 1] = static_cast<Byte>(variant % 128);
  unit.bytes[nameLength + 2] = static_cast<Byte>(variant / 128 % 128);
  unit.name = name;
  unit.category = category;
  unit.boards = std::move(boards);
  return unit;
}

// A collection in a folder of its own, shown through a host as the program holds it.
struct Shelf {
  Shelf() {
    Collection::OpenResult opened = Collection::Open(dir.path().toStdString(), kSeen);
    if (!opened.collection) qWarning("collection not opened: %s", opened.message.c_str());
    host.setCollection(std::move(opened.collection));
  }
  Collection& Db() { return *host.collection(); }
  void Add(const std::vector<SoundUnit>& units, const std::string& source = "/sounds/bank.syx",
           std::int64_t seen = kSeen) {
    std::string error;
    Db().Add(units, PlaceKind::Syx, source, seen, &error);
    QVERIFY2(error.empty(), error.c_str());
  }
  std::int64_t IdOf(const std::string& name) {
    for (const SoundRow& row : Db().Page({}, std::nullopt, 1000)) {
      if (row.name == name) return row.id;
    }
    return 0;
  }
  QTemporaryDir dir;
  CollectionHost host;
};

QStringList Names(const CollectionModel& model) {
  QStringList names;
  for (int r = 0; r < model.rowCount(); ++r) names << model.index(r, CollectionModel::kNameColumn).data().toString();
  return names;
}

// The unit of a slot as the instrument holds it.
Bytes InstrumentUnit(VirtualInstrument& instrument, Area area, int slot) {
  const Layout layout = AreaInfo(area).layout;
  Bytes unit(LayoutSize(layout), 0);
  for (const BlockDef& def : LayoutBlocks(layout)) {
    for (int i = 0; i < def.count; ++i) {
      const Bytes block = instrument.Read(ParamAddress({area, slot, def.code, i}, 0), static_cast<std::size_t>(def.size));
      std::copy(block.begin(), block.end(), unit.begin() + def.imageBase + i * def.imageStride);
    }
  }
  return unit;
}

// What of a patch reaches the instrument when it is sent whole: a patch of four tones (structure
// 0) has no S-Keys to send, a multi-partial one (1) no tones and no tone mix table. The rest is
// left out (zero) for a comparison.
constexpr std::size_t kStructure = 13;
Bytes Sent(const Bytes& unit, Byte structure) {
  Bytes kept(unit.size(), 0);
  for (const BlockDef& def : LayoutBlocks(Layout::Patch)) {
    const bool tones = def.code == kBlockRepeat16 || def.code == kBlockRepeat32;
    if ((def.code == kBlockSKey && structure != 1) || (tones && structure != 0)) continue;
    for (int i = 0; i < def.count; ++i) {
      const auto from = unit.begin() + def.imageBase + i * def.imageStride;
      std::copy(from, from + def.size, kept.begin() + def.imageBase + i * def.imageStride);
    }
  }
  return kept;
}

// The whole program against its instrument, with a collection of two of the instrument's user
// patches, the Patch view chosen and the Collection window open.
struct ProgramShelf : ProgramRig {
  ProgramShelf() : ProgramRig(Start::Returning) {
    Instrument().FillRandom(23);
    Main().show();
    Collection::OpenResult opened = Collection::Open(shelfDir.path().toStdString(), kSeen);
    program->Collections().setCollection(std::move(opened.collection));
  }
  bool Idle() { return Settled() && !Main().Queue().Running(); }
  Collection& Db() { return *program->Collections().collection(); }
  // User patches `slots` of the instrument, named as they are there.
  void AddUserPatches(std::initializer_list<int> slots) {
    std::vector<SoundUnit> units;
    for (const int slot : slots) {
      SoundUnit unit;
      unit.kind = SoundKind::Patch;
      unit.bytes = InstrumentUnit(Instrument(), Area::UserPatch, slot);
      unit.name = SoundName(SoundKind::Patch, unit.bytes);
      unit.slot = "USER:" + std::to_string(slot + 1);
      units.push_back(unit);
    }
    std::string error;
    Db().Add(units, PlaceKind::Instrument, "instrument", kSeen, &error);
    QVERIFY2(error.empty(), error.c_str());
    program->Collections().noteChanged();
  }
  CollectionWindow* Show() {
    QMdiSubWindow* frame = Main().Windows().Show(CollectionWindow::kName);
    return frame ? qobject_cast<CollectionWindow*>(frame->widget()) : nullptr;
  }
  Bytes EditedPatch() { return InstrumentUnit(Instrument(), Area::Patch, kPatchModeSlot); }
  Bytes EditedPatchImage() {
    return GetImageBytes(GetSession().images.BuffImage, SlotImageOffset(Area::Patch, kPatchModeSlot),
                         LayoutSize(Layout::Patch));
  }
  QTemporaryDir shelfDir;
};

}  // namespace

class CollectionWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { LoadValueTables(); }

  // The model holds a page at first and one more for each fetch, never the whole list, and the
  // view fetches as it scrolls.
  void theListIsReadAPageAtATime() {
    Shelf shelf;
    std::vector<SoundUnit> units;
    constexpr int kTotal = 2 * CollectionModel::kPageSize + 57;
    for (int i = 0; i < kTotal; ++i) {
      units.push_back(Unit(SoundKind::Patch, QString("Sound %1").arg(i, 4, 10, QChar('0')).toStdString(), i));
    }
    shelf.Add(units);
    CollectionModel model;
    model.SetCollection(shelf.host.collection());
    QCOMPARE(model.MatchCount(), std::int64_t{kTotal});
    QCOMPARE(model.rowCount(), CollectionModel::kPageSize);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 2 * CollectionModel::kPageSize);
    model.fetchMore({});
    QCOMPARE(model.rowCount(), kTotal);
    QVERIFY(!model.canFetchMore({}));
    // Every sound once, in name order, across the page edges.
    const QStringList names = Names(model);
    for (int i = 0; i < kTotal; ++i) QCOMPARE(names[i], QString("Sound %1").arg(i, 4, 10, QChar('0')));

    // A view starts with one page and reads more as it scrolls down.
    CollectionModel viewed;
    viewed.SetCollection(shelf.host.collection());
    QTableView view;
    view.setModel(&viewed);
    view.resize(400, 300);
    view.show();
    QCOMPARE(viewed.rowCount(), CollectionModel::kPageSize);
    for (int i = 0; i < 10 && viewed.rowCount() < kTotal; ++i) {
      view.scrollToBottom();
      QCoreApplication::processEvents();
    }
    QCOMPARE(viewed.rowCount(), kTotal);
  }

  // A hundred thousand sounds: the window shows the first page at once and scrolls to the end
  // reading only the pages it passes.
  void aHundredThousandSoundsScroll() {
    Shelf shelf;
    constexpr int kTotal = 100'000;
    shelf.Db().BeginBatch();
    for (int batch = 0; batch < kTotal / 5000; ++batch) {
      std::vector<SoundUnit> units;
      for (int i = batch * 5000; i < (batch + 1) * 5000; ++i) {
        units.push_back(Unit(SoundKind::Patch, QString("Sound %1").arg(i, 6, 10, QChar('0')).toStdString(), i));
        units.back().bytes[SoundNameLength(SoundKind::Patch) + 3] = static_cast<Byte>(i / 16384);
      }
      shelf.Add(units);
    }
    QCOMPARE(shelf.Db().EndBatch(), std::string());
    CollectionContext context;
    context.host = &shelf.host;
    CollectionWindow window(context);
    window.resize(900, 500);
    window.show();
    QCOMPARE(window.Model()->MatchCount(), std::int64_t{kTotal});
    QCOMPARE(window.Model()->rowCount(), CollectionModel::kPageSize);
    QScrollBar* bar = window.Grid()->verticalScrollBar();
    for (int i = 0; i < 3; ++i) {
      bar->setValue(bar->maximum());
      QCoreApplication::processEvents();
    }
    QCOMPARE(window.Model()->rowCount(), 4 * CollectionModel::kPageSize);
  }

  // The search box (after its short delay) and each filter narrow the list; the count line
  // follows.
  void theSearchAndTheFiltersNarrowTheList() {
    Shelf shelf;
    shelf.Add({Unit(SoundKind::Patch, "Warm Pad", 1, 5), Unit(SoundKind::Patch, "Glass Bells", 2, 9, {"SRX-05"}),
               Unit(SoundKind::Patch, "Bright Piano", 3, 1), Unit(SoundKind::RhythmTone, "Kick Room", 4),
               Unit(SoundKind::Mfx, "Tape Delay", 5)});
    // The same bells under another name elsewhere: a duplicate.
    shelf.Add({Unit(SoundKind::Patch, "Bells Too", 2, 9, {"SRX-05"})}, "/sounds/other.syx");
    const std::int64_t pad = shelf.IdOf("Warm Pad");
    const std::int64_t kick = shelf.IdOf("Kick Room");
    QVERIFY(pad && kick);
    QCOMPARE(shelf.Db().AddTag(pad, "live"), std::string());
    QCOMPARE(shelf.Db().AddTag(kick, "live"), std::string());
    QCOMPARE(shelf.Db().SetFavourite(kick, true), std::string());
    QCOMPARE(shelf.Db().SetNote(pad, "use for the intro"), std::string());

    CollectionContext context;
    context.host = &shelf.host;
    CollectionWindow window(context);
    QCOMPARE(window.Model()->rowCount(), 5);
    QCOMPARE(window.CountLine()->text(), QString("5 sounds match"));

    struct Case {
      const char* search;
      std::optional<SoundKind> kind;
      int category;
      const char* tag;
      const char* board;
      bool favourites;
      bool duplicates;
      QStringList names;
    };
    const Case cases[] = {
        {"", std::nullopt, 0, "", "", false, false, {"Bells Too", "Bright Piano", "Kick Room", "Tape Delay", "Warm Pad"}},
        {"pad", std::nullopt, 0, "", "", false, false, {"Warm Pad"}},
        {"intro", std::nullopt, 0, "", "", false, false, {"Warm Pad"}},  // the note
        {"live", std::nullopt, 0, "", "", false, false, {"Kick Room", "Warm Pad"}},  // the tag
        {"ta de", std::nullopt, 0, "", "", false, false, {"Tape Delay"}},  // every word, parts of words
        {"", SoundKind::Patch, 0, "", "", false, false, {"Bells Too", "Bright Piano", "Warm Pad"}},
        {"", SoundKind::Mfx, 0, "", "", false, false, {"Tape Delay"}},
        {"", std::nullopt, 1, "", "", false, false, {"Bright Piano"}},
        {"", std::nullopt, 0, "live", "", false, false, {"Kick Room", "Warm Pad"}},
        {"", std::nullopt, 0, "", "SRX-05", false, false, {"Bells Too"}},
        {"", std::nullopt, 0, "", "", true, false, {"Kick Room"}},
        {"", std::nullopt, 0, "", "", false, true, {"Bells Too"}},
        {"", SoundKind::RhythmTone, 0, "live", "", true, false, {"Kick Room"}},
        {"piano", SoundKind::Mfx, 0, "", "", false, false, {}},
    };
    for (const Case& c : cases) {
      const auto choose = [](QComboBox* combo, const QVariant& data) {
        const int at = data.isValid() ? combo->findData(data) : 0;
        QVERIFY2(at >= 0, qPrintable(data.toString()));
        combo->setCurrentIndex(at);
      };
      choose(window.KindFilter(), c.kind ? QVariant(static_cast<int>(*c.kind)) : QVariant());
      choose(window.CategoryFilter(), c.category ? QVariant(c.category) : QVariant());
      choose(window.TagFilter(), *c.tag ? QVariant(QString(c.tag)) : QVariant());
      choose(window.BoardFilter(), *c.board ? QVariant(QString(c.board)) : QVariant());
      window.FavouritesOnly()->setChecked(c.favourites);
      window.DuplicatesOnly()->setChecked(c.duplicates);
      window.SearchBox()->setText(c.search);
      window.ApplySearch();
      QStringList expected = c.names;
      QCOMPARE(Names(*window.Model()), expected);
      QCOMPARE(window.Model()->MatchCount(), std::int64_t(expected.size()));
    }
    // The category filter offers the category names of the core's table, for those in use.
    QCOMPARE(window.CategoryFilter()->itemText(window.CategoryFilter()->findData(9)),
             QString::fromStdString(TableText(ValueTable::CategoryTexts, 9)));
    QCOMPARE(window.CategoryFilter()->count(), 4);  // "All categories" and three in use

    // Typing waits a moment before the list follows.
    window.KindFilter()->setCurrentIndex(0);
    window.FavouritesOnly()->setChecked(false);
    window.SearchBox()->clear();
    window.ApplySearch();
    QCOMPARE(window.Model()->rowCount(), 5);
    window.SearchBox()->setFocus();
    QTest::keyClicks(window.SearchBox(), "bell");
    QCOMPARE(window.Model()->rowCount(), 5);
    QTRY_COMPARE(Names(*window.Model()), QStringList{"Bells Too"});
    QCOMPARE(window.CountLine()->text(), QString("1 sound matches"));
  }

  // Tags, a note and the favourite mark, edited in the window, are in the database (and in the
  // user file beside it, read again by a new opening); a refused edit says why.
  void theUsersEditsReachTheDatabase() {
    Shelf shelf;
    shelf.Add({Unit(SoundKind::Patch, "Warm Pad", 1, 5), Unit(SoundKind::Patch, "Glass Bells", 2, 9)});
    const std::int64_t pad = shelf.IdOf("Warm Pad");
    CollectionContext context;
    context.host = &shelf.host;
    int changes = 0;
    QObject::connect(&shelf.host, &CollectionHost::changed, [&changes] { ++changes; });
    CollectionWindow window(context);
    window.SelectRow(window.Model()->RowOfId(pad));
    QCOMPARE(window.CurrentId(), std::optional<std::int64_t>(pad));

    window.TagBox()->setText("  strings ");
    QTest::keyClick(window.TagBox(), Qt::Key_Return);
    window.TagBox()->setText("intro");
    QTest::keyClick(window.TagBox(), Qt::Key_Return);
    QCOMPARE(shelf.Db().Row(pad)->tags, std::string("intro, strings"));
    QCOMPARE(window.Model()->index(window.Model()->RowOfId(pad), CollectionModel::kTagsColumn).data().toString(),
             QString("intro, strings"));
    QVERIFY(window.TagFilter()->findData(QString("strings")) > 0);
    window.RemoveTag("intro");
    QCOMPARE(shelf.Db().Row(pad)->tags, std::string("strings"));

    window.Action("&Favourite")->trigger();
    QVERIFY(shelf.Db().Row(pad)->favourite);
    QCOMPARE(window.Model()->index(window.Model()->RowOfId(pad), CollectionModel::kFavouriteColumn).data().toString(),
             QString::fromUtf8("\u2605"));
    window.NoteBox()->setPlainText("Layer with the bells");
    window.SaveNote();
    QCOMPARE(shelf.Db().Row(pad)->note, std::string("Layer with the bells"));
    QCOMPARE(window.StatusLine()->text(), QString("Note saved"));
    QVERIFY(changes >= 5);  // every edit told the other views

    // An empty tag is refused and the status line says so; nothing changed.
    window.TagBox()->setText("   ");
    QTest::keyClick(window.TagBox(), Qt::Key_Return);
    QVERIFY(window.StatusLine()->text().startsWith("Not saved: "));
    QCOMPARE(shelf.Db().Row(pad)->tags, std::string("strings"));

    // Another opening of the folder reads the same.
    shelf.host.setCollection(nullptr);
    QCOMPARE(window.CountLine()->text(), QString("The collection is off"));
    QCOMPARE(window.Model()->rowCount(), 0);
    Collection::OpenResult again = Collection::Open(shelf.dir.path().toStdString(), kSeen + 10);
    QVERIFY(again.collection);
    const std::optional<SoundRow> row = again.collection->Row(pad);
    QVERIFY(row);
    QCOMPARE(row->tags, std::string("strings"));
    QVERIFY(row->favourite);
    QCOMPARE(row->note, std::string("Layer with the bells"));
    shelf.host.setCollection(std::move(again.collection));
    QCOMPARE(window.Model()->rowCount(), 2);

    // Filtered by a tag, taking the tag off its last sound shows every sound again.
    window.TagFilter()->setCurrentIndex(window.TagFilter()->findData(QString("strings")));
    QCOMPARE(Names(*window.Model()), QStringList{"Warm Pad"});
    window.SelectRow(0);
    window.RemoveTag("strings");
    QCOMPARE(window.TagFilter()->currentIndex(), 0);
    QCOMPARE(Names(*window.Model()), (QStringList{"Glass Bells", "Warm Pad"}));
  }

  // Enter sends the chosen patch into the edited patch byte for byte, the arrows send nothing,
  // and Ctrl+Z brings the patch before it back in one step.
  void enterSendsThePatchAndCtrlZTakesItBack() {
    ProgramShelf f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    // The whole edited patch in the image, so that the undo step knows all of it.
    QVERIFY(f.Main().Queue().Run(QueueCommand::ReceiveModePatch));
    QTRY_VERIFY(f.Idle());
    f.AddUserPatches({6, 9});
    const Bytes before = f.EditedPatch();
    QCOMPARE(Sent(f.EditedPatchImage(), before[kStructure]), Sent(before, before[kStructure]));
    CollectionWindow* window = f.Show();
    QVERIFY(window);
    QCOMPARE(window->Model()->rowCount(), 2);

    window->Grid()->setFocus();
    window->SelectRow(0);
    const std::string lastText = f.Main().Queue().LastText();
    QTest::keyClick(window->Grid(), Qt::Key_Down);
    QCOMPARE(window->Grid()->currentIndex().row(), 1);
    QTest::qWait(100);
    QVERIFY(!f.Main().Queue().Running());
    QCOMPARE(f.Main().Queue().LastText(), lastText);
    QCOMPARE(f.EditedPatch(), before);

    const std::optional<SoundUnit> sound = f.Db().Sound(*window->CurrentId());
    QVERIFY(sound);
    QCOMPARE(sound->bytes.size(), SoundLength(SoundKind::Patch));
    QVERIFY(sound->bytes != before);
    QTest::keyClick(window->Grid(), Qt::Key_Return);
    QVERIFY(window->StatusLine()->text().contains("sent to the edited patch"));
    QTRY_VERIFY(f.Idle());
    const Byte structure = sound->bytes[kStructure];
    QTRY_COMPARE(Sent(f.EditedPatch(), structure), Sent(sound->bytes, structure));
    QCOMPARE(Sent(f.EditedPatchImage(), structure), Sent(sound->bytes, structure));

    // One Ctrl+Z undoes the whole send.
    QTest::keyClick(&f.Main(), Qt::Key_Z, Qt::ControlModifier);
    const Byte was = before[kStructure];
    QTRY_COMPARE(Sent(f.EditedPatch(), was), Sent(before, was));
    QCOMPARE(Sent(f.EditedPatchImage(), was), Sent(before, was));
  }

  // A performance and a rhythm set are heard the same way: Enter sends the whole unit into the
  // edited one.
  void enterSendsPerformancesAndRhythmSetsWhole() {
    struct Case {
      int view;
      SoundKind kind;
      ProgramFamily family;
      Area user;
      Area edited;
      int slot;
      const char* said;
    };
    const Case cases[] = {
        {1, SoundKind::Performance, ProgramFamily::Performance, Area::UserPerformance, Area::Performance, 12,
         "sent to the edited performance"},
        {3, SoundKind::RhythmSet, ProgramFamily::Rhythm, Area::UserRhythm, Area::Rhythm, 2, "sent to the edited rhythm set"},
    };
    for (const Case& c : cases) {
      ProgramShelf f;
      QTRY_VERIFY(f.Settled());
      f.Main().SelectView(c.view);
      QTRY_VERIFY(f.Idle());
      SoundUnit unit;
      unit.kind = c.kind;
      unit.bytes = InstrumentUnit(f.Instrument(), c.user, c.slot);
      QCOMPARE(unit.bytes.size(), SoundLength(c.kind));
      unit.name = SoundName(c.kind, unit.bytes);
      std::string error;
      f.Db().Add({unit}, PlaceKind::Instrument, "instrument", kSeen, &error);
      QVERIFY2(error.empty(), error.c_str());
      f.program->Collections().noteChanged();
      const std::optional<int> slot = EditedProgramSlot(f.GetSession(), c.family);
      QVERIFY(slot);
      QVERIFY(InstrumentUnit(f.Instrument(), c.edited, *slot) != unit.bytes);
      CollectionWindow* window = f.Show();
      window->Grid()->setFocus();
      window->SelectRow(0);
      QTest::keyClick(window->Grid(), Qt::Key_Enter);
      QVERIFY2(window->StatusLine()->text().contains(c.said), qPrintable(window->StatusLine()->text()));
      QTRY_VERIFY(f.Idle());
      QTRY_COMPARE(InstrumentUnit(f.Instrument(), c.edited, *slot), unit.bytes);
    }
  }

  // "Add to Library" pastes the patch into the patch librarian's current library; a row dropped
  // on a librarian is added there too.
  void soundsGoIntoTheLibrarians() {
    ProgramShelf f;
    QTRY_VERIFY(f.Settled());
    f.AddUserPatches({3});
    CollectionWindow* window = f.Show();
    QVERIFY(window);
    window->SelectRow(0);
    const std::optional<SoundUnit> sound = f.Db().Sound(*window->CurrentId());
    QVERIFY(sound);
    window->Action("Add to &Library")->trigger();
    LibrarySet& set = f.program->LibrarianWindows()->Set(LibraryKind::Patch);
    const Library& library = set.Libraries()[static_cast<std::size_t>(set.CurrentRow())];
    QCOMPARE(library.records.size(), std::size_t{1});
    QCOMPARE(library.records[0], sound->bytes);
    QVERIFY(window->StatusLine()->text().contains("added to the library"));

    // The drag carries the sound's bytes; the librarian takes them as a pasted record.
    std::unique_ptr<QMimeData> mime(window->Model()->mimeData({window->Model()->index(0, 0)}));
    QVERIFY(mime);
    const std::vector<DraggedSound> dragged = SoundsOfMime(mime.get());
    QCOMPARE(dragged.size(), std::size_t{1});
    QCOMPARE(dragged[0].bytes, sound->bytes);
    LibrarianWindow* lib = f.program->LibrarianWindows()->Show(LibraryKind::Patch);
    QVERIFY(lib);
    const QPoint at = lib->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lib, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lib, &drop);
    QCOMPARE(lib->Records()->rowCount(), 2);
    QCOMPARE(set.Libraries()[static_cast<std::size_t>(set.CurrentRow())].records[1], sound->bytes);
    // The rhythm tone librarian refuses a patch.
    LibrarianWindow* tones = f.program->LibrarianWindows()->Show(LibraryKind::RhythmTone);
    QDragEnterEvent refused(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(tones, &refused);
    QVERIFY(!refused.isAccepted());
  }

  // A patch dropped on a user patch of the bank list goes into the edited patch and opens the
  // Write dialog with that program chosen; a preset program takes no drop.
  void aDropOnAUserBankOpensTheWriteDialogForThatProgram() {
    ProgramShelf f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    f.AddUserPatches({4});
    CollectionWindow* window = f.Show();
    window->SelectRow(0);
    const std::optional<SoundUnit> sound = f.Db().Sound(*window->CurrentId());
    std::unique_ptr<QMimeData> mime(window->Model()->mimeData({window->Model()->index(0, 0)}));
    QMdiSubWindow* frame = f.Main().Windows().Show(BankWindow::kPatchName);
    auto* banks = qobject_cast<BankWindow*>(frame->widget());
    QVERIFY(banks);
    banks->ShowBank(kUserBank);
    QTRY_VERIFY(f.Idle());
    QTableView* grid = banks->Grid();
    const QModelIndex target = banks->Model()->index(7, BankListModel::kNameColumn);
    QCOMPARE(banks->Model()->EntryAt(target)->index, 7);
    const QPoint at = grid->visualRect(target).center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    QVERIFY(enter.isAccepted());

    int chosen = -2;
    QString title;
    // The send queue's progress window comes first; the Write dialog once the sound is there.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&chosen, &title] {
      if (auto* dialog = qobject_cast<WriteDialog*>(QApplication::activeModalWidget())) {
        chosen = dialog->Locations()->currentIndex();
        title = dialog->windowTitle();
        dialog->reject();
      }
    });
    watch.start(5);
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(chosen, 7);
    QCOMPARE(title, QString("Write Patch to XV-5080"));
    // The sound is in the edited patch: the dialog writes that.
    const Byte structure = sound->bytes[kStructure];
    QCOMPARE(Sent(f.EditedPatch(), structure), Sent(sound->bytes, structure));

    banks->ShowBank(kPresetBank);
    const QPoint preset = grid->visualRect(banks->Model()->index(2, BankListModel::kNameColumn)).center();
    QDragEnterEvent refused(preset, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(grid->viewport(), &refused);
    QVERIFY(!refused.isAccepted());

    // "Write to User Slot…" opens the same dialog with no program chosen yet.
    chosen = -2;
    QTRY_VERIFY(f.Idle());
    window->Action("&Write to User Slot…")->trigger();
    QTRY_COMPARE(chosen, -1);
    QCOMPARE(title, QString("Write Patch to XV-5080"));
    // A rhythm tone has no user program of its own: nothing is sent, the status line says why.
    std::string error;
    f.Db().Add({Unit(SoundKind::RhythmTone, "Kick Room", 7)}, PlaceKind::Syx, "/sounds/kit.syx", kSeen, &error);
    f.program->Collections().noteChanged();
    QVERIFY2(error.empty(), error.c_str());
    QCOMPARE(window->Model()->rowCount(), 2);
    const int kick = window->Model()->RowAt(0)->name == "Kick Room" ? 0 : 1;
    window->SelectRow(kick);
    QCOMPARE(window->Model()->RowAt(kick)->name, std::string("Kick Room"));
    window->Action("&Write to User Slot…")->trigger();
    QVERIFY(window->StatusLine()->text().startsWith("Only performances, patches and rhythm sets"));
    QVERIFY(!f.Main().Queue().Running());
  }

  // The window's own keys work while it has the focus, inside the main window: Ctrl+F goes to
  // the search box, Ctrl+D marks the favourite, Ctrl+G and Ctrl+E go to the tag and note boxes,
  // and Down in the search box goes to the list.
  void theWindowsKeysWorkWhileItHasTheFocus() {
    ProgramShelf f;
    QTRY_VERIFY(f.Settled());
    f.AddUserPatches({1, 2});
    CollectionWindow* window = f.Show();
    f.Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Main()));
    window->Grid()->setFocus();
    window->SelectRow(1);
    const std::int64_t id = *window->CurrentId();
    QTest::keyClick(window->Grid(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(f.Db().Row(id)->favourite);
    QTest::keyClick(window->Grid(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(window->TagBox()->hasFocus());
    QTest::keyClicks(window->TagBox(), "keys");
    QTest::keyClick(window->TagBox(), Qt::Key_Return);
    QCOMPARE(f.Db().Row(id)->tags, std::string("keys"));
    QTest::keyClick(window->TagBox(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(window->NoteBox()->hasFocus());
    QTest::keyClick(window->NoteBox(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window->SearchBox()->hasFocus());
    QTest::keyClick(window->SearchBox(), Qt::Key_Down);
    QVERIFY(window->Grid()->hasFocus());
    // Ctrl+D again takes the mark off.
    QTest::keyClick(window->Grid(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!f.Db().Row(id)->favourite);
  }

  // Opened from the Librarians menu; closed with its × it is hidden and comes back as it was.
  void theWindowClosesAndOpensAgainWhole() {
    ProgramShelf f;
    QTRY_VERIFY(f.Settled());
    f.AddUserPatches({1, 2});
    QAction* item = nullptr;
    for (QAction* action : f.Main().findChildren<QAction*>()) {
      if (action->text() == "&Collection") item = action;
    }
    QVERIFY(item);
    item->trigger();
    QMdiSubWindow* frame = f.Main().Windows().Find(CollectionWindow::kName);
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->objectName(), QString("F_Collection"));
    QCOMPARE(frame->windowTitle(), QString("Collection"));
    auto* window = qobject_cast<CollectionWindow*>(frame->widget());
    window->SearchBox()->setText("zzz");
    window->ApplySearch();
    QCOMPARE(window->Model()->rowCount(), 0);
    frame->close();
    QVERIFY(!frame->isVisible());
    // Sounds that came while it was hidden are there when it opens again.
    f.AddUserPatches({5});
    QCOMPARE(f.Main().Windows().Show(CollectionWindow::kName), frame);
    window->SearchBox()->clear();
    window->ApplySearch();
    QCOMPARE(window->Model()->rowCount(), 3);
    // Every action has a tooltip, and the keys of the window's own do not collide.
    QSet<QString> keys;
    for (QAction* action : window->actions()) {
      QVERIFY2(!action->toolTip().isEmpty(), qPrintable(action->text()));
      if (action->shortcut().isEmpty()) continue;
      QVERIFY2(!keys.contains(action->shortcut().toString()), qPrintable(action->shortcut().toString()));
      keys.insert(action->shortcut().toString());
    }
  }
};

QTEST_MAIN(CollectionWindowTest)
#include "collection_window_test.moc"
