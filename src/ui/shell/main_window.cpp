/*
 * Builds and runs the main window: a multiple-document area whose child windows are defined by
 * name and shown in groups per view, plus a status bar, a toolbar of view buttons and the menus.
 * The constructor wires the session, the link engine and the hub to the window: status text, spy
 * text, the send queue and the edit history. Load then builds the panels, toolbar, menus and MIDI
 * setup window, in that order. Dialogs supplied from outside arrive as callbacks that enable their
 * menu entries. Closing asks once about unsaved libraries, then runs the closing sequence that
 * stops transfers and saves settings, lists, port names and images.
 */
#include "ui/shell/main_window.h"

#include "core/history/edit_history.h"
#include "ui/widgets/compare_button.h"
#include "ui/widgets/history_actions.h"

#include "ui/editors/performance/performance_window.h"

#include "ui/widgets/screen_fit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/editing/session_files.h"
#include "core/editing/change_ops.h"
#include "core/files/data_files.h"
#include "core/files/port_names.h"
#include "core/memory/images.h"
#include "ui/files/data_file_dialogs.h"
#include "ui/files/file_names.h"
#include "ui/librarians/librarian_registration.h"
#include "ui/link/log_windows.h"
#include "ui/link/midi_setup_window.h"
#include "core/clipboard/send_queue.h"
#include "ui/memory/send_queue_window.h"
#include "ui/memory/write_dialog.h"
#include "ui/widgets/program_commands.h"
#include "ui/shell/about_box.h"
#include "ui/shell/artwork.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/help_window.h"
#include "ui/widgets/key_preview.h"
#include "ui/widgets/message_box.h"
#include "ui/shell/mixer_panel.h"
#include "ui/widgets/status_panels.h"
#include "ui/shell/virtual_keyboard.h"

namespace brenmar {

namespace {

// The part list and the bank windows end this far short of the main window's right edge.
constexpr int kRightGap = 33;

// Windows hidden with the Performance view's group.
const char* const kPerformanceGroup[] = {"D_MidiFilter", "D_KeyZone", "D_Voices",  "D_PartList", "B_PatchSel",
                                         "D_Perform",   "N_Patch",      "N_Rhythm",  "Bn_PERF",   "W_WaveSel"};
// Hidden by every page switch of the patch editor before it shows the one asked for.
const char* const kPatchPages[] = {"F_ComOut", "F_PchMatrix", "E_TonePar", "F_TMT", "E_Send",    "E_CntSw",
                                   "E_LFO",    "E_PIT",       "E_TVF",     "E_TVA", "W_WaveSel", "G_Split"};

// Maps a patch editor page code to its window name. Unknown codes, such as the 100 used by
// HidePatchGroup, give null, so only the hiding happens.
const char* PatchPageFor(int code) {
  switch (code) {
    case 0: return "F_ComOut";
    case 1: return "F_PchMatrix";
    case 3: return "G_Partial";  // the navigator's "Key Split": the S-Key list
    case 12: return "E_TonePar";
    case 13: return "F_TMT";
    case 20: case 21: return "E_Send";
    case 22: return "E_CntSw";
    case 30: case 31: return "E_LFO";
    case 40: return "E_PIT";
    case 41: return "E_TVF";
    case 42: return "E_TVA";
    case 50: return "W_WaveSel";
    case 51: return "G_Split";
    default: return nullptr;
  }
}

// The same for the rhythm editor. Several codes share a window: 10 to 13 all show R_WMT, and 100
// shows none.
const char* RhythmPageFor(int code) {
  switch (code) {
    case 0: return "RR_ComOut";
    case 2: return "R_TonePar";
    case 1: case 3: case 4: return "R_Send";  // 1: the navigator's "Send Level"
    case 10: case 11: case 12: case 13: return "R_WMT";
    case 40: return "R_PIT";
    case 41: return "R_TVF";
    case 42: return "R_TVA";
    case 50: case 51: return "W_WaveSel";
    default: return nullptr;
  }
}

}  // namespace

MainWindow::MainWindow(Session& session, Settings& settings, std::filesystem::path dataFolder,
                       MidiPortProvider& provider, LinkEngine& engine, LinkHub& hub, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      settings_(settings),
      dataFolder_(std::move(dataFolder)),
      provider_(provider),
      engine_(engine),
      hub_(hub) {
  setObjectName("AMAIN");
  setWindowTitle(kProgramTitle);
  // Set for the whole application, so every window without an icon of its own uses it.
  QApplication::setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  SetKeyPreview(this, true);
  SetMessageParent(this);

  area_ = new QMdiArea(this);
  area_->setObjectName("MdiArea");
  area_->setBackground(QColor(0x5a, 0x64, 0x70));
  // Definitions are only registered here; ShowView and the menus later load, place and show the
  // windows by name.
  windows_ = new ChildWindows(area_, this);
  for (ChildWindowDef& def : StandardChildWindows()) windows_->Define(std::move(def));

  status_ = std::make_unique<StatusPanels>(statusBar());
  // Panel 1 reads OFF-LINE until a status update replaces it.
  status_->Set(1, "OFF-LINE");
  statusBar()->setSizeGripEnabled(true);

  // The service pauses MIDI input through PauseInput, which does nothing until Load has created
  // the MIDI setup window.
  dataFiles_ = std::make_unique<DataFileService>(session_, StandardFileChooser(this),
                                                 [this](bool paused) { PauseInput(paused); });
  dataFiles_->onFileUsed = [this](const std::filesystem::path& path) { RememberFile(path); };
  // Only a non-empty warning from reading the recent list is shown, in panel 4.
  if (const std::string warning = recent_.Load(dataFolder_); !warning.empty()) status_->Set(4, QString::fromStdString(warning));

  keyFilter_ = new NoteKeyFilter(session_.player, this);
  keyFilter_->onOutcome = [this](const KeyOutcome& outcome) { ApplyKeyOutcome(outcome); };
  // Installed on the application object, so note keys are seen in every window, not just this one.
  qApp->installEventFilter(keyFilter_);

  session_.link.SetSpyHandler([this](const std::string& text) {
    // The spy label only exists after BuildToolbar; text that arrives earlier is dropped.
    if (spyLab_) spyLab_->setText(QString::fromStdString(text));
  });
  hub_.Add(&linkView_);
  // Whole-program copies, pastes, writes and receives, one at a time, with their window.
  queue_ = std::make_unique<SendQueue>(session_, engine_.Clock(), engine_);
  hub_.Add(queue_.get());
  queueWindow_ = new SendQueueWindow(*queue_, this);
  commands_ = std::make_unique<ProgramCommands>(session_, engine_.chain, engine_.sender, *queue_);
  history_ = std::make_unique<EditHistory>(session_, engine_.sender);
  // Every change in the history relabels the Undo and Redo entries and the Compare check.
  history_->WatchChanged([this] { RefreshHistoryActions(); });
  // What the core and the dialogs report (files loaded and saved, expansion boards) goes to
  // panel 4, where the user reads the result of every action.
  statusWatch_ = WatchHandle(session_.hub, session_.hub.WatchStatus([this](const std::string& text) {
    status_->Set(4, QString::fromStdString(text));
  }));
  // A program chosen on the instrument shows its view.
  session_.hub.selectView = [this](Mode mode) { ShowView(static_cast<int>(mode), false); };
  ResizeOnScreen(this, QSize(1180, 820));
}

// Teardown order keeps callbacks from reaching members that are already gone. The shared history
// actions are cleared first, then the watchers and handlers that capture this window. The closing
// sequence runs if closeEvent did not run it, and the queue leaves the hub and loses its view
// last.
MainWindow::~MainWindow() {
  // The shared actions hold pointers to this window's actions and lambdas that capture it.
  SharedHistoryActions() = HistoryActions{};
  // The editors' windows outlive the history (they are children, it is a member).
  for (CompareButton* compare : findChildren<CompareButton*>()) compare->Detach();
  statusWatch_.Reset();
  session_.hub.selectView = nullptr;
  qApp->removeEventFilter(keyFilter_);
  session_.link.SetSpyHandler(nullptr);
  hub_.Remove(&linkView_);
  // closed_ makes the sequence run once, whether the window was closed first or is only being
  // destroyed.
  if (!closed_) RunClosingSequence();
  hub_.Remove(queue_.get());
  queue_->SetView(nullptr);
  if (MessageParent() == this) SetMessageParent(nullptr);
}

// Must follow the constructor. Panels come first because the V-Piano entry and window activation
// use piano_, and the MIDI setup window, which the Midi menu opens, is created last.
void MainWindow::Load() {
  BuildPanels();
  BuildToolbar();
  BuildMenus();
  midiSetup_ =
      new MidiSetupWindow(session_, settings_, dataFolder_, provider_, engine_.dispatcher, *status_, session_.player, this);
  midiSetup_->Load();
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu("&File");
  file->addAction("&Load XV Data File", QKeySequence("Ctrl+O"), this, &MainWindow::ShowLoadDialog);
  QAction* save = file->addAction("&Save XV Data File", this, &MainWindow::ShowSaveDialog);
  // Save answers Ctrl+A as well as the platform's own Save key.
  save->setShortcuts({QKeySequence("Ctrl+A"), QKeySequence::Save});
  QMenu* recent = file->addMenu("Recent &Files");
  recent->setObjectName("RecentMenu");
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecentMenu(recent); });
  // Also filled now, so the submenu has its entries before the first aboutToShow.
  FillRecentMenu(recent);
  file->addSeparator();
  importAction_ = file->addAction("&Import Folder…", this, [this] {
    if (openImport_) openImport_();
  });
  importAction_->setObjectName("ImportFolder");
  // Enabled only if SetImportFolder has already handed in a callback; otherwise that setter
  // enables it later.
  importAction_->setEnabled(static_cast<bool>(openImport_));
  file->addSeparator();
  file->addAction("E&xit", this, &QWidget::close);

  // Undo and Redo stay live for their keys and ask the history themselves; the entries show
  // what they would do while the menu is open.
  QMenu* edit = bar->addMenu("&Edit");
  edit->setObjectName("MainEditMenu");
  undoAction_ = edit->addAction("&Undo", this, &MainWindow::UndoStep);
  undoAction_->setObjectName("Undo");
  undoAction_->setShortcut(QKeySequence::Undo);
  redoAction_ = edit->addAction("&Redo", this, &MainWindow::RedoStep);
  redoAction_->setObjectName("Redo");
  redoAction_->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  edit->addSeparator();
  compareAction_ = edit->addAction("&Compare With Stored Sound");
  compareAction_->setObjectName("Compare");
  compareAction_->setCheckable(true);
  compareAction_->setToolTip("Hear the sound as it was received or loaded; again to return to the edit");
  connect(compareAction_, &QAction::triggered, this, [this](bool on) { SetComparing(on); });
  // While the menu is open, the entries show whether a step exists. When it hides, both are
  // enabled again so their shortcuts always reach UndoStep and RedoStep, which report when there
  // is nothing to do.
  const auto showing = [this] {
    RefreshHistoryActions();
    undoAction_->setEnabled(history_->CanUndo());
    redoAction_->setEnabled(history_->CanRedo());
  };
  const auto hidden = [this] {
    undoAction_->setEnabled(true);
    redoAction_->setEnabled(true);
  };
  // Published through SharedHistoryActions; the destructor resets it before these actions go.
  SharedHistoryActions() = HistoryActions{undoAction_, redoAction_, showing, hidden};
  connect(edit, &QMenu::aboutToShow, this, showing);
  connect(edit, &QMenu::aboutToHide, this, hidden);
  RefreshHistoryActions();

  QMenu* midi = bar->addMenu("&Midi");
  midi->addAction("&Midi Setup ", QKeySequence(Qt::Key_F2), this, [this] {
    midiSetup_->show();
    midiSetup_->raise();
    midiSetup_->activateWindow();
  });
  receiveAction_ = midi->addAction("&Receive Data From XV", QKeySequence("Ctrl+R"), this, [this] {
    // SuppressSend is cleared even when no receive dialog has been set.
    session_.edit.SuppressSend = false;
    if (openReceive_) openReceive_();
  });
  transmitAction_ = midi->addAction("&Transmit Data To XV", QKeySequence("Ctrl+T"), this, [this] {
    if (openTransmit_) openTransmit_();
  });
  // Both stay disabled until a dialog is handed in through their setters.
  receiveAction_->setEnabled(false);
  transmitAction_->setEnabled(false);

  QMenu* view = bar->addMenu("&View");
  view->addAction("&System", QKeySequence(Qt::Key_F8), this, [this] { SelectView(0); });
  view->addAction("&Performance", QKeySequence(Qt::Key_F5), this, [this] { SelectView(1); });
  view->addAction("Pa&tches", QKeySequence(Qt::Key_F6), this, [this] { SelectView(2); });
  view->addAction("&Rhythm", QKeySequence(Qt::Key_F7), this, [this] { SelectView(3); });
  // Toggles the keyboard panel that BuildPanels created.
  view->addAction("&V-Piano", QKeySequence("Ctrl+F1"), this, [this] { piano_->setVisible(!piano_->isVisible()); });

  // A bare action on the menu bar rather than a menu; each trigger flips the mixer's visibility.
  QAction* mixer = bar->addAction("MIXER");
  mixerAction_ = mixer;
  connect(mixer, &QAction::triggered, this, [this] {
    mixerVisible_ = !mixerVisible_;
    ShowMixer();
  });

  QMenu* librarians = bar->addMenu("&Librarians");
  librarians->addAction("&Patch Librarian", this, [this] { windows_->Show("Lib_Ptch"); });
  librarians->addAction("&MultiFX Librarian", this, [this] { windows_->Show("Lib_FX"); });
  librarians->addAction("&Rhythm Tone Librarian", this, [this] { windows_->Show("Lib_Rhy"); });
  librarians->addSeparator();
  librarians->addAction("&Collection", this, [this] { windows_->Show("F_Collection"); });

  QMenu* setup = bar->addMenu("&Setup");
  expansionAction_ = setup->addAction("&Expansion Boards", this, [this] {
    if (openExpansion_) openExpansion_();
  });
  expansionAction_->setEnabled(false);

  // Tile, Cascade and every open child window, listed as the menu opens.
  QMenu* windowMenu = bar->addMenu("&Window");
  windowMenu->setObjectName("WindowMenu");
  // Rebuilt at each opening: only visible sub-windows are listed, and the active one is checked.
  connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
    windowMenu->clear();
    windowMenu->addAction("&Tile", area_, &QMdiArea::tileSubWindows);
    windowMenu->addAction("&Cascade", area_, &QMdiArea::cascadeSubWindows);
    windowMenu->addSeparator();
    for (QMdiSubWindow* window : area_->subWindowList()) {
      if (!window->isVisible()) continue;
      QAction* action = windowMenu->addAction(window->windowTitle().trimmed(), this, [this, window] {
        area_->setActiveSubWindow(window);
      });
      action->setCheckable(true);
      action->setChecked(window == area_->activeSubWindow());
    }
  });

  // These are the menus disabled while a transfer runs; File and Help stay usable.
  instrumentMenus_ = {edit, midi, view, librarians, setup, windowMenu};

  QMenu* help = bar->addMenu("&Help");
  help->addAction("&Help Contents", QKeySequence(Qt::Key_F1), this, &MainWindow::ShowHelp);
  help->addAction("&About", this, &MainWindow::ShowAbout);
}

// May run before the history or the menu entries exist, and then does nothing.
void MainWindow::RefreshHistoryActions() {
  if (!undoAction_ || !history_) return;
  const QString undo = QString::fromStdString(history_->UndoName());
  const QString redo = QString::fromStdString(history_->RedoName());
  // An empty name keeps the bare label; otherwise the name follows, as "&Undo " plus the step's
  // name.
  undoAction_->setText(undo.isEmpty() ? "&Undo" : "&Undo " + undo);
  redoAction_->setText(redo.isEmpty() ? "&Redo" : "&Redo " + redo);
  compareAction_->setChecked(history_->Comparing());
}

void MainWindow::UndoStep() {
  // Taken before Undo runs, so the message names the step that was undone.
  const std::string name = history_->UndoName();
  if (!history_->Undo()) {
    status_->Set(4, "Nothing to undo in this view");
    return;
  }
  status_->Set(4, QString::fromStdString(" Undone: " + name));
}

void MainWindow::RedoStep() {
  // As in UndoStep, the name is read before the step is redone.
  const std::string name = history_->RedoName();
  if (!history_->Redo()) {
    status_->Set(4, "Nothing to redo in this view");
    return;
  }
  status_->Set(4, QString::fromStdString(" Redone: " + name));
}

void MainWindow::SetComparing(bool on) {
  history_->SetComparing(on);
  RefreshHistoryActions();
}

void MainWindow::BuildToolbar() {
  QToolBar* bar = addToolBar("Views");
  bar->setObjectName("ViewBar");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  bar->layout()->setSpacing(1);
  bar->setContentsMargins(2, 2, 2, 2);
  // All four pictures are drawn at the same size, so one sets the bar's icon size.
  bar->setIconSize(ViewButtonPicture(0).size());
  struct Button {
    int view;
    const char* name;
    const char* tip;
  };
  // Left to right: Performance, Patch, Rhythm, System.
  const Button buttons[] = {{1, "ViewPerformance", "Performance (F5)"},
                            {2, "ViewPatch", "Patches (F6)"},
                            {3, "ViewRhythm", "Rhythm (F7)"},
                            {0, "ViewSystem", "System (F8)"}};
  for (const Button& b : buttons) {
    auto* button = new QToolButton(bar);
    button->setObjectName(b.name);
    button->setToolTip(b.tip);
    const QPixmap picture = ViewButtonPicture(b.view);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setAutoRaise(true);
    // No focus, so a click on a view button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    const int view = b.view;
    connect(button, &QToolButton::clicked, this, [this, view] { SelectView(view); });
    bar->addWidget(button);
  }
  auto* gap = new QWidget(bar);
  gap->setFixedWidth(4);
  bar->addWidget(gap);
  // Receives the link's spy text through the handler set in the constructor; it is selectable so
  // the text can be copied.
  spyLab_ = new QLabel(bar);
  spyLab_->setObjectName("SpyLab");
  spyLab_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  spyLab_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  spyLab_->setMinimumWidth(100);
  bar->addWidget(spyLab_);
}

// The document area takes all spare height with stretch 1. The mixer, hidden until asked for, and
// the keyboard sit beneath it.
void MainWindow::BuildPanels() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(area_, 1);

  mixerPanel_ = new MixerPanel(session_, central);
  mixerPanel_->hide();
  layout->addWidget(mixerPanel_);

  piano_ = new VirtualKeyboardPanel(session_.player, central);
  piano_->onStatus = [this](const QString& text) { status_->Set(3, text); };
  layout->addWidget(piano_);
  setCentralWidget(central);
}

// Only a non-empty status replaces panel 3, and a channel or velocity change brings the keyboard's
// sliders back in line.
void MainWindow::ApplyKeyOutcome(const KeyOutcome& outcome) {
  if (!outcome.status.empty()) status_->Set(3, QString::fromStdString(outcome.status));
  if (outcome.channelChanged || outcome.velocityChanged) piano_->RestoreSliders();
  if (outcome.open == KeyOutcome::Open::CommandLog) ShowCommandLog();
  if (outcome.open == KeyOutcome::Open::LastCommand) ShowLastCommand();
}

// ShowFor runs only when the mixer is visible, and it uses the current edit mode, so a view change
// must set EditMode first.
void MainWindow::ShowMixer() {
  mixerPanel_->setVisible(mixerVisible_);
  if (mixerVisible_) mixerPanel_->ShowFor(session_.edit.EditMode);
}

void MainWindow::SetMixerVisible(bool visible) {
  mixerVisible_ = visible;
  ShowMixer();
}

int MainWindow::WindowState(const QString& name) const { return windows_->WindowState(name); }

// Gives 0 when no such window exists; FitViewWindows then keeps the list's own height.
int MainWindow::WidthOf(const QString& name) {
  QMdiSubWindow* window = windows_->Find(name);
  return window ? window->width() : 0;
}

int MainWindow::HeightOf(const QString& name) {
  QMdiSubWindow* window = windows_->Find(name);
  return window ? window->height() : 0;
}

void MainWindow::SendSoundMode(Byte mode) {
  // System common offset 0 is the sound mode: shown, stored and sent like any System edit, but
  // a view chosen is no edit to undo.
  SetParam(session_, {ParamGroup::SystemCommon, 0, 0}, mode, ChangeOrigin::Select);
}

// Hides every loaded window of the Performance view, then the windows shared between views.
void MainWindow::HidePerformanceGroup() {
  for (const char* name : kPerformanceGroup) windows_->HideIfLoaded(name);
  HideAfterGroup();
}

void MainWindow::HidePatchGroup() {
  windows_->HideIfLoaded("E_Tone");
  // Code 100 maps to no page, so this only hides every patch page.
  ShowPatchPage(100);
  windows_->HideIfLoaded("Bn_PATCH");
  HideAfterGroup();
}

void MainWindow::HideRhythmGroup() {
  windows_->HideIfLoaded("R_Tone");
  // Likewise hides every rhythm page without showing one.
  ShowRhythmPage(100);
  windows_->HideIfLoaded("Bn_RHYTHM");
  HideAfterGroup();
}

// Navigators and effect windows are shared, so they go whichever group is hidden.
void MainWindow::HideAfterGroup() {
  for (const char* name : {"N_Patch", "N_Rhythm", "H_Chorus", "H_Revb", "H_MFX"}) windows_->HideIfLoaded(name);
}

// A view the user picks also sends its sound mode; views the instrument chose come in with false.
void MainWindow::SelectView(int view) { ShowView(view, true); }

// Each view first hides the system windows, sets EditMode so the mixer follows, and hides the
// other views' groups. It then places its main window at the top left and its companions against
// that window's right edge. View 1 sends sound mode 0 and views 2 and 3 send 1. An unknown view
// only hides the system windows.
void MainWindow::ShowView(int view, bool sendSoundMode) {
  windows_->HideIfLoaded("A_SYS");
  windows_->HideIfLoaded("A_ScaleTune");
  switch (view) {
    case 1: {
      session_.edit.EditMode = Mode::Performance;
      ShowMixer();
      windows_->HideIfLoaded("F_Patch");
      windows_->HideIfLoaded("RR_Rhythm");
      HidePatchGroup();
      HideRhythmGroup();
      if (sendSoundMode) SendSoundMode(0);
      ShowMixer();
      windows_->Place("D_Perform", 0, 0);
      windows_->Show("D_Perform");
      // Read after Show, so it is the width of the window as placed.
      const int perfWidth = WidthOf("D_Perform");
      // Beside it the part list; the performance bank list takes its place only when chosen,
      // never both.
      windows_->HideIfLoaded("Bn_PERF");
      // The performance window may not be loaded yet; when it is, any selection in it is ended
      // while its bank list is hidden.
      if (QMdiSubWindow* perform = windows_->Find(PerformanceWindow::kName)) {
        if (auto* body = qobject_cast<PerformanceWindow*>(perform->widget())) body->EndSelecting();
      }
      // The part list starts at the performance window's right edge; FitViewWindows(0) then
      // stretches it to the area's edge and matches its height.
      windows_->Place("D_PartList", perfWidth, 0)->show();
      FitViewWindows(0);
      break;
    }
    case 2: {
      session_.edit.EditMode = Mode::Patch;
      ShowMixer();
      if (sendSoundMode) SendSoundMode(1);
      HidePerformanceGroup();
      HideRhythmGroup();
      windows_->HideIfLoaded("RR_Rhythm");
      windows_->Place("F_Patch", 0, 0);
      windows_->Show("F_Patch");
      const int patchWidth = WidthOf("F_Patch");
      // Tone and partial windows are moved only if already loaded, while the bank is loaded either
      // way.
      windows_->PlaceIfLoaded("E_Tone", patchWidth, 0);
      windows_->PlaceIfLoaded("G_Partial", patchWidth, 0);
      QMdiSubWindow* bank = windows_->Load("Bn_PATCH");
      // Shown normal first, so a minimized or maximized bank can take the position set next.
      bank->showNormal();
      // Level with the top of the patch window, against its right edge.
      bank->move(patchWidth, windows_->Find("F_Patch")->y());
      windows_->Show("Bn_PATCH");
      FitViewWindows(2);
      break;
    }
    case 3: {
      session_.edit.EditMode = Mode::Rhythm;
      ShowMixer();
      if (sendSoundMode) SendSoundMode(1);
      windows_->HideIfLoaded("F_Patch");
      HidePerformanceGroup();
      HidePatchGroup();
      windows_->Place("RR_Rhythm", 0, 0);
      windows_->Show("RR_Rhythm");
      const int rhythmWidth = WidthOf("RR_Rhythm");
      windows_->PlaceIfLoaded("R_Tone", rhythmWidth, 0);
      // The rhythm bank is placed like the patch bank but not stretched: FitViewWindows has no
      // case for it.
      QMdiSubWindow* bank = windows_->Load("Bn_RHYTHM");
      bank->showNormal();
      bank->move(rhythmWidth, windows_->Find("RR_Rhythm")->y());
      windows_->Show("Bn_RHYTHM");
      break;
    }
    case 0:
      windows_->Show("A_SYS");
      break;
    default:
      break;
  }
}

// Hides every window in kPatchPages, then shows the page for the code, if there is one.
void MainWindow::ShowPatchPage(int code) {
  for (const char* name : kPatchPages) windows_->HideIfLoaded(name);
  if (const char* page = PatchPageFor(code)) windows_->Show(page);
}

void MainWindow::ShowRhythmPage(int code) {
  for (const char* name : {"RR_ComOut", "R_TonePar", "R_Send", "R_PIT", "R_TVF", "R_TVA", "W_WaveSel", "R_pMix"}) {
    windows_->HideIfLoaded(name);
  }
  // The wave selector of code 51 opens over the "WMT" window, which stays open.
  if (code != 51) windows_->HideIfLoaded("R_WMT");
  if (const char* page = RhythmPageFor(code)) windows_->Show(page);
}

// Kind 2 is the patch navigator and 3 the rhythm one; any other kind does nothing.
void MainWindow::ShowNavigator(int kind) {
  const char* name = kind == 2 ? "N_Patch" : kind == 3 ? "N_Rhythm" : nullptr;
  if (!name) return;
  // One navigator at a time: both sit in the same place.
  windows_->HideIfLoaded("N_Patch");
  windows_->HideIfLoaded("N_Rhythm");
  QMdiSubWindow* perform = windows_->Find("D_Perform");
  // Placed at the performance window's left edge, at a top equal to its height; without that
  // window, at the area's top left.
  const int left = perform ? perform->x() : 0;
  const int top = perform ? perform->height() : 0;
  windows_->Place(name, left, top);
  windows_->Show(name);
}

// Stretches a view's list to the area's right edge less kRightGap, never narrower than 60. With a
// 1100-wide viewport and a list at x 500, the width becomes 567. Case 0 is the part list, also
// matched to the performance window's height; 1 is the performance bank and 2 the patch bank.
void MainWindow::FitViewWindows(int which) {
  const int clientWidth = area_->viewport()->width();
  auto fitWidth = [&](const QString& name) {
    QMdiSubWindow* window = windows_->Find(name);
    if (!window) return;
    window->resize(std::max(60, clientWidth - window->x() - kRightGap), window->height());
  };
  switch (which) {
    case 0:
      if (QMdiSubWindow* list = windows_->Find("D_PartList")) {
        const int height = HeightOf("D_Perform");
        // Keeps the list's own height when the performance window is missing.
        list->resize(std::max(60, clientWidth - list->x() - kRightGap), height > 0 ? height : list->height());
      }
      break;
    case 1: fitWidth("Bn_PERF"); break;
    case 2: fitWidth("Bn_PATCH"); break;
    default: break;
  }
}

// Entries are numbered from 1 as keyboard accelerators and show the file name, with the full path
// as tooltip and status tip.
void MainWindow::FillRecentMenu(QMenu* menu) {
  menu->clear();
  int number = 1;
  for (const std::filesystem::path& path : recent_.Paths()) {
    const QString shown = ShownPath(path);
    QAction* action = menu->addAction(QString("&%1 %2").arg(number++).arg(ShownPath(path.filename())));
    action->setToolTip(shown);
    action->setStatusTip(shown);
    connect(action, &QAction::triggered, this, [this, path] {
      // A file that has gone is dropped from the list; the status bar says why.
      if (!LoadDroppedFile(path)) {
        std::error_code ec;
        // The error-code form cannot throw, and a check that fails counts as the file being gone.
        if (!std::filesystem::exists(path, ec)) {
          recent_.Remove(path);
          recent_.Save(dataFolder_);
        }
      }
    });
  }
  // A disabled placeholder, so the empty list still shows something.
  if (recent_.Paths().empty()) menu->addAction("(none)")->setEnabled(false);
  menu->addSeparator();
  QAction* clear = menu->addAction("&Clear Recent Files", this, [this] {
    recent_.Clear();
    recent_.Save(dataFolder_);
  });
  clear->setEnabled(!recent_.Paths().empty());
}

// Only a save problem is reported; the path stays in the list in memory either way.
void MainWindow::RememberFile(const std::filesystem::path& path) {
  recent_.Add(path);
  if (const std::string problem = recent_.Save(dataFolder_); !problem.empty()) {
    status_->Set(4, "Recent files not kept: " + QString::fromStdString(problem));
  }
}

// Returns whether the file loaded. `refusal`, when given, gets a message only for a data file that
// failed; the librarian branch leaves it untouched.
bool MainWindow::LoadDroppedFile(const std::filesystem::path& path, QString* refusal) {
  // A library file is never loaded into the images: it opens in its librarian, whose status
  // line says how that went.
  if (librarians_ && Librarians::KindOfFile(path)) return librarians_->OpenFile(path);
  const LoadResult result = dataFiles_->Load(path);
  if (!result.loaded && refusal) {
    *refusal = "File not Loaded\r\n" + ShownPath(path) + "\r\n" + QString::fromStdString(result.error);
  }
  return result.loaded;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts any drag that carries URLs; the drop then checks that the first is a local file.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first of several files is loaded; anything that is not a local file is ignored.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  // No refusal text is asked for, so a failed drop shows nothing from here.
  LoadDroppedFile(PathFromUrl(urls.front()));
  event->acceptProposedAction();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // Each resize refits all three lists after the base class has handled it.
  QMainWindow::resizeEvent(event);
  for (int which = 0; which < 3; ++which) FitViewWindows(which);
}

bool MainWindow::event(QEvent* event) {
  // Each activation brings the keyboard sliders back in line; piano_ is null until Load.
  if (event->type() == QEvent::WindowActivate && piano_) piano_->RestoreSliders();
  // Layout requests and showing can also change the viewport, so the lists are refitted after the
  // base class has handled them.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
    const bool handled = QMainWindow::event(event);
    for (int which = 0; which < 3; ++which) FitViewWindows(which);
    return handled;
  }
  return QMainWindow::event(event);
}

// Created on first use and kept; every call raises and refreshes it. The other windows below
// follow the same pattern.
void MainWindow::ShowCommandLog() {
  if (!commandLog_) commandLog_ = new CommandLogWindow(session_, this);
  commandLog_->show();
  commandLog_->raise();
  commandLog_->activateWindow();
  commandLog_->Refresh();
}

void MainWindow::ShowLastCommand() {
  if (!lastCommand_) lastCommand_ = new LastCommandWindow(session_, this);
  lastCommand_->show();
  lastCommand_->raise();
  lastCommand_->activateWindow();
  lastCommand_->Refresh();
}

void MainWindow::ShowHelp() {
  if (!help_) help_ = new HelpWindow(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void MainWindow::ShowAbout() {
  // Modal, and gone when exec returns.
  AboutBox box(this);
  box.exec();
}

// Both file dialogs use the same data file service and differ only in purpose.
void MainWindow::ShowLoadDialog() {
  DataFileDialog dialog(DataFileDialog::Purpose::Load, *dataFiles_, this);
  dialog.exec();
}

void MainWindow::ShowSaveDialog() {
  DataFileDialog dialog(DataFileDialog::Purpose::Save, *dataFiles_, this);
  dialog.exec();
}

// Each setter stores the callback and, once the menus exist, enables its entry only for a
// non-empty callback.
void MainWindow::SetReceiveDialog(std::function<void()> open) {
  openReceive_ = std::move(open);
  if (receiveAction_) receiveAction_->setEnabled(static_cast<bool>(openReceive_));
}

void MainWindow::SetImportFolder(std::function<void()> open) {
  openImport_ = std::move(open);
  if (importAction_) importAction_->setEnabled(static_cast<bool>(openImport_));
}

void MainWindow::SetTransmitDialog(std::function<void()> open) {
  openTransmit_ = std::move(open);
  if (transmitAction_) transmitAction_->setEnabled(static_cast<bool>(openTransmit_));
}

void MainWindow::SetExpansionBoardDialog(std::function<void()> open) {
  openExpansion_ = std::move(open);
  if (expansionAction_) expansionAction_->setEnabled(static_cast<bool>(openExpansion_));
}

// A repeated call with the same state does nothing, so the held states are taken only once per
// transfer.
void MainWindow::SetTransferRunning(bool running) {
  if (running == transferRunning_) return;
  transferRunning_ = running;
  // A request sent now (a window's fill, a view's sound mode, TEST) would take the transfer's
  // place in the chain of requests.
  centralWidget()->setEnabled(!running);
  for (QToolBar* bar : findChildren<QToolBar*>()) bar->setEnabled(!running);
  if (midiSetup_) midiSetup_->setEnabled(!running);
  // Each action's enabled state is recorded before it is disabled, including the menus' own
  // actions and the mixer, and exactly that state is restored afterwards.
  if (running) {
    std::vector<QAction*> actions{mixerAction_};
    for (QMenu* menu : instrumentMenus_) {
      actions.push_back(menu->menuAction());
      for (QAction* action : menu->actions()) actions.push_back(action);
    }
    for (QAction* action : actions) {
      // mixerAction_ is null before BuildMenus.
      if (!action) continue;
      heldActions_.emplace_back(action, action->isEnabled());
      action->setEnabled(false);
    }
  } else {
    for (const auto& [action, enabled] : heldActions_) {
      if (action) action->setEnabled(enabled);
    }
    heldActions_.clear();
  }
}

// Before Load there is no MIDI setup window to pause.
void MainWindow::PauseInput(bool paused) {
  if (midiSetup_) midiSetup_->PauseInput(paused);
}

// Location -1 leaves the pick to the user.
void MainWindow::WriteXV(std::size_t unitLength) { WriteXVTo(unitLength, -1); }

void MainWindow::WriteXVTo(std::size_t unitLength, int location) {
  const std::optional<UnitKind> kind = UnitKindForLength(unitLength);
  // An unknown length opens nothing.
  if (!kind) return;
  WriteDialog dialog(session_, engine_.writer, *queue_, *kind, dataFolder_, this);
  dialog.ChooseLocation(location);
  // When accepted, the dialog queues the write itself.
  dialog.exec();
}

// The panel index is the StatusPanel value.
void MainWindow::LinkView::OnStatus(StatusPanel panel, const std::string& text) {
  owner_.status_->Set(static_cast<int>(panel), QString::fromStdString(text));
}

void MainWindow::LinkView::OnCaption(const std::string& text) {
  if (owner_.midiSetup_) owner_.midiSetup_->setWindowTitle(QString::fromStdString(text));
}

// The count of rejected frames is not shown; only the text goes to the transfer panel.
void MainWindow::LinkView::OnFrameRejected(const std::string& text, std::size_t /*count*/) {
  owner_.status_->Set(static_cast<int>(StatusPanel::Transfer), QString::fromStdString(text));
}

// Runs once; closed_ stops the destructor from running it again after closeEvent.
void MainWindow::RunClosingSequence() {
  if (closed_) return;
  closed_ = true;
  // A transfer still running ends here, between two blocks: every block that arrived is whole
  // in the images saved below, and nothing more is asked for or sent.
  for (TransferMachine* transfer : std::initializer_list<TransferMachine*>{&engine_.receiver, &engine_.transmitter}) {
    // Each transfer is stopped and then closed, the receiver before the transmitter, and the chain
    // of requests stops after both.
    transfer->Stop();
    transfer->Close();
  }
  engine_.chain.Stop();
  // The instrument keeps the edit, not the stored sound it was being compared with.
  if (history_) history_->Settle();
  if (midiSetup_) midiSetup_->StoreIntoSettings();
  // One line per file that could not be written, all told at once: a full disk fails them all.
  std::string lost;
  // Collects one line per file that failed; an empty error means that file was written.
  const auto keep = [&lost](std::string_view file, const std::string& error) {
    if (!error.empty()) lost += std::string(file) + ": " + error + "\n";
  };
  keep(kSettingsFileName, WriteSettings(dataFolder_, settings_));
  if (librarians_) {
    // Libraries still changed here were not asked about (a logout, a kill): copies of them wait
    // in the data folder for the next start. With none changed, old copies go.
    const std::string recovery = librarians_->WriteRecoveryCopies();
    if (!recovery.empty()) lost += "recovery copies of the libraries: " + recovery + "\n";
    const std::string lists = librarians_->WriteListFiles();
    if (!lists.empty()) lost += lists;
  }
  // Port names are written only when the setup window exists.
  if (midiSetup_) keep(kPortNamesFileName, WritePortNames(dataFolder_, midiSetup_->CurrentPortNames()));
  if (const std::string images = SaveExitImages(dataFolder_, session_.images); !images.empty()) lost += images + "\n";
  if (!lost.empty()) {
    // Always logged; the message box is left out after CloseWithoutQuestions.
    qWarning("brenmar: not saved in %s:\n%s", dataFolder_.string().c_str(), lost.c_str());
    if (!quiet_) ShowMessage("These files could not be saved in the data folder " + ShownPath(dataFolder_) + ":\n" +
                QString::fromStdString(lost) +
                "What this session changed in them is lost; the files there are as they were before.");
  }

  // Child windows are unloaded only after everything has been saved.
  windows_->UnloadAll();
  for (QWidget* window : {static_cast<QWidget*>(commandLog_), static_cast<QWidget*>(lastCommand_),
                          static_cast<QWidget*>(help_)}) {
    if (window) window->close();
  }
  // The ports belong to the MIDI setup window, which goes last.
  if (midiSetup_) {
    midiSetup_->Deactivate();
    midiSetup_->hide();
  }
}

// For closing when nobody can answer: closeEvent skips the libraries question, and the closing
// sequence shows no message box.
void MainWindow::CloseWithoutQuestions() {
  quiet_ = true;
  close();
}

void MainWindow::SetLibrarians(Librarians* librarians) { librarians_ = librarians; }

Librarians* MainWindow::LibrariansOf() const { return librarians_.data(); }

// True lets the close go on: no librarians, nothing changed, everything saved, or the changes
// discarded. False keeps the window open: Cancel, Escape, or a save that failed.
bool MainWindow::SettleLibraries() {
  if (!librarians_) return true;
  const std::vector<std::string> changed = librarians_->ChangedLibraries();
  if (changed.empty()) return true;
  QString names;
  for (const std::string& name : changed) names += "\n" + ShownPath(name);
  QMessageBox box(QMessageBox::Question, kProgramTitle,
                  "These libraries have changes that are not saved:" + names + "\n\nSave them before Brenmar closes?",
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName("LibrariesQuestion");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save: {
      const std::vector<std::string> unsaved = librarians_->SaveChanged();
      if (unsaved.empty()) return true;
      QString lines;
      // Lines from SaveChanged are read as local 8-bit text.
      for (const std::string& line : unsaved) lines += "\n" + QString::fromLocal8Bit(line.c_str());
      ShowMessage("These libraries were not saved:" + lines + "\n\nBrenmar stays open so that nothing is lost.");
      return false;
    }
    case QMessageBox::Discard:
      librarians_->DiscardChanges();
      return true;
    default:
      return false;
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Asked once, and never when nobody can answer (CloseWithoutQuestions).
  if (!closed_ && !quiet_ && !SettleLibraries()) {
    event->ignore();
    return;
  }
  // Runs before the event is accepted, so saving happens while every window still exists.
  RunClosingSequence();
  event->accept();
}

}  // namespace brenmar
