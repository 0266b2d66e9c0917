/*
 * Lets the user choose and open the three ports of the link: the instrument's MIDI In and MIDI
 * Out, and a keyboard controller input whose messages are remapped and sent to the output. Load
 * fills the lists from the provider, restores the stored choices by name or index and opens them;
 * Enable and Disable open or close what the lists show and save that choice. Three PortWatch
 * objects hold the wanted port names, and a one-second timer compares them with the listed ports,
 * closing ports that vanish and opening them again when they return. An instrument search, run
 * automatically on a first run or from the Find dialog, can pick the pair to enable.
 */
#include "ui/link/midi_setup_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <system_error>

#include <algorithm>

#include "core/link/sysex.h"
#include "ui/link/find_dialog.h"
#include "ui/widgets/key_preview.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/status_panels.h"

namespace brenmar {

namespace {

constexpr const char* kLineBreak = "\r\n";

QStringList ToQt(const std::vector<std::string>& names) {
  QStringList list;
  for (const auto& name : names) list << QString::fromStdString(name);
  return list;
}

// With no selection (-1), including an empty list, the stored index is 0.
int StoredIndex(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentIndex(); }

}  // namespace

MidiSetupWindow::MidiSetupWindow(Session& session, Settings& settings, std::filesystem::path dataFolder,
                                 MidiPortProvider& provider, Dispatcher& dispatcher, StatusPanels& status,
                                 NotePlayer& player, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session),
      settings_(settings),
      dataFolder_(std::move(dataFolder)),
      provider_(provider),
      dispatcher_(dispatcher),
      status_(status),
      player_(player) {
  setObjectName("MIDI_IOI");
  setWindowTitle(" Midi Setup ");
  setModal(false);
  SetKeyPreview(this, true);
  SetSwallowCharacterKeys(this, true);

  cbi_ = new QComboBox(this);
  cbi_->setObjectName("cbi");
  cbi_->setToolTip("Select MIDI port which will receive data ");
  cbo_ = new QComboBox(this);
  cbo_->setObjectName("cbo");
  cbo_->setToolTip("Select MIDI port which will transmit data");
  cbk_ = new QComboBox(this);
  cbk_->setObjectName("cbk");
  cbk_->setToolTip("Select MIDI port from which Editor will remap keyboard data (for auditioning)");
  checkThru_ = new QCheckBox("Midi Channel Thru", this);
  checkThru_->setObjectName("CheckThru");
  chKbd_ = new QCheckBox("Activate", this);
  chKbd_->setObjectName("ChKbd");
  chKbd_->setToolTip("Enable remapping of keybaord data to the XV");
  enable_ = new QPushButton("Enable", this);
  enable_->setObjectName("Enable_IO");
  enable_->setToolTip("Enable Brenmar to access the MIDI port");
  test_ = new QPushButton("TEST", this);
  test_->setObjectName("Test_IO");
  test_->setToolTip("Sends a device inquiry to the XV. Reply includes OS rev.");
  disable_ = new QPushButton("Disable", this);
  disable_->setObjectName("Disable_IO");
  disable_->setToolTip("Release the MIDI port (for use by non-multitasking MIDI software)");
  refresh_ = new QPushButton("Refresh", this);
  refresh_->setObjectName("Refresh_IO");
  refresh_->setToolTip("Lists the MIDI ports again (the lists also follow by themselves while this window is open)");
  find_ = new QPushButton("Find", this);
  find_->setObjectName("Find_IO");
  find_->setToolTip("Looks for the XV on every pair of MIDI ports: asks one output at a time who answers");
  exit_ = new QPushButton("Close", this);
  exit_->setObjectName("Exit_IO");
  exit_->setToolTip("Closes this window");
  for (QPushButton* button : {enable_, test_, disable_, refresh_, find_, exit_}) button->setAutoDefault(false);

  auto* access = new QLabel("Midi Port Access", this);
  QFont bold = access->font();
  bold.setBold(true);
  access->setFont(bold);
  auto* ports = new QGridLayout;
  ports->addWidget(new QLabel("MIDI In ", this), 0, 0);
  ports->addWidget(cbi_, 0, 1);
  ports->addWidget(new QLabel("MIDI Out ", this), 1, 0);
  ports->addWidget(cbo_, 1, 1);
  ports->setColumnStretch(1, 1);

  auto* keyboard = new QGroupBox("MIDI IN (Keyboard Controller) ", this);
  auto* keyboardLayout = new QVBoxLayout(keyboard);
  keyboardLayout->addWidget(cbk_);
  auto* keyboardChecks = new QHBoxLayout;
  keyboardChecks->addWidget(chKbd_);
  keyboardChecks->addWidget(checkThru_);
  keyboardChecks->addStretch();
  keyboardLayout->addLayout(keyboardChecks);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(enable_);
  buttons->addWidget(disable_);
  buttons->addWidget(test_);
  buttons->addWidget(refresh_);
  buttons->addWidget(find_);
  buttons->addStretch();
  buttons->addWidget(exit_);

  auto* important = new QLabel("IMPORTANT: For XV to communicate with Brenmar:", this);
  important->setFont(bold);
  auto* instructions = new QLabel(
      "System MIDI :  Receive Sw =ON;  MIDI Tx - EditData=ON;    Utility Protect - System Exclusive Protect Sw=OFF", this);
  instructions->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(access);
  layout->addLayout(ports);
  layout->addWidget(keyboard);
  layout->addLayout(buttons);
  layout->addWidget(important);
  layout->addWidget(instructions);
  setFixedWidth(460);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  noteTimer_ = new QTimer(this);
  noteTimer_->setSingleShot(true);
  noteTimer_->setInterval(1);
  connect(noteTimer_, &QTimer::timeout, this, &MidiSetupWindow::ShowNoteTexts);

  portTimer_ = new QTimer(this);
  portTimer_->setInterval(1000);
  connect(portTimer_, &QTimer::timeout, this, &MidiSetupWindow::WatchPorts);
  connect(refresh_, &QPushButton::clicked, this, &MidiSetupWindow::WatchPorts);

  connect(enable_, &QPushButton::clicked, this, &MidiSetupWindow::OnEnable);
  connect(disable_, &QPushButton::clicked, this, &MidiSetupWindow::OnDisable);
  connect(test_, &QPushButton::clicked, this, &MidiSetupWindow::SendIdentityRequest);
  connect(find_, &QPushButton::clicked, this, &MidiSetupWindow::OnFind);
  connect(exit_, &QPushButton::clicked, this, &QWidget::hide);
  connect(chKbd_, &QCheckBox::clicked, this, &MidiSetupWindow::OnActivateClicked);
  connect(checkThru_, &QCheckBox::clicked, this, [this](bool checked) { settings_.channelThru = checked; });
  // A new choice has to be taken over with "Enable".
  for (QComboBox* box : {cbi_, cbo_, cbk_}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { enable_->setEnabled(true); });
  }
  // A choice in a list is the user's: a name kept for an absent port gives way to it.
  connect(cbi_, &QComboBox::currentIndexChanged, this, [this] { keptNames_.input.clear(); });
  connect(cbo_, &QComboBox::currentIndexChanged, this, [this] { keptNames_.output.clear(); });
  connect(cbk_, &QComboBox::currentIndexChanged, this, [this] { keptNames_.keyboard.clear(); });
}

MidiSetupWindow::~MidiSetupWindow() { Deactivate(); }

void MidiSetupWindow::Load() {
  loading_ = true;
  // No port has ever been enabled here: the first run in this data folder.
  std::error_code ec;
  // A failed check counts as stored, so a folder that cannot be read does not start the automatic
  // search.
  const bool portsStored = std::filesystem::exists(dataFolder_ / kPortNamesFileName, ec) || ec;
  {
    // Signals are blocked so restoring the check boxes does not run their click handlers.
    const QSignalBlocker blockKbd(chKbd_);
    const QSignalBlocker blockThru(checkThru_);
    chKbd_->setChecked(settings_.keyboardActivate);
    checkThru_->setChecked(settings_.channelThru);
  }

  cbi_->clear();
  cbo_->clear();
  cbk_->clear();
  // The input names fill both the MIDI In list and the keyboard list, so the two lists share
  // indexes.
  const std::vector<std::string> outputs = provider_.OutputNames();
  const std::vector<std::string> inputs = provider_.InputNames();
  cbo_->addItems(ToQt(outputs));
  cbi_->addItems(ToQt(inputs));
  cbk_->addItems(ToQt(inputs));

  std::string namesWarning;
  const PortNames remembered = ReadPortNames(dataFolder_, &namesWarning);
  if (!namesWarning.empty()) ShowMessage(QString::fromStdString(namesWarning));
  // A port enabled last time that is not there now is waited for: no other port is opened in
  // its place (another device, or the built-in instrument, would answer in its stead and the
  // link would look fine), its name stays until the user chooses another, and the port watch
  // opens it as soon as it appears.
  const auto absent = [](const std::string& name, const std::vector<std::string>& names) {
    // Gives the name only when the port is not listed, so an empty result means the port is
    // present or none was remembered.
    return std::find(names.begin(), names.end(), name) == names.end() ? name : std::string();
  };
  const PortNames kept{absent(remembered.input, inputs), absent(remembered.output, outputs),
                       absent(remembered.keyboard, inputs)};
  const auto waitFor = [](QComboBox* box, const std::string& name) {
    const QSignalBlocker block(box);
    // Index -1 makes the placeholder show; blocking keeps the list handlers from lighting Enable
    // or clearing a kept name.
    box->setCurrentIndex(-1);
    box->setPlaceholderText(QString::fromStdString(name) + " (not connected)");
  };
  const int inIndex = ResolvePortIndex(settings_.midiInIndex, remembered.input, inputs);
  const int outIndex = ResolvePortIndex(settings_.midiOutIndex, remembered.output, outputs);
  const int kbdIndex = ResolvePortIndex(settings_.keyboardIndex, remembered.keyboard, inputs);

  if (!kept.input.empty()) {
    waitFor(cbi_, kept.input);
  } else if (cbi_->count() > 0 && inIndex >= 0 && inIndex < cbi_->count()) {
    cbi_->setCurrentIndex(inIndex);
    settings_.midiInIndex = inIndex;
  } else {
    ShowMessage(QString(kInTag) + kLineBreak + "Midi IN Interface not set! Default to " + cbi_->itemText(0));
    // With no input listed, itemText(0) is empty and the list is left without a choice.
    cbi_->setCurrentIndex(cbi_->count() > 0 ? 0 : -1);
    settings_.midiInIndex = 0;
  }

  // An absent keyboard port is waited for only while Activate is checked; otherwise the resolved
  // index is used, and an index out of range unticks Activate and falls back to the first port.
  if (!kept.keyboard.empty() && chKbd_->isChecked()) {
    waitFor(cbk_, kept.keyboard);
  } else if (kbdIndex >= 0 && kbdIndex < cbk_->count()) {
    cbk_->setCurrentIndex(kbdIndex);
    settings_.keyboardIndex = kbdIndex;
  } else {
    const QSignalBlocker block(chKbd_);
    chKbd_->setChecked(false);
    settings_.keyboardActivate = false;
    cbk_->setCurrentIndex(cbk_->count() > 0 ? 0 : -1);
  }

  if (!kept.output.empty()) {
    waitFor(cbo_, kept.output);
  } else if (cbo_->count() > 0 && outIndex >= 0 && outIndex < cbo_->count()) {
    cbo_->setCurrentIndex(outIndex);
    settings_.midiOutIndex = outIndex;
  } else {
    ShowMessage(QString(kOutTag) + kLineBreak + "Midi OUT Interface not set! Default to " + cbo_->itemText(0));
    cbo_->setCurrentIndex(cbo_->count() > 0 ? 0 : -1);
    settings_.midiOutIndex = 0;
  }

  // Set after the lists: a choice made in them gives way to the user's, not to these.
  keptNames_ = kept;
  // Every port is closed first, so opening below always starts from none, even when Load runs
  // again.
  Deactivate();
  QStringList waiting;
  if (kept.input.empty()) {
    OpenInstrumentInput(settings_.midiInIndex);
  } else {
    waiting << "MIDI In " + QString::fromStdString(kept.input);
  }
  if (chKbd_->isChecked()) {
    if (kept.keyboard.empty()) {
      OpenKeyboardInput(settings_.keyboardIndex);
    } else {
      waiting << "Keyboard controller " + QString::fromStdString(kept.keyboard);
    }
  }
  if (kept.output.empty()) {
    OpenOutput(settings_.midiOutIndex);
  } else {
    waiting << "MIDI Out " + QString::fromStdString(kept.output);
  }
  // For example, an absent In and Out give "MIDI In A, MIDI Out B are not connected; no other
  // ports are used in their place, …".
  if (!waiting.isEmpty()) {
    status_.Set(4, waiting.join(", ") +
                       (waiting.size() == 1
                            ? " is not connected; no other port is used in its place, and it opens as soon as it is plugged in"
                            : " are not connected; no other ports are used in their place, and they open as soon as they "
                              "are plugged in"));
  }
  // The ports enabled last time are wanted: opened as soon as they appear.
  inWatch_.Want(remembered.input.empty() ? cbi_->currentText().toStdString() : remembered.input);
  outWatch_.Want(remembered.output.empty() ? cbo_->currentText().toStdString() : remembered.output);
  // The keyboard is wanted only while Activate is checked; an empty name leaves its watch with
  // nothing to open.
  kbdWatch_.Want(chKbd_->isChecked() ? (remembered.keyboard.empty() ? cbk_->currentText().toStdString() : remembered.keyboard)
                                     : std::string());
  // The lists now match the open ports, so there is nothing for Enable to take over.
  enable_->setEnabled(false);
  disable_->setEnabled(true);
  loading_ = false;
  // Asks the instrument at once, after loading_ is cleared, so the link state follows the ports
  // just opened.
  SendIdentityRequest();
  portTimer_->start();
  // The automatic search starts from the event loop after Load has returned, and only when no port
  // names were ever stored.
  if (!portsStored) QTimer::singleShot(0, this, &MidiSetupWindow::StartUpSearch);
}

void MidiSetupWindow::StopSearches() {
  if (startUpSearch_) startUpSearch_->Stop();
  if (finder_) finder_->Stop();
}

// The dialog is made once and reused; as a child of this window, it is deleted with it.
void MidiSetupWindow::OnFind() {
  if (!finder_) {
    finder_ = new FindDialog(provider_, dispatcher_.GetScheduler(), [this](const FoundInstrument& found) { UsePair(found); },
                             this);
  }
  // One search at a time: the start-up one gives way.
  if (startUpSearch_) startUpSearch_->Stop();
  // The output open here is lent to the search so it is not opened twice; with no output open the
  // pointer is null, and only the earlier loan is taken back.
  finder_->Lend(outWatch_.Open(), out_.get());
  finder_->Start();
}

void MidiSetupWindow::UsePair(const FoundInstrument& found) {
  // The found names are looked up in the current lists, because the list positions may have moved
  // since the search ran.
  const int in = cbi_->findText(QString::fromStdString(found.input), Qt::MatchExactly);
  const int out = cbo_->findText(QString::fromStdString(found.output), Qt::MatchExactly);
  if (in < 0 || out < 0) {
    status_.Set(4, QString("Find: %1 is no longer listed").arg(QString::fromStdString(in < 0 ? found.input : found.output)));
    return;
  }
  {
    // Blocked so the change neither lights Enable nor clears kept names through the list signals;
    // OnEnable clears those itself.
    const QSignalBlocker blockIn(cbi_);
    const QSignalBlocker blockOut(cbo_);
    cbi_->setCurrentIndex(in);
    cbo_->setCurrentIndex(out);
  }
  OnEnable();
}

void MidiSetupWindow::StartUpSearch() {
  startUpSearch_ = std::make_unique<InstrumentSearch>(provider_, dispatcher_.GetScheduler());
  // The built-in port is left out, since the built-in instrument would answer on it like a real
  // one.
  startUpSearch_->SkipPort(kBuiltInPortName);
  // Nothing but the built-in instrument: nothing to look for.
  if (startUpSearch_->OutputsToAsk() == 0) {
    startUpSearch_.reset();
    return;
  }
  // The output is lent only when one is open.
  if (out_) startUpSearch_->Lend(outWatch_.Open(), out_.get());
  // The search is ended from outside its own handler.
  startUpSearch_->SetDoneHandler([this](const InstrumentSearch::Result& result) {
    // FinishStartUpSearch destroys the search, so it is posted to the event loop and runs after
    // this handler has returned; the result is captured by copy for that reason.
    QTimer::singleShot(0, this, [this, result] { FinishStartUpSearch(result); });
  });
  startUpSearch_->Start();
}

void MidiSetupWindow::FinishStartUpSearch(const InstrumentSearch::Result& result) {
  startUpSearch_.reset();
  // A stopped search, whether stopped by Find or by closing the output, changes nothing.
  if (result.stopped) return;
  // The user chose ports meanwhile: their choice stands.
  std::error_code ec;
  // OnEnable writes the port-names file, so its presence means the user has already made a choice.
  if (std::filesystem::exists(dataFolder_ / kPortNamesFileName, ec)) return;
  const std::size_t count = result.found.size();
  // Only a single answer is enabled automatically; none or several leave the ports as they are,
  // and only the status bar says so.
  if (count == 1) {
    const FoundInstrument& found = result.found.front();
    UsePair(found);
    status_.Set(4, QString("Find: the XV-5080 answered (In %1, Out %2, Device ID %3); its ports are enabled")
                       .arg(QString::fromStdString(found.input), QString::fromStdString(found.output))
                       .arg(found.deviceId + 1));
  } else if (count == 0) {
    status_.Set(4, QString("Find: no instrument answered on the MIDI ports; the built-in %1 is used").arg(kBuiltInPortName));
  } else {
    status_.Set(4, QString("Find: %1 instruments answered; choose one in MIDI Setup").arg(count));
  }
}

void MidiSetupWindow::RefreshLists(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  // Rebuilds a list only when its names differ from what it shows.
  const auto refill = [](QComboBox* box, const std::vector<std::string>& names) {
    const QStringList items = ToQt(names);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    if (shown == items) return;
    // The list positions change; the choice stays with its name, and a change made here is no
    // new choice for "Enable".
    const QSignalBlocker block(box);
    // A list waiting for its absent port keeps showing that name until the port is there.
    const bool waiting = box->currentIndex() < 0 && !box->placeholderText().isEmpty();
    const QString chosen = box->currentText();
    box->clear();
    box->addItems(items);
    // The earlier choice is found again by name, and a name no longer listed falls back to the
    // first port (indexOf gives -1, which becomes 0). For example, with A, B, C listed and B
    // chosen, once A goes the list is B, C and B stays chosen at index 0.
    box->setCurrentIndex(waiting ? -1 : std::max(0, static_cast<int>(items.indexOf(chosen))));
  };
  refill(cbi_, inputs);
  refill(cbk_, inputs);
  refill(cbo_, outputs);
}

void MidiSetupWindow::ClosePort(const char* tag) {
  // Tags are compared as pointers, so only the kOutTag, kInTag and kKeyboardTag constants
  // themselves match.
  if (tag == kOutTag && out_) {
    // A search may be asking through it.
    StopSearches();
    // The session drops the output before it is closed, so nothing is sent through a closing port.
    session_.link.SetOutput(nullptr);
    out_->Close();
    out_.reset();
  } else if (tag == kInTag && in_) {
    // The handler is removed first so that no message callback reaches the port while it is closed
    // and reset.
    in_->SetMessageHandler(nullptr);
    in_->Close();
    in_.reset();
  } else if (tag == kKeyboardTag && kbd_) {
    kbd_->SetMessageHandler(nullptr);
    kbd_->Close();
    kbd_.reset();
  }
}

void MidiSetupWindow::WatchPorts() {
  const std::vector<std::string> inputs = provider_.InputNames();
  const std::vector<std::string> outputs = provider_.OutputNames();
  RefreshLists(inputs, outputs);
  // Ties each watch to its tag, label, current names, list and the settings index it keeps, so one
  // loop handles all three ports.
  struct Watched {
    PortWatch& watch;
    const char* tag;
    const char* label;
    const std::vector<std::string>& names;
    QComboBox* box;
    int& stored;
  };
  Watched watched[] = {
      {outWatch_, kOutTag, "MIDI Out", outputs, cbo_, settings_.midiOutIndex},
      {inWatch_, kInTag, "MIDI In", inputs, cbi_, settings_.midiInIndex},
      {kbdWatch_, kKeyboardTag, "Keyboard controller", inputs, cbk_, settings_.keyboardIndex},
  };
  // A whole system that stopped or runs again (a JACK server) is said after the ports' own news.
  const std::vector<std::string> notices = provider_.TakeNotices();
  bool reopened = false;
  for (Watched& w : watched) {
    const QString name = QString::fromStdString(w.watch.Open());
    // The watch has a name as open while the port says it is closed: the port closed by itself.
    if (!name.isEmpty() && !PortIsOpen(w.tag)) {
      // Closed by itself (its server stopped): let go, and opened again once it is listed.
      ClosePort(w.tag);
      w.watch.Closed();
      // Only the instrument's ports take the link off-line; losing the keyboard port does not.
      if (w.tag != kKeyboardTag) status_.Set(1, "OFF-LINE");
      // When the provider has notices, those explain the closing instead of a line for each port.
      if (notices.empty()) status_.Set(4, QString("%1 %2 was closed; it is opened again when it comes back").arg(w.label, name));
    }
    // The step's index is the position of the wanted port in names, which RefreshLists has just
    // made the list's items.
    const PortWatch::Step step = w.watch.Check(w.names);
    if (step.action == PortWatch::Action::Gone) {
      ClosePort(w.tag);
      if (w.tag != kKeyboardTag) status_.Set(1, "OFF-LINE");
      status_.Set(4, QString("%1 %2 has gone; it is opened again when it comes back").arg(w.label, name));
    } else if (step.action == PortWatch::Action::Reopen) {
      {
        const QSignalBlocker block(w.box);
        // Blocked so reopening neither lights Enable nor clears a kept name.
        w.box->setCurrentIndex(step.index);
      }
      // The settings index follows the new position, so a later Activate opens the same port.
      w.stored = step.index;
      if (w.tag == kOutTag) OpenOutput(step.index);
      if (w.tag == kInTag) OpenInstrumentInput(step.index);
      if (w.tag == kKeyboardTag) OpenKeyboardInput(step.index);
      const QString wanted = QString::fromStdString(w.watch.Wanted());
      if (w.watch.Missing()) {
        // It is listed but will not open (another program holds it): said once, not retried.
        w.watch.Want({});
        status_.Set(4, QString("%1 %2 is back but could not be opened").arg(w.label, wanted));
        continue;
      }
      status_.Set(4, QString("%1 %2 is back").arg(w.label, wanted));
      // Only a returning In or Out port asks the instrument again; a returning keyboard port alone
      // does not.
      reopened = reopened || w.tag != kKeyboardTag;
    }
  }
  for (const std::string& notice : notices) status_.Set(4, QString::fromStdString(notice));
  // One identity request covers any number of ports that returned in this pass.
  if (reopened) SendIdentityRequest();
}

bool MidiSetupWindow::PortIsOpen(const char* tag) const {
  if (tag == kOutTag) return out_ && out_->IsOpen();
  if (tag == kInTag) return in_ && in_->IsOpen();
  // Any other tag is taken as the keyboard port.
  return kbd_ && kbd_->IsOpen();
}

void MidiSetupWindow::ReportPortError(const char* tag, const std::string& text) {
  // An error from a port that is no longer open is treated as that port closing by itself.
  if (!PortIsOpen(tag)) {
    // The port has closed by itself (its JACK server stopped): no box for each port, the watch
    // lets it go and the status bar says why, at once rather than at the next second.
    QTimer::singleShot(0, this, &MidiSetupWindow::WatchPorts);
    return;
  }
  const QString message = QString(tag) + kLineBreak + QString::fromStdString(text);
  // Shown once the port's own event has returned: a modal box inside it would run the event
  // loop from within the port's callback.
  QTimer::singleShot(0, this, [message] { ShowMessage(message); });
}

void MidiSetupWindow::OpenInstrumentInput(int index) {
  // An index outside the list, including -1 or any index into an empty list, opens nothing.
  if (index < 0 || index >= cbi_->count()) return;
  std::string error;
  in_ = provider_.OpenInput(static_cast<std::size_t>(index), &error);
  if (!in_) {
    ShowMessage(QString(kInTag) + kLineBreak + "Interface could not be set!");
    return;
  }
  // Of the channel messages only note-ons and controllers are shown; SysEx always passes.
  for (int status = 0; status < 256; ++status) in_->SetFilter(static_cast<Byte>(status), true);
  // Every status byte is filtered first, then controllers (0xB0–0xBF) and note-ons (0x90–0x9F) are
  // let through on all 16 channels; for channel 3 that is 0xB3 and 0x93, while a note-off such as
  // 0x83 stays filtered.
  for (int channel = 0; channel < 16; ++channel) {
    in_->SetFilter(static_cast<Byte>(0xB0 + channel), false);
    in_->SetFilter(static_cast<Byte>(0x90 + channel), false);
  }
  // The watch records the name only after a successful open, so a failed open leaves it
  // unrecorded.
  inWatch_.Opened(cbi_->itemText(index).toStdString());
  in_->SetErrorHandler([this](const std::string& text) { ReportPortError(kInTag, text); });
  in_->SetMessageHandler([this] {
    // Messages are not read here: the dispatcher takes them from the port.
    if (in_) dispatcher_.OnInputReady(*in_);
  });
}

void MidiSetupWindow::OpenKeyboardInput(int index) {
  if (index < 0 || index >= cbk_->count()) return;
  std::string error;
  kbd_ = provider_.OpenInput(static_cast<std::size_t>(index), &error);
  if (!kbd_) {
    ShowMessage(QString(kKeyboardTag) + kLineBreak + "Interface could not be set!");
    return;
  }
  // Only the statuses 0xF9, 0xFE (active sensing) and 0xF8 (timing clock) are filtered from the
  // keyboard; everything else reaches OnKeyboardMessages.
  for (Byte status : {Byte{0xF9}, Byte{0xFE}, Byte{0xF8}}) kbd_->SetFilter(status, true);
  kbdWatch_.Opened(cbk_->itemText(index).toStdString());
  kbd_->SetErrorHandler([this](const std::string& text) { ReportPortError(kKeyboardTag, text); });
  kbd_->SetMessageHandler([this] { OnKeyboardMessages(); });
}

void MidiSetupWindow::OpenOutput(int index) {
  if (index < 0 || index >= cbo_->count()) return;
  std::string error;
  out_ = provider_.OpenOutput(static_cast<std::size_t>(index), &error);
  if (!out_) {
    ShowMessage(QString(kOutTag) + kLineBreak + "Interface could not be set!");
    return;
  }
  outWatch_.Opened(cbo_->itemText(index).toStdString());
  out_->SetErrorHandler([this](const std::string& text) { ReportPortError(kOutTag, text); });
  // The session gets the output only once it has opened, so the link never holds a port that
  // failed.
  session_.link.SetOutput(out_.get());
}

void MidiSetupWindow::Deactivate() {
  // Closing the output also stops any search asking through it, and each watch forgets its open
  // name.
  for (const char* tag : {kInTag, kKeyboardTag, kOutTag}) ClosePort(tag);
  inWatch_.Closed();
  kbdWatch_.Closed();
  outWatch_.Closed();
}

void MidiSetupWindow::Activate() {
  // Opens from the stored indexes, not from the lists, so callers store the list indexes first, as
  // OnEnable does.
  Deactivate();
  OpenInstrumentInput(settings_.midiInIndex);
  if (chKbd_->isChecked()) OpenKeyboardInput(settings_.keyboardIndex);
  OpenOutput(settings_.midiOutIndex);
}

void MidiSetupWindow::StoreListIndexes() {
  settings_.midiInIndex = StoredIndex(cbi_);
  settings_.midiOutIndex = StoredIndex(cbo_);
  settings_.keyboardIndex = StoredIndex(cbk_);
}

void MidiSetupWindow::StoreIntoSettings() {
  StoreListIndexes();
  settings_.keyboardActivate = chKbd_->isChecked();
  settings_.channelThru = checkThru_->isChecked();
}

PortNames MidiSetupWindow::CurrentPortNames() const {
  const auto name = [](const std::string& kept, const QComboBox* box) {
    // A name kept for an absent port wins over the list's text, so a port that is waited for is
    // saved by its own name and not by whatever the list shows.
    return kept.empty() ? box->currentText().toStdString() : kept;
  };
  return {name(keptNames_.input, cbi_), name(keptNames_.output, cbo_), name(keptNames_.keyboard, cbk_)};
}

void MidiSetupWindow::OnEnable() {
  // "Enable" takes over what the lists show: that is the user's choice now.
  keptNames_ = {};
  enable_->setEnabled(false);
  disable_->setEnabled(true);
  // The indexes are stored before Activate, which opens from the settings.
  StoreListIndexes();
  Activate();
  // Stored again after Activate, this time with the two check boxes.
  StoreIntoSettings();
  const std::string settingsError = WriteSettings(dataFolder_, settings_);
  if (!settingsError.empty()) status_.Set(4, "Settings not saved: " + QString::fromStdString(settingsError));
  const PortNames names = CurrentPortNames();
  inWatch_.Want(names.input);
  outWatch_.Want(names.output);
  // The keyboard port is wanted only while Activate is checked.
  kbdWatch_.Want(chKbd_->isChecked() ? names.keyboard : std::string());
  const std::string namesError = WritePortNames(dataFolder_, names);
  // A failed save is only reported; the ports stay open as enabled.
  if (!namesError.empty()) status_.Set(4, "Port names not saved: " + QString::fromStdString(namesError));
  SendIdentityRequest();
}

void MidiSetupWindow::OnDisable() {
  disable_->setEnabled(false);
  enable_->setEnabled(true);
  StoreListIndexes();
  Deactivate();
  // Disabled ports stay closed, whatever comes and goes.
  for (PortWatch* watch : {&inWatch_, &outWatch_, &kbdWatch_}) watch->Want({});
  SendIdentityRequest();
}

void MidiSetupWindow::OnActivateClicked(bool checked) {
  if (loading_) return;
  // The keyboard and MIDI In lists share the input names, so equal indexes mean the same port.
  if (checked && cbi_->currentIndex() == cbk_->currentIndex()) {
    ShowMessage("Setting Keyboard Controller and Midi In XV to the same port is not allowed!");
    const QSignalBlocker block(chKbd_);
    // Unticked with signals blocked, so the refusal does not run this handler again.
    chKbd_->setChecked(false);
  } else {
    // Sounding notes are silenced before OnEnable reopens the ports.
    player_.AllNotesOff();
    OnEnable();
  }
  // The setting always matches the box, including after a refused tick.
  settings_.keyboardActivate = chKbd_->isChecked();
}

void MidiSetupWindow::SendIdentityRequest() {
  // Panel 1 and this window's caption follow through the link observers.
  dispatcher_.SendIdentityRequest();
}

void MidiSetupWindow::OnKeyboardMessages() {
  // Drains the whole queue, checking kbd_ again before each message.
  while (kbd_ && kbd_->QueuedCount() > 0) {
    const MidiMessage message = kbd_->TakeOldest();
    const ThruMessage thru = KeyboardThru(message, player_.PlayChannel(), checkThru_->isChecked());
    // An empty result means the message is not passed on and has no text to show.
    if (thru.bytes.empty()) continue;
    noteTexts_.push_back(QString::fromStdString(thru.text));
    // The one-shot timer restarts with each message and fires only after this handler returns, so
    // a burst's texts are shown together instead of one by one.
    noteTimer_->start();
    if (out_) {
      // Missing data bytes are sent as 0; for example, a two-byte result [s, d] goes out as s, d,
      // 0.
      const Byte d1 = thru.bytes.size() > 1 ? thru.bytes[1] : 0;
      const Byte d2 = thru.bytes.size() > 2 ? thru.bytes[2] : 0;
      out_->SendShort(thru.bytes[0], d1, d2);
    }
  }
}

void MidiSetupWindow::ShowNoteTexts() {
  while (!noteTexts_.empty()) {
    // Texts are written to panel 3 in the order the messages arrived.
    status_.Set(3, noteTexts_.front());
    noteTexts_.pop_front();
  }
}

void MidiSetupWindow::PauseInput(bool paused) {
  // Does nothing while no instrument input is open.
  if (in_) in_->SetNotificationsEnabled(!paused);
}

bool MidiSetupWindow::event(QEvent* event) {
  // Coming to the front asks the instrument again, except during Load, which sends its own request
  // when it is done.
  if (event->type() == QEvent::WindowActivate && !loading_) SendIdentityRequest();
  return QDialog::event(event);
}

}  // namespace brenmar
