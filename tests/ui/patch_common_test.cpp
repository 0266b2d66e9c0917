// The patch common editor against the virtual instrument, in process: the patch window, common
// output, matrix control and tone mix table fetch and show their blocks, send one data set per
// edit to the patch being edited, follow the instrument's own edits without an echo, and the
// structure switches the tone side without losing data.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

#include "core/editing/param_catalogue.h"
#include "core/editing/refresh.h"
#include "core/editing/part_zones.h"
#include "core/editing/tmt_zones.h"
#include "core/editing/tone_structures.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "e2e/instrument_rig.h"
#include "ui/editors/patch/common_pages.h"
#include "ui/files/file_names.h"
#include "ui/editors/patch/patch_common_registration.h"
#include "ui/editors/patch/patch_window.h"
#include "ui/editors/patch/structure_diagram.h"
#include "ui/editors/patch/tmt_window.h"
#include "ui/editors/performance/key_zone_window.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "program_rig.h"
#include "ui_test_support.h"
#include "window_rig.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {
namespace {

using testing::InstrumentRig;

constexpr int kPatchModeSlot = 32;

// Builds a byte string from int literals, narrowing each to Byte with a cast, so character
// literals such as 'T' work too; every value must already fit in a byte.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

// Addresses a slot's patch common block; TmtOf below uses the kBlockRepeat16 block, instance 0,
// which the tests treat as the tone mix table.
BlockRef CommonOf(int slot) { return BlockRef{Area::Patch, slot, kBlockCommon, 0}; }
BlockRef TmtOf(int slot) { return BlockRef{Area::Patch, slot, kBlockRepeat16, 0}; }
// Maps a catalogue group to the block its rows live in: system common ignores the slot and always
// goes to the System area, Tmt goes to the tone mix table, and every other group falls back to
// patch common.
BlockRef BlockOf(ParamGroup group, int slot) {
  if (group == ParamGroup::SystemCommon) return BlockRef{Area::System, 0, kBlockCommon, 0};
  return group == ParamGroup::Tmt ? TmtOf(slot) : CommonOf(slot);
}

// The four windows and the two tone-side placeholders in an MDI area, as the program has them.
struct Fixture : WindowRig {
  // What the patch window reported, in order: page codes from ShowPage, window names from
  // OpenWindow, and the number of WriteRequested signals.
  std::vector<int> pages;
  std::vector<QString> opened;
  int writes = 0;

  // Zeroes the instrument's memory so every test starts from known bytes, and sets the edit mode
  // and part before any window is built, because the factories only run when a window is opened.
  explicit Fixture(Mode mode = Mode::Patch, int part = 0) {
    rig.instrument.FillZero();
    rig.session.edit.EditMode = mode;
    rig.session.edit.CurrentPart = part;
    Session& session = rig.session;
    RequestChain* chain = &rig.engine.chain;
    // The factories capture the session by reference and the request chain by pointer, so the rig
    // must outlive every window; the connections use the area as context and end with it.
    windows.Define({PatchWindow::kName, PatchWindow::kCaption, QSize(580, 740), QPoint(0, 0), [this, &session, chain] {
                      auto* window = new PatchWindow(session, chain);
                      QObject::connect(window, &PatchWindow::ShowPage, &area, [this](int code) { pages.push_back(code); });
                      QObject::connect(window, &PatchWindow::OpenWindow, &area,
                                       [this](const QString& name) { opened.push_back(name); });
                      QObject::connect(window, &PatchWindow::WriteRequested, &area, [this] { ++writes; });
                      return window;
                    }});
    windows.Define({CommonOutputWindow::kName, CommonOutputWindow::kCaption, QSize(700, 600), QPoint(0, 0),
                    [&session, chain] { return new CommonOutputWindow(session, chain); }});
    windows.Define({MatrixWindow::kName, MatrixWindow::kCaption, QSize(700, 600), QPoint(0, 0),
                    [&session, chain] { return new MatrixWindow(session, chain); }});
    windows.Define({TmtWindow::kName, TmtWindow::kCaption, QSize(1200, 700), QPoint(0, 0),
                    [&session, chain] { return new TmtWindow(session, chain); }});
    // Plain placeholder widgets stand in for the tone-side windows, so the structure tests can
    // check which of the two is visible.
    windows.Define({"E_Tone", "Patch Tone", QSize(300, 300), QPoint(470, 0), [] { return new QWidget; }});
    windows.Define({"G_Partial", "", QSize(240, 300), QPoint(470, 0), [] { return new QWidget; }});
    InstallPatchViewHooks(windows, session);
    // Large enough to hold the 1200 by 700 tone mix table beside the others.
    area.resize(1400, 900);
    area.show();
  }

  int Slot() const { return rig.session.edit.EditSlot(); }



  // What a control shows: a label its text, a switch its value, a slider its position, a list
  // its entry.
  QString Shown(const QString& name) {
    // A missing or unexpected widget gives a marker string rather than a null, so a failing
    // QCOMPARE prints the control's name.
    QWidget* w = Find<QWidget>(name);
    if (!w) return "<no control " + name + ">";
    // The casts are tried in this order and the first match decides what text is returned.
    if (auto* s = qobject_cast<SwitchPicture*>(w)) return QString::number(s->Value());
    if (auto* s = qobject_cast<QSlider*>(w)) return QString::number(s->value());
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return "<unknown control " + name + ">";
  }

  // Puts the same bytes in the editor's image and the instrument, so a window opens on matching
  // data and its opening fetch changes nothing.
  void Hold(const BlockRef& ref, int offset, const Bytes& bytes) {
    PutBlockBytes(rig.session.images, ref, offset, bytes);
    rig.instrument.Write(ParamAddress(ref, offset), bytes);
  }
  // Reads the instrument's memory, as opposed to Image below, which reads the editor's copy.
  Bytes Instrument(const BlockRef& ref, int offset, std::size_t size) {
    return rig.instrument.Read(ParamAddress(ref, offset), size);
  }
  Bytes Image(const BlockRef& ref, int offset, std::size_t size) const {
    return GetBlockBytes(rig.session.images, ref, offset, size);
  }

  // The exact data set the editor is expected to send for these bytes, built with the default
  // device id.
  Bytes Dt1(const BlockRef& ref, int offset, const Bytes& data) const {
    return *BuildDT1(kDefaultDeviceId, ParamAddress(ref, offset), data);
  }
  // A request for a whole block from offset 0, with its size turned into the address-style digits
  // by SizeDigits; each window's first message on opening is compared with this.
  Bytes Rq1(const BlockRef& ref, int size) const {
    return *BuildRQ1(kDefaultDeviceId, ParamAddress(ref, 0), SizeDigits(static_cast<std::size_t>(size)));
  }

};

// The control a catalogue row gets in a window: prefix, the letter of its kind, the index.
QString ControlName(const QString& prefix, const ParamDef& def) {
  // For example, a horizontal slider for row 45 under the prefix "Matrix" is "Matrixs45", and a
  // menu row 6 under "Tmt" falls to the default and is "Tmtv6".
  switch (def.control) {
    case ControlKind::HSlider: return prefix + "s" + QString::number(def.index);
    case ControlKind::VSlider: return prefix + "h" + QString::number(def.index);
    case ControlKind::Switch: return prefix + "i" + QString::number(def.index);
    default: return prefix + "v" + QString::number(def.index);
  }
}

// Makes the user's edit of a row on its control and returns the value it chose; -1 when the
// control could not be worked.
int UserEdit(Fixture& f, const QString& name, const ParamDef& def, int current) {
  // Always picks a value different from the current one, so exactly one data set must go out; the
  // returned value is what the test then expects on the wire.
  QWidget* w = f.Find<QWidget>(name);
  if (!w) return -1;
  if (auto* slider = qobject_cast<QSlider*>(w)) {
    // For example, if current is 127 and def.max is 127, the slider goes to def.min; otherwise it
    // goes to def.max.
    const int value = current == def.max ? def.min : def.max;
    slider->setValue(value);  // as a drag ends there
    return value;
  }
  if (auto* picture = qobject_cast<SwitchPicture*>(w)) {
    // A click toggles the switch, so the expected value is the opposite of a 0 or 1 current value.
    f.Click(picture);
    return current == 0 ? 1 : 0;
  }
  if (auto* list = qobject_cast<QComboBox*>(w)) {
    // Focus makes the key press reach the list; Down moves one entry up in value, and Up is used
    // at the maximum so the value stays in range.
    list->setFocus();
    QTest::keyClick(list, current == def.max ? Qt::Key_Up : Qt::Key_Down);
    return current == def.max ? current - 1 : current + 1;
  }
  // Only a value label that has a menu can be worked; the first action whose data differs from
  // current is triggered, and a label with no menu falls through to -1.
  if (auto* label = qobject_cast<ParamValueLabel*>(w); label && label->Menu()) {
    for (QAction* action : label->Menu()->actions()) {
      if (action->data().toInt() != current) {
        action->trigger();
        return action->data().toInt();
      }
    }
  }
  return -1;
}

// Which catalogue rows one window shows, and the prefix its control names use; shows picks the
// rows by index and control kind.
struct WindowRows {
  QString window;
  ParamGroup group;
  QString prefix;
  std::function<bool(const ParamDef&)> shows;
};

std::vector<WindowRows> EveryWindowsRows() {
  // Name rows, zone drags and hidden rows cannot be worked by UserEdit, so they are left to the
  // rename and drag tests.
  const auto editable = [](const ParamDef& def) {
    return def.control != ControlKind::Name && def.control != ControlKind::ZoneDrag && def.control != ControlKind::Hidden;
  };
  return {
      {PatchWindow::kName, ParamGroup::PatchCommon, "Patch",
       [](const ParamDef& def) {
         // The patch window carries only the menus and switches among common rows 12 to 42; the
         // sliders for those rows belong to the common output window.
         return def.index >= 12 && def.index <= 42 &&
                (def.control == ControlKind::Menu || def.control == ControlKind::Switch);
       }},
      {PatchWindow::kName, ParamGroup::Tmt, "PatchTone",
       [](const ParamDef& def) { return def.index >= 5 && (def.index - 5) % 9 == 0; }},
      {PatchWindow::kName, ParamGroup::SystemCommon, "PatchSys",
       [](const ParamDef& def) { return def.index >= 10 && def.index <= 12; }},
      {CommonOutputWindow::kName, ParamGroup::PatchCommon, "ComOut",
       [editable](const ParamDef& def) { return def.index >= 13 && def.index <= 42 && editable(def); }},
      {MatrixWindow::kName, ParamGroup::PatchCommon, "Matrix",
       [editable](const ParamDef& def) { return def.index >= 43 && editable(def); }},
      {TmtWindow::kName, ParamGroup::Tmt, "Tmt", editable},
  };
}

class PatchCommonTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row writes the raw byte in "value" to the instrument only, then expects the named control
  // to show the "shown" text.
  void openingFetchesTheBlockAndShowsIt_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    const int common = static_cast<int>(ParamGroup::PatchCommon);
    const int tmt = static_cast<int>(ParamGroup::Tmt);
    QTest::newRow("patch window: mono/poly") << PatchWindow::kName << common << 22 << 0 << "Patchv22" << "MONO";
    QTest::newRow("patch window: coarse") << PatchWindow::kName << common << 17 << 76 << "Patchv17" << "12";
    QTest::newRow("common output: pan slider") << CommonOutputWindow::kName << common << 15 << 0 << "ComOuts15" << "0";
    QTest::newRow("common output: down range") << CommonOutputWindow::kName << common << 42 << 12 << "ComOutv42" << "-12";
    // 43 + 18 is 61, which matches the control name Matrixv61.
    QTest::newRow("matrix: source is bend") << MatrixWindow::kName << common << 43 + 18 << 96 << "Matrixv61" << "Bend";
    QTest::newRow("matrix: sensitivity") << MatrixWindow::kName << common << 78 << 100 << "Matrixv78" << "100";
    QTest::newRow("tone mix table: structure") << TmtWindow::kName << tmt << 2 << 6 << "Tmtv2" << "7";
    QTest::newRow("tone mix table: upper key") << TmtWindow::kName << tmt << 16 << 60 << "Tmtv16" << "C4";
  }
  void openingFetchesTheBlockAndShowsIt() {
    QFETCH(QString, window);
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    Fixture f;
    const ParamGroup g = static_cast<ParamGroup>(group);
    // The editor's image is out of date; the instrument holds the value.
    f.rig.instrument.Write(ParamAddress(BlockOf(g, kPatchModeSlot), index), B({value}));
    // Messages sent before the mark are not counted, so only what opening the window sends is
    // checked.
    const std::size_t mark = f.Mark();

    f.Open(window);

    const auto sent = f.SentSince(mark);
    QVERIFY(!sent.empty());
    // The first message must be a request for the whole group, sized by the catalogue group, and
    // opening must send no data set back.
    QCOMPARE(sent[0], f.Rq1(BlockOf(g, kPatchModeSlot), GroupOf(g).size));
    QVERIFY(f.Dt1sSince(mark).empty());
    // The image now holds the instrument's value, which shows the reply to the request was stored
    // before the control was drawn.
    QCOMPARE(f.Image(BlockOf(g, kPatchModeSlot), index, 1), B({value}));
    QCOMPARE(f.Shown(control), shown);
  }

  // Every row each window offers: one data set to the row's address, the instrument holds it,
  // the control shows it.
  void everyRowSendsOneDataSet() {
    // A fresh fixture for each window keeps one window's edits from changing the current values
    // the next window starts from.
    for (const WindowRows& rows : EveryWindowsRows()) {
      Fixture f;
      f.Open(rows.window);
      int checked = 0;
      for (const ParamDef& def : Catalogue(rows.group)) {
        if (!rows.shows(def)) continue;
        const QString name = ControlName(rows.prefix, def);
        // Names the window, the control and the row's label, so a failing check says which row
        // broke.
        const QByteArray where = (rows.window + " " + name + " " + QString::fromStdString(def.label)).toUtf8();
        const BlockRef block = BlockOf(rows.group, kPatchModeSlot);
        // A row may span def.width bytes; its current value is decoded from the image with the
        // row's own encoding.
        const int current = DecodeValue(def.encoding, f.Image(block, def.index, static_cast<std::size_t>(def.width)));
        const std::size_t mark = f.Mark();

        const int value = UserEdit(f, name, def, current);
        // Lets the request chain deliver the message before the checks.
        f.rig.Run();

        QVERIFY2(value >= 0, where.constData());
        const Bytes bytes = EncodeValue(def.encoding, value);
        // Exactly one data set, to the row's own address, carrying the encoded value; the
        // instrument and the image must then both hold those bytes.
        QVERIFY2(f.Dt1sSince(mark) == std::vector<Bytes>{f.Dt1(block, def.index, bytes)}, where.constData());
        QVERIFY2(f.Instrument(block, def.index, bytes.size()) == bytes, where.constData());
        QVERIFY2(f.Image(block, def.index, bytes.size()) == bytes, where.constData());
        ++checked;
      }
      // Guards against a predicate that matches no row, which would otherwise pass without
      // checking anything.
      QVERIFY2(checked > 0, rows.window.toUtf8().constData());
    }
  }

  void aPanelEditMovesTheControlAndSendsNothing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    const int common = static_cast<int>(ParamGroup::PatchCommon);
    const int tmt = static_cast<int>(ParamGroup::Tmt);
    QTest::newRow("patch window: legato") << PatchWindow::kName << common << 23 << 1 << "Patchi23" << "1";
    QTest::newRow("patch window: tone 4 switch") << PatchWindow::kName << tmt << 32 << 1 << "PatchTonei32" << "1";
    QTest::newRow("patch window: category") << PatchWindow::kName << common << 12 << 1 << "Patchv12" << "Acoustic Piano";
    QTest::newRow("common output: fine slider") << CommonOutputWindow::kName << common << 18 << 70 << "ComOuts18" << "70";
    QTest::newRow("common output: output assign") << CommonOutputWindow::kName << common << 39 << 13 << "ComOutv39"
                                                   << "TONE";
    QTest::newRow("matrix: destination") << MatrixWindow::kName << common << 44 << 2 << "Matrixv44" << "Cutoff";
    QTest::newRow("matrix: sensitivity slider") << MatrixWindow::kName << common << 45 << 90 << "Matrixs45" << "90";
    QTest::newRow("tone mix table: lower key") << TmtWindow::kName << tmt << 6 << 36 << "Tmtv6" << "C2";
    QTest::newRow("tone mix table: velocity") << TmtWindow::kName << tmt << 38 << 100 << "Tmtv38" << "100";
    QTest::newRow("tone mix table: fade") << TmtWindow::kName << tmt << 12 << 40 << "Tmts12" << "40";
  }
  void aPanelEditMovesTheControlAndSendsNothing() {
    QFETCH(QString, window);
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    Fixture f;
    f.Open(window);
    const std::size_t mark = f.Mark();
    // Read after the window has opened, so any change in the count can only come from the panel
    // edit.
    const std::size_t received = f.rig.instrument.GetCounters().dataSets;

    // PanelEdit models a change made on the instrument itself; the control must follow, and the
    // editor must neither send anything nor cause the instrument to receive a data set, so there
    // is no echo.
    f.rig.instrument.PanelEdit(ParamAddress(BlockOf(static_cast<ParamGroup>(group), kPatchModeSlot), index), B({value}));
    f.rig.Run();

    QCOMPARE(f.Shown(control), shown);
    QVERIFY(f.SentSince(mark).empty());
    QCOMPARE(f.rig.instrument.GetCounters().dataSets, received);
  }

  void theDrawingsFollowTheInstrument() {
    Fixture f;
    auto* window = f.Open<TmtWindow>(TmtWindow::kName);
    // Each panel edit carries both bytes of a zone in one message; KeyRow and the velocity Zone
    // are zero-based, so index 1 is tone 2 and index 2 is tone 3.
    f.rig.instrument.PanelEdit(ParamAddress(TmtOf(kPatchModeSlot), 15), B({24, 84}));  // tone 2 keys C1..C6
    f.rig.instrument.PanelEdit(ParamAddress(TmtOf(kPatchModeSlot), 28), B({10, 90}));  // tone 3 velocities
    f.rig.instrument.PanelEdit(ParamAddress(TmtOf(kPatchModeSlot), 0), B({4}));        // structure 5
    f.rig.Run();

    QCOMPARE(window->KeyRow(1)->Zone(), (PartZone{24, 84}));
    QCOMPARE(window->VelocityPanel()->Zone(2), (PartZone{10, 90}));
    QCOMPARE(window->Diagram(0)->Type(), 4);
    // The diagram takes the structure byte as its type, and ToneStructureOf gives type 4 a ring.
    QVERIFY(ToneStructureOf(window->Diagram(0)->Type()).HasRing());
  }

  void editsGoToThePatchBeingEdited_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    const int common = static_cast<int>(ParamGroup::PatchCommon);
    const int tmt = static_cast<int>(ParamGroup::Tmt);
    const int perf = static_cast<int>(Mode::Performance);
    const int patch = static_cast<int>(Mode::Patch);
    // In performance mode the edited slot is the part index, and the caption shows part + 1, so
    // part 31 reads "[Part 32]"; in patch mode the part is ignored and the caption has no prefix.
    QTest::newRow("common output, part 3") << CommonOutputWindow::kName << perf << 2 << "[Part 3] Patch Common Output"
                                           << "ComOuts21" << common << 21;
    QTest::newRow("common output, patch mode") << CommonOutputWindow::kName << patch << 2 << "Patch Common Output"
                                               << "ComOuts21" << common << 21;
    QTest::newRow("matrix, part 32") << MatrixWindow::kName << perf << 31 << "[Part 32] Patch Matrix Control"
                                     << "Matrixs54" << common << 54;
    QTest::newRow("tone mix table, part 1") << TmtWindow::kName << perf << 0 << "[Part 1] Tone Mix Table" << "Tmts9"
                                            << tmt << 9;
    QTest::newRow("tone mix table, patch mode") << TmtWindow::kName << patch << 5 << "Tone Mix Table" << "Tmts9" << tmt
                                                << 9;
  }
  void editsGoToThePatchBeingEdited() {
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(int, part);
    QFETCH(QString, caption);
    QFETCH(QString, slider);
    QFETCH(int, group);
    QFETCH(int, index);
    Fixture f(static_cast<Mode>(mode), part);
    const ParamGroup g = static_cast<ParamGroup>(group);
    // The same choice of slot the editor is expected to make: the part in performance mode,
    // kPatchModeSlot in patch mode.
    const int slot = static_cast<Mode>(mode) == Mode::Performance ? part : kPatchModeSlot;
    // 33 is written only at the expected slot, so the slider shows 33 only if the window fetched
    // that slot.
    f.rig.instrument.Write(ParamAddress(BlockOf(g, slot), index), B({33}));
    const std::size_t opening = f.Mark();

    auto* body = f.Open<EditorBody>(window);

    QCOMPARE(body->Caption(), caption);
    QCOMPARE(f.SentSince(opening).at(0), f.Rq1(BlockOf(g, slot), GroupOf(g).size));
    QCOMPARE(f.Shown(slider), QString("33"));
    const std::size_t mark = f.Mark();
    // Moving the slider to 44 must send one data set to the same slot that was fetched.
    f.Find<QSlider>(slider)->setValue(44);
    f.rig.Run();
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1(BlockOf(g, slot), index, B({44}))});
    QCOMPARE(f.Instrument(BlockOf(g, slot), index, 1), B({44}));
    // In patch mode the address starts with 0x1F, the same first byte the program test below uses
    // for the temporary patch's level.
    if (slot == kPatchModeSlot) QCOMPARE(ParamAddress(BlockOf(g, slot), index)[0], Byte{0x1F});
  }

  void aKeyZoneDragSendsEachChangedKeyOnce() {
    Fixture f;
    f.Hold(TmtOf(kPatchModeSlot), 6, B({48, 72}));  // tone 1: C3..C5
    auto* window = f.Open<TmtWindow>(TmtWindow::kName);
    ZoneRow* row = window->KeyRow(0);
    QCOMPARE(row->Zone(), (PartZone{48, 72}));
    // The row's key geometry turns key numbers into x positions: press is on the lower marker, and
    // toward() shifts it by the distance between two key middles.
    const KeyGeometry g = ZoneGeometry(*row);
    const int y = row->height() / 2;
    const int press = static_cast<int>(std::lround(MarkerX(g, row->Zone(), ZoneLimit::Lower)));
    const auto toward = [&](int from, int key) {
      return static_cast<int>(std::lround(press + SpanOf(g, key).Middle() - SpanOf(g, from).Middle()));
    };
    std::size_t mark = f.Mark();

    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(press, y));
    QVERIFY(row->Dragging());
    // Moving one pixel at a time crosses keys 49, 50 and 51; each key must be sent once, however
    // many pixels fall inside it.
    for (int x = press; x <= toward(48, 51); ++x) QTest::mouseMove(row, QPoint(x, y));
    QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, QPoint(toward(48, 51), y));
    f.rig.Run();

    const BlockRef tmt = TmtOf(kPatchModeSlot);
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(tmt, 6, B({49})), f.Dt1(tmt, 6, B({50})),
                                                    f.Dt1(tmt, 6, B({51}))}));
    // Only the lower byte at offset 6 changes; the upper byte at offset 7 keeps 72.
    QCOMPARE(f.Instrument(tmt, 6, 2), B({51, 72}));
    QCOMPARE(f.Shown("Tmtv6"), QString("D#3"));

    // Past the upper marker: nothing moves, nothing is sent.
    mark = f.Mark();
    const int again = static_cast<int>(std::lround(MarkerX(g, row->Zone(), ZoneLimit::Lower)));
    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(again, y));
    // One jump from key 51's marker to key 90's middle, which lies above the upper marker at 72.
    const int beyond = static_cast<int>(std::lround(again + SpanOf(g, 90).Middle() - SpanOf(g, 51).Middle()));
    QTest::mouseMove(row, QPoint(beyond, y));
    QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, QPoint(beyond, y));
    f.rig.Run();
    QVERIFY(f.SentSince(mark).empty());
    QCOMPARE(row->Zone(), (PartZone{51, 72}));

    // From the keyboard: Enter takes the upper marker, End moves it as far as it goes.
    mark = f.Mark();
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    QTest::keyClick(row, Qt::Key_End);
    f.rig.Run();
    // After Enter takes the upper marker, End sends a single data set for offset 7, the upper
    // byte, at the top key 127.
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1(tmt, 7, B({127}))});

    // A click on the lower label opens the zone down to the first key.
    mark = f.Mark();
    f.Click(f.Find<QLabel>("Tmtv6"));
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1(tmt, 6, B({0}))});
    // The upper end is already 127 from the End key, so the zone now covers every key.
    QCOMPARE(row->Zone(), (PartZone{0, 127}));
  }

  void aVelocityDragAndKeysSendEachChangedValueOnce() {
    Fixture f;
    f.Hold(TmtOf(kPatchModeSlot), 19, B({0, 127}));  // tone 2 velocity 0..127
    auto* window = f.Open<TmtWindow>(TmtWindow::kName);
    TmtVelocityPanel* panel = window->VelocityPanel();
    // Column 1 is tone 2, whose lower and upper velocities sit at offsets 19 and 20.
    const QRectF column = panel->Column(1);
    const double h = panel->ScaleHeight();
    // A zone from 0 to 127 fills the whole column.
    QCOMPARE(TmtVelocityTop(h, 127), 0.0);
    QCOMPARE(TmtVelocityBottom(h, 0), h);
    const int x = static_cast<int>(column.center().x());
    // h / 256 moves the point a little below the value's top edge, so it falls inside that value
    // rather than on the border with the next one.
    const auto yOf = [&](int v) { return static_cast<int>(std::lround(column.top() + TmtVelocityTop(h, v) + h / 256)); };
    const std::size_t mark = f.Mark();

    // The press lands just under the column top, on the upper end of the 0 to 127 zone.
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, static_cast<int>(column.top()) + 1));
    // Dragging from the row of 127 down to the row of 125 sends 126 and 125; the Down key then
    // sends 124, so there are three data sets, all at offset 20.
    for (int y = yOf(127); y <= yOf(125); ++y) QTest::mouseMove(panel, QPoint(x, y));
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, yOf(125)));
    QTest::keyClick(panel, Qt::Key_Down);
    f.rig.Run();

    const BlockRef tmt = TmtOf(kPatchModeSlot);
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(tmt, 20, B({126})), f.Dt1(tmt, 20, B({125})),
                                                    f.Dt1(tmt, 20, B({124}))}));
    QCOMPARE(panel->Zone(1), (PartZone{0, 124}));
    QCOMPARE(f.Shown("Tmtv20"), QString("124"));
  }

  void renamingKeepsTwelveCharacters() {
    Fixture f;
    auto* window = f.Open<PatchWindow>(PatchWindow::kName);
    f.Click(window->NameLabel());
    QVERIFY(window->RenameBox()->isVisible());
    const BlockRef common = CommonOf(kPatchModeSlot);

    std::size_t mark = f.Mark();
    // Each keystroke sends the full 12-byte name from offset 0; the box stops at 12 characters, so
    // the 13th key sends nothing.
    QTest::keyClicks(window->RenameBox(), "Thirteen Char");
    f.rig.Run();
    auto sent = f.Dt1sSince(mark);
    // One per keystroke; the box takes no 13th character.
    QCOMPARE(sent.size(), std::size_t{12});
    QCOMPARE(sent.back(), f.Dt1(common, 0, B({'T', 'h', 'i', 'r', 't', 'e', 'e', 'n', ' ', 'C', 'h', 'a'})));
    QCOMPARE(f.Instrument(common, 0, 12), f.Image(common, 0, 12));
    QCOMPARE(window->NameLabel()->text(), QString("Thirteen Cha"));

    mark = f.Mark();
    window->RenameBox()->selectAll();
    QTest::keyClick(window->RenameBox(), Qt::Key_Backspace);
    f.rig.Run();
    sent = f.Dt1sSince(mark);
    // An empty name goes out as 12 spaces in one data set, not as a shorter message.
    QCOMPARE(sent, std::vector<Bytes>{f.Dt1(common, 0, Bytes(12, ' '))});
    QCOMPARE(f.Instrument(common, 0, 12), Bytes(12, ' '));
  }

  void buttonsAndSummariesOpenTheirWindows() {
    Fixture f;
    // The chorus block's second byte is 100, and PatchChorus1 must show it.
    f.Hold(BlockRef{Area::Patch, kPatchModeSlot, kBlockChorus, 0}, 0, B({2, 100}));
    auto* window = f.Open<PatchWindow>(PatchWindow::kName);
    QCOMPARE(f.Shown("PatchChorus1"), QString("100"));
    f.Click(window->PageButton(1));
    f.Click(window->PageButton(13));
    f.Click(f.Find<QLabel>("Patchl14"));  // a caption opens the common output page
    f.Click(f.Find<QLabel>("Patchv17"));  // so does a value without a menu
    // Page buttons report their own codes; the caption Patchl14 and the value Patchv17, which has
    // no menu, both report page 0.
    QCOMPARE(f.pages, (std::vector<int>{1, 13, 0, 0}));
    f.Click(f.Find<QLabel>("PatchMfx0"));
    f.Click(f.Find<QLabel>("PatchReverb0"));
    QCOMPARE(f.opened, (std::vector<QString>{"H_MFX", "H_Revb"}));
    f.Click(window->WriteButton());
    QCOMPARE(f.writes, 1);

    // SELECT locks the editing parts until EDIT.
    f.Click(window->SelectButton());
    // While in SELECT, the button reads EDIT and the page buttons, write button, value labels and
    // name are disabled; a second click turns them back on.
    QCOMPARE(window->SelectButton()->text(), QString("EDIT"));
    QVERIFY(!window->PageButton(0)->isEnabled());
    QVERIFY(!window->WriteButton()->isEnabled());
    QVERIFY(!f.Find<QLabel>("Patchv13")->isEnabled());
    QVERIFY(!window->NameLabel()->isEnabled());
    f.Click(window->SelectButton());
    QCOMPARE(window->SelectButton()->text(), QString("SELECT"));
    QVERIFY(window->PageButton(13)->isEnabled());
  }

  void aSelectedPatchShowsItsNumber() {
    Fixture f;
    f.Open<PatchWindow>(PatchWindow::kName);
    ShowSelectedProgram(f.rig.session, 87, 64, 5);  // preset A, patch 6
    f.rig.Run();
    QCOMPARE(f.Shown("PatchNumber"), QString("PR-A:006"));
    // Selecting a program that is not a patch leaves the number shown before unchanged.
    ShowSelectedProgram(f.rig.session, 86, 0, 0);  // a rhythm set: not the patch window's
    f.rig.Run();
    QCOMPARE(f.Shown("PatchNumber"), QString("PR-A:006"));
  }

  void theStructureSwitchesTheToneSideAndKeepsTheData() {
    Fixture f;
    // The tone block and the key block are seeded in the image only, so the later checks show that
    // switching structures leaves them untouched.
    const Bytes tone(137, 0x21);
    const Bytes sKey = B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    PutBlockBytes(f.rig.session.images, BlockRef{Area::Patch, kPatchModeSlot, kBlockRepeat32, 2}, 0, tone);
    PutBlockBytes(f.rig.session.images, BlockRef{Area::Patch, kPatchModeSlot, kBlockSKey, 40}, 0, sKey);
    auto* window = f.Open<PatchWindow>(PatchWindow::kName);
    f.windows.Show("E_Tone");
    // Set to 2 so the switch back can be seen to reset it to 0.
    f.rig.session.edit.CurrentTone = 2;
    auto* type = f.Find<ParamValueLabel>("Patchv13");
    const std::size_t mark = f.Mark();

    type->Menu()->actions().at(1)->trigger();  // MULTI-PARTIAL
    f.rig.Run();

    // Choosing an entry from the structure menu sends one data set with value 1 at common offset
    // 13.
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1(CommonOf(kPatchModeSlot), 13, B({1}))});
    QVERIFY(f.windows.Find("G_Partial")->isVisible());
    QVERIFY(!f.windows.Find("E_Tone")->isVisible());
    // isVisibleTo judges visibility inside the patch window, whether or not the window itself is
    // shown.
    for (int t = 0; t < 4; ++t) QVERIFY(!window->ToneSwitch(t)->isVisibleTo(window));
    QVERIFY(!window->PageButton(13)->isVisibleTo(window));

    type->Menu()->actions().at(0)->trigger();  // 4-TONES
    f.rig.Run();

    QVERIFY(f.windows.Find("E_Tone")->isVisible());
    QVERIFY(!f.windows.Find("G_Partial")->isVisible());
    QCOMPARE(f.rig.session.edit.CurrentTone, 0);
    for (int t = 0; t < 4; ++t) QVERIFY(window->ToneSwitch(t)->isVisibleTo(window));
    QVERIFY(window->PageButton(13)->isVisibleTo(window));
    QCOMPARE(f.Image(BlockRef{Area::Patch, kPatchModeSlot, kBlockRepeat32, 2}, 0, 137), tone);
    QCOMPARE(f.Image(BlockRef{Area::Patch, kPatchModeSlot, kBlockSKey, 40}, 0, 12), sKey);
  }

  void aFilledStructureSwitchesNoWindow() {
    Fixture f;
    f.Open<PatchWindow>(PatchWindow::kName);
    f.windows.Show("E_Tone");
    f.rig.instrument.PanelEdit(ParamAddress(CommonOf(kPatchModeSlot), 13), B({1}));
    f.rig.Run();
    // The patch window hides the tone switches, but a received value opens no window.
    QVERIFY(!f.windows.IsLoaded("G_Partial"));
    QVERIFY(f.windows.Find("E_Tone")->isVisible());
  }

  // --- In the program --------------------------------------------------------------------------

  void theProgramShowsThePatchViewWithTheEditor() {
    // A temporary home directory and no splash screen keep the program run separate from any saved
    // settings.
    QTemporaryDir dir;
    QtScheduler scheduler;
    VirtualPortProvider ports{scheduler, VirtualInstrument::Options{}};
    test::MessageCatcher messages;
    StartupOptions options;
    options.home = dir.path().toStdString();
    options.splash = false;
    Program program(options, ports, scheduler);
    program.Start();
    MainWindow& main = *program.Main();
    // Startup is complete once status field 1 reads ON-LINE and the chain is idle; the patch
    // common windows are registered only after that.
    QTRY_VERIFY(main.Status().Text(1) == "ON-LINE" && !program.Engine().chain.Waiting());
    RegisterPatchCommonWindows(main, program.GetSession(), &program.Engine().chain);
    // Written straight to the instrument before the view opens, so seeing 101 shows the window
    // fetched it from the instrument.
    ports.Instrument().Write({0x1F, 0, 0, 14}, B({101}));  // the temporary patch's level

    main.SelectView(2);

    QMdiSubWindow* frame = main.Windows().Find(PatchWindow::kName);
    QVERIFY(frame);
    auto* window = qobject_cast<PatchWindow*>(frame->widget());
    QVERIFY(window);
    // QTRY waits while the fetch reply arrives through the scheduler.
    QTRY_COMPARE(main.findChild<QLabel*>("Patchv14")->text(), QString("101"));

    // The page buttons open the pages, one at a time.
    window->PageButton(13)->click();
    QVERIFY(main.Windows().Find(TmtWindow::kName)->isVisible());
    QCOMPARE(main.Windows().Find(TmtWindow::kName)->windowTitle(), QString("Tone Mix Table"));
    window->PageButton(1)->click();
    QVERIFY(main.Windows().Find(MatrixWindow::kName)->isVisible());
    // Opening the matrix page hides the tone mix table, so only one page is shown at a time.
    QVERIFY(!main.Windows().Find(TmtWindow::kName)->isVisible());

    // The structure switches the tone side of the view.
    main.Windows().Show("E_Tone");
    main.findChild<ParamValueLabel*>("Patchv13")->Menu()->actions().at(1)->trigger();
    QTRY_VERIFY(main.Windows().IsLoaded("G_Partial") && main.Windows().Find("G_Partial")->isVisible());
    QVERIFY(!main.Windows().Find("E_Tone")->isVisible());
    // The structure change must reach the instrument at common offset 13.
    QTRY_COMPARE(ports.Instrument().Read({0x1F, 0, 0, 13}, 1), B({1}));
  }

  // A single patch loaded while the patch window is open shows at once, goes to the instrument,
  // and stays whole when the window fetches its common block again after a view switch.
  void aLoadedPatchShowsAtOnceAndStaysWholeAfterAViewSwitch() {
    test::ProgramRig rig;
    Program& program = *rig.program;
    VirtualPortProvider& ports = rig.ports;
    MainWindow& main = rig.Main();
    Session& session = rig.GetSession();
    QTRY_VERIFY(main.Status().Text(1) == "ON-LINE" && !program.Engine().chain.Waiting());
    main.SelectView(2);
    QTRY_VERIFY(!program.Engine().chain.Waiting());
    QLabel* level = main.findChild<QLabel*>("Patchv14");
    QVERIFY(level);

    // The temporary patch with another name, level and MFX type.
    const std::size_t at = SlotImageOffset(Area::Patch, kPatchModeSlot);
    Bytes patch = GetImageBytes(session.images.BuffImage, at, LayoutSize(Layout::Patch));
    // Twelve characters, including the trailing space, fill the whole name field.
    const std::string name = "Loaded Lead ";
    std::copy(name.begin(), name.end(), patch.begin());
    patch[14] = 77;
    const std::size_t mfx = ImageOffset(BlockRef{Area::Patch, kPatchModeSlot, kBlockMfx, 0}, 0) - at;
    // Flipping between 5 and 6 makes the MFX type differ from whatever it was before.
    patch[mfx] = static_cast<Byte>(patch[mfx] == 5 ? 6 : 5);
    const QString file = rig.dir.filePath("lead.xvt");
    {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(reinterpret_cast<const char*>(patch.data()), static_cast<qint64>(patch.size()));
    }
    QVERIFY(level->text() != "77");
    QVERIFY(main.LoadDroppedFile(PathFromQt(file)));
    // A plain QCOMPARE rather than QTRY, because the loaded patch must show without waiting for
    // the instrument.
    QCOMPARE(level->text(), QString("77"));
    QVERIFY2(main.findChild<QLabel*>("PatchName")->text().contains("Loaded Lead"),
             qPrintable(main.findChild<QLabel*>("PatchName")->text()));
    QVERIFY2(main.Status().Text(4).startsWith(file + " Loaded. ("), qPrintable(main.Status().Text(4)));
    QVERIFY(main.Status().Text(4).endsWith(" sent to the instrument)"));
    QTRY_COMPARE(ports.Instrument().Read({0x1F, 0, 0, 14}, 1), B({77}));
    QCOMPARE(ports.Instrument().Read(ParamAddress(BlockRef{Area::Patch, kPatchModeSlot, kBlockMfx, 0}, 0), 1),
             B({patch[mfx]}));

    // Leaving and reopening the view makes the window fetch its common block again; the image must
    // still equal the loaded bytes, and no message may have been shown.
    main.SelectView(3);
    main.SelectView(2);
    QTRY_VERIFY(!program.Engine().chain.Waiting());
    QCOMPARE(level->text(), QString("77"));
    QVERIFY(GetImageBytes(session.images.BuffImage, at, LayoutSize(Layout::Patch)) == patch);
    QVERIFY(rig.messages.texts.isEmpty());
  }

  void theTenStructuresDifferAndNameTheirJoin() {
    int boosters = 0;
    int rings = 0;
    // Counts boosters and rings over every structure value from 0 to kToneStructureTypes - 1.
    for (int v = 0; v < kToneStructureTypes; ++v) {
      const ToneStructure& s = ToneStructureOf(v);
      boosters += s.HasBooster();
      rings += s.HasRing();
      // Every path starts at a wave generator and meets the other only where a join says so.
      QCOMPARE(s.upper.front().stage, ToneStage::Wg);
      QCOMPARE(s.lower.front().stage, ToneStage::Wg);
      // Holds in both directions: structure 0 must have no join and nothing after it, and every
      // other structure must name a join.
      QCOMPARE(s.join == ToneJoin::None, s.after.empty() && v == 0);
    }
    QCOMPARE(boosters, 2);
    QCOMPARE(rings, 6);
    // Value 12 returns the very same entry as structure 0, not a copy of it.
    QCOMPARE(&ToneStructureOf(12), &ToneStructureOf(0));
  }
};

}  // namespace
}  // namespace brenmar

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(brenmar::PatchCommonTest)
#include "patch_common_test.moc"
