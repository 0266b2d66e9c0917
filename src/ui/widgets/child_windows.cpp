/*
 * Keeps a registry of named MDI child windows. Define stores a definition, and the frame is built
 * on the first Load, Show or Place and reused after that. For each name the registry tracks
 * whether it is not loaded, loaded or active. Frames are ChildFrame objects whose close box only
 * hides them, so a name leaves loaded_ only when its frame is destroyed, as UnloadAll does. Open
 * lets a name have its own opener instead of a plain Show. StandardChildWindows lists the default
 * definitions, and WithContents puts a body factory into one of them.
 */
#include "ui/widgets/child_windows.h"

#include <algorithm>

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace brenmar {

namespace {

// The × of a child window hides the frame and leaves its contents as they are. QMdiSubWindow
// would close (hide) the widget inside, and every later show of the frame, whoever makes it,
// would bring back an empty frame.
class ChildFrame : public QMdiSubWindow {
 public:
  using QMdiSubWindow::QMdiSubWindow;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps the frame and its body alive; hide affects only the frame.
    event->ignore();
    hide();
  }
};

// Placeholder body for a definition without a contents factory: a centred, disabled label.
QWidget* EmptyBody(const QString& name) {
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  auto* label = new QLabel(name, body);
  label->setAlignment(Qt::AlignCenter);
  label->setEnabled(false);
  layout->addWidget(label);
  return body;
}

// Keeps a shown window inside the area's visible room: first made smaller where it stands (its
// contents scroll), so that a window placed beside another stays beside it, and moved back in
// only as far as its smallest size still sticks out. A body that cannot shrink keeps its
// minimum size.
void FitIntoRoom(QMdiSubWindow* window, const QRect& room) {
  if (room.isEmpty()) return;
  // The smallest size is capped by the room, so a minimum larger than the visible area cannot push
  // the window past it.
  const QSize least = window->minimumSizeHint().boundedTo(room.size());
  // For example, with a room 800 wide and a window at x 500, width 400 and least width 200, the
  // width becomes max(200, min(400, 300)) = 300. A negative position counts as 0 here.
  const QSize size(std::max(least.width(), std::min(window->width(), room.width() - std::max(0, window->x()))),
                   std::max(least.height(), std::min(window->height(), room.height() - std::max(0, window->y()))));
  if (size != window->size()) window->resize(size);
  // Moves in only what still sticks out after shrinking. With least width 350 in that example, the
  // width is 350 and x is clamped from 500 to 450.
  const int x = std::clamp(window->x(), 0, std::max(0, room.width() - window->width()));
  const int y = std::clamp(window->y(), 0, std::max(0, room.height() - window->height()));
  if (QPoint(x, y) != window->pos()) window->move(x, y);
}

}  // namespace

ChildWindows::ChildWindows(QMdiArea* area, QObject* parent) : QObject(parent), area_(area) {
  connect(area_, &QMdiArea::subWindowActivated, this, &ChildWindows::OnActivated);
}

void ChildWindows::Define(ChildWindowDef def) {
  const QString name = def.name;
  // A later definition of the same name replaces the earlier one; a frame that is already loaded
  // keeps what it was built from.
  defs_[name] = std::move(def);
}

bool ChildWindows::IsDefined(const QString& name) const { return defs_.count(name) > 0; }

QMdiSubWindow* ChildWindows::Find(const QString& name) const {
  const auto it = loaded_.find(name);
  return it == loaded_.end() ? nullptr : it->second;
}

int ChildWindows::WindowState(const QString& name) const {
  const auto it = states_.find(name);
  // A name that was never loaded reads as 0.
  return it == states_.end() ? 0 : static_cast<int>(it->second);
}

QMdiSubWindow* ChildWindows::Load(const QString& name) {
  // An existing frame is returned as it is, whether visible or hidden.
  if (QMdiSubWindow* existing = Find(name)) return existing;
  const auto def = defs_.find(name);
  if (def == defs_.end()) return nullptr;
  // An empty or blank caption falls back to the name for the placeholder text, as with G_Partial.
  QWidget* body = def->second.contents ? def->second.contents() : EmptyBody(def->second.caption.trimmed().isEmpty()
                                                                                 ? name
                                                                                 : def->second.caption);
  auto* window = new ChildFrame;
  window->setObjectName(name);
  window->setWidget(body);
  window->setWindowTitle(def->second.caption);
  // Together with ChildFrame's closeEvent, this keeps the frame alive after a close.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  area_->addSubWindow(window);
  // Load alone leaves the window hidden; Show and the callers decide whether it appears.
  window->hide();
  if (def->second.size.isValid()) window->resize(def->second.size);
  // A new window never opens exactly on top of another: it steps down and right until its
  // corner is free.
  QPoint at = def->second.position;
  const auto taken = [this, window](const QPoint& corner) {
    for (QMdiSubWindow* other : area_->subWindowList()) {
      if (other != window && other->isVisible() && other->pos() == corner) return true;
    }
    return false;
  };
  // Steps at most 16 times by 24 pixels. For example, a default corner of 120,60 that is taken
  // twice gives 168,108. After 16 steps the window may still share a corner.
  for (int step = 0; step < 16 && taken(at); ++step) at += QPoint(24, 24);
  window->move(at);
  loaded_[name] = window;
  states_[name] = WindowStateValue::Loaded;
  // A window closed with its own close box is hidden, never destroyed.
  connect(window, &QObject::destroyed, this, [this, name] {
    loaded_.erase(name);
    states_[name] = WindowStateValue::NotLoaded;
    if (active_ == name) active_.clear();
  });
  Q_EMIT WindowLoaded(name, window);
  return window;
}

void ChildWindows::DefineOpener(const QString& name, std::function<void(int)> open) { openers_[name] = std::move(open); }

void ChildWindows::Open(const QString& name, int argument) {
  const auto it = openers_.find(name);
  // A registered but empty opener falls back to Show, as does a name without an opener; the
  // argument reaches openers only.
  if (it != openers_.end() && it->second) {
    it->second(argument);
  } else {
    Show(name);
  }
}

QMdiSubWindow* ChildWindows::Show(const QString& name) {
  QMdiSubWindow* window = Load(name);
  if (!window) return nullptr;
  window->show();
  // Fitted after show against the viewport's current rect; an empty viewport skips the fitting.
  FitIntoRoom(window, area_->viewport()->rect());
  window->raise();
  area_->setActiveSubWindow(window);
  return window;
}

void ChildWindows::HideIfLoaded(const QString& name) {
  if (QMdiSubWindow* window = Find(name)) window->hide();
}

QMdiSubWindow* ChildWindows::Place(const QString& name, int x, int y) {
  QMdiSubWindow* window = Load(name);
  if (window) window->move(x, y);
  return window;
}

void ChildWindows::PlaceIfLoaded(const QString& name, int x, int y) {
  if (QMdiSubWindow* window = Find(name)) window->move(x, y);
}

void ChildWindows::OnActivated(QMdiSubWindow* window) {
  // The previously active window drops back to Loaded only while it is still loaded; a destroyed
  // one has already been set to NotLoaded.
  if (!active_.isEmpty() && loaded_.count(active_)) states_[active_] = WindowStateValue::Loaded;
  active_.clear();
  // A null window leaves no name active.
  if (!window) return;
  for (const auto& [name, w] : loaded_) {
    if (w == window) {
      active_ = name;
      states_[name] = WindowStateValue::Active;
    }
  }
}

void ChildWindows::UnloadAll() {
  // A copy is taken because deleting a frame runs its destroyed handler, which erases from
  // loaded_, and that would otherwise disturb this loop.
  auto windows = loaded_;
  // Every recorded state is reset, including those of names that are not loaded.
  for (auto& [name, state] : states_) state = WindowStateValue::NotLoaded;
  active_.clear();
  for (const auto& [name, window] : windows) {
    area_->removeSubWindow(window);
    delete window;
  }
  loaded_.clear();
}

std::vector<QString> ChildWindows::DefinedNames() const {
  std::vector<QString> names;
  for (const auto& [name, def] : defs_) names.push_back(name);
  return names;
}

std::vector<QString> ChildWindows::LoadedNames() const {
  std::vector<QString> names;
  for (const auto& [name, window] : loaded_) names.push_back(name);
  return names;
}

// None of the defaults has contents, so each loads a placeholder unless it is redefined through
// WithContents and Define.
std::vector<ChildWindowDef> StandardChildWindows() {
  const QSize editor(470, 520);
  const QSize page(440, 400);
  const QSize bank(420, 520);
  const QSize small(320, 260);
  const QPoint pageAt(480, 30);
  return {
      // System view.
      {"A_SYS", "XV - System", QSize(620, 460), QPoint(40, 30), {}},
      {"A_ScaleTune", "Part Scale Tune", QSize(640, 320), QPoint(60, 60), {}},
      // Performance view.
      {"D_Perform", "Performance", QSize(520, 360), QPoint(0, 0), {}},
      {"D_PartList", "Part List", QSize(520, 360), QPoint(520, 0), {}},
      {"Bn_PERF", "Performance Banks", bank, QPoint(520, 0), {}},
      {"B_PatchSel", "Select Patch/Rhythm for Part: 1", QSize(420, 420), QPoint(120, 60), {}},
      {"D_MidiFilter", "Perform MIDI", small, QPoint(120, 60), {}},
      {"D_KeyZone", "Key Zones", small, QPoint(120, 60), {}},
      {"D_Voices", "Voice Reserve", small, QPoint(120, 60), {}},
      {"N_Patch", "Patch Navigator", QSize(520, 170), QPoint(0, 360), {}},
      {"N_Rhythm", "Rythm Navigator", QSize(520, 170), QPoint(0, 360), {}},
      // Patch view.
      {"F_Patch", "Patch", editor, QPoint(0, 0), {}},
      {"F_ComOut", "Patch Common Output", page, pageAt, {}},
      {"F_PchMatrix", "Patch Matrix Control", page, pageAt, {}},
      {"F_TMT", "Tone Mix Table", page, pageAt, {}},
      {"E_Tone", "Patch Tone", editor, QPoint(470, 0), {}},
      {"E_TonePar", "Tone Parameters", page, pageAt, {}},
      {"E_Send", "Sends and Receive", page, pageAt, {}},
      {"E_CntSw", "Control Switches", page, pageAt, {}},
      {"E_LFO", "LFO ", page, pageAt, {}},
      {"E_PIT", "Pitch Envelope", page, pageAt, {}},
      {"E_TVF", "TVF Envelope", page, pageAt, {}},
      {"E_TVA", "TVA Envelope", page, pageAt, {}},
      {"G_Partial", "", QSize(560, 560), QPoint(470, 0), {}},
      {"G_Split", "Split Key", page, pageAt, {}},
      {"Bn_PATCH", "Patch Banks", bank, QPoint(470, 0), {}},
      // Rhythm view.
      {"RR_Rhythm", "Rhythm", editor, QPoint(0, 0), {}},
      {"RR_ComOut", "Rhythm Common Output", page, pageAt, {}},
      {"R_Tone", "Rhythm Tone", editor, QPoint(470, 0), {}},
      {"R_TonePar", "Tone Parameters", page, pageAt, {}},
      {"R_Send", "Send Level", page, pageAt, {}},
      {"R_WMT", "WMT", page, pageAt, {}},
      {"R_PIT", "Pitch Envelope", page, pageAt, {}},
      {"R_TVF", "TVF Envelope", page, pageAt, {}},
      {"R_TVA", "TVA Envelope", page, pageAt, {}},
      {"R_pMix", "Rhythm Parameter Mix", page, pageAt, {}},
      {"Bn_RHYTHM", "Rhythm Banks", bank, QPoint(470, 0), {}},
      // Shared by the views.
      {"W_WaveSel", "Wave Select", QSize(460, 420), QPoint(200, 60), {}},
      {"H_MFX", "MFX", QSize(520, 400), QPoint(160, 40), {}},
      {"H_Chorus", "Chorus", small, QPoint(160, 40), {}},
      {"H_Revb", "Reverb", small, QPoint(160, 40), {}},
      // Librarians.
      {"Lib_Ptch", "Patch Library", QSize(520, 420), QPoint(100, 40), {}},
      {"Lib_Rhy", "Rhythm Tone Library", QSize(520, 420), QPoint(100, 40), {}},
      {"Lib_FX", "MFX Library", QSize(520, 420), QPoint(100, 40), {}},
  };
}

ChildWindowDef WithContents(const QString& name, QSize size, std::function<QWidget*()> contents) {
  // def is a copy, so the standard list stays untouched; an invalid size keeps the standard size.
  for (ChildWindowDef def : StandardChildWindows()) {
    if (def.name == name) {
      if (size.isValid()) def.size = size;
      def.contents = std::move(contents);
      return def;
    }
  }
  // An unknown name gets itself as its caption and the position 0,0.
  return ChildWindowDef{name, name, size, QPoint(0, 0), std::move(contents)};
}

}  // namespace brenmar
