/*
 * Builds the Receive and Transmit dialogs over a TransferDriver, a set of closures bound to a
 * Receiver or Transmitter. The constructor lays out the widgets and forwards each click to the
 * driver. The machine pushes its view back through the listen handler into Show, which repaints
 * every widget and emits RunningChanged and Ended when the running state flips. The factories bind
 * the open step to the session's edit mode, and the transmit one also loads and stores the Verify
 * choice in the data folder. The destructor removes the handler so the machine no longer calls
 * into the dialog.
 */
#include "ui/memory/transfer_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/files/verify_choices.h"

namespace brenmar {

namespace {

// Caption and optional tooltip of one choice box; a null tip leaves the box without one.
struct ChoiceText {
  const char* text;
  const char* tip;
};

// Index i stands for TransferChoice i + 1, and Show treats index 3 as the performance-buffer
// choice.
constexpr ChoiceText kChoices[5] = {
    {"Performance User Bank", "Receiving Time Aprx: 1 min 52 sec"},
    {"Patch User Bank", "Receiving Time Aprx: 66 sec to 2 min"},
    {"Rhythm User Bank", "Receiving Time Aprx: 33 sec."},
    {"All Performance Buffer Data", nullptr},
    {"All User Data", nullptr},
};

// The closures hold a reference to machine, so it must outlive the driver and the dialog;
// setVerify is left empty here for the caller to fill.
template <typename Machine>
TransferDriver DriverFor(Machine& machine, std::function<void()> open) {
  TransferDriver d;
  d.open = std::move(open);
  d.choose = [&machine](TransferChoice choice) { machine.Choose(choice); };
  d.start = [&machine] { machine.Start(); };
  d.pressStop = [&machine] { machine.PressStopButton(); };
  d.close = [&machine] { machine.Close(); };
  d.view = [&machine]() -> const TransferDialogView& { return machine.View(); };
  d.listen = [&machine](std::function<void(const TransferDialogView&)> handler) {
    machine.SetChangeHandler(std::move(handler));
  };
  return d;
}

}  // namespace

TransferDialog::TransferDialog(Kind kind, TransferDriver driver, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      driver_(std::move(driver)) {
  const bool receive = kind == Kind::Receive;
  setObjectName(receive ? "Com_Rec" : "Com_Trn");
  setWindowTitle(receive ? "Receive Data From XV" : "Transmit Data To XV");
  // Modeless: the main window keeps its close box and File > Exit, which end a transfer. While
  // one runs the main window holds back whatever would ask the instrument for something else.
  setWindowModality(Qt::NonModal);

  auto* title = new QLabel(receive ? "RECEIVE  DATA" : "TRANSMIT  DATA", this);
  title->setObjectName("TitlePanel");
  title->setAlignment(Qt::AlignCenter);
  title->setFrameStyle(QFrame::Panel | QFrame::Raised);
  title->setMinimumHeight(34);
  QFont big = title->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  title->setFont(big);

  auto* choiceBox = new QFrame(this);
  choiceBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* choiceLayout = new QVBoxLayout(choiceBox);
  // Object names TypeCh1 to TypeCh5 follow the same one-based numbering as TransferChoice.
  for (int i = 0; i < 5; ++i) {
    auto* box = new QCheckBox(kChoices[i].text, choiceBox);
    box->setObjectName(QString("TypeCh%1").arg(i + 1));
    if (kChoices[i].tip) box->setToolTip(kChoices[i].tip);
    const auto choice = static_cast<TransferChoice>(i + 1);
    connect(box, &QCheckBox::clicked, this, [this, choice] {
      driver_.choose(choice);
      // A refused click must not leave the box looking chosen.
      Show(driver_.view());
    });
    choiceLayout->addWidget(box);
    choices_[static_cast<std::size_t>(i)] = box;
  }

  // Only the transmit factory fills setVerify, so the Receive dialog gets no Verify box and
  // verify_ stays null.
  if (driver_.setVerify) {
    verify_ = new QCheckBox("Verify", choiceBox);
    verify_->setObjectName("VerifyCheck");
    verify_->setToolTip("Read every block back from the XV afterwards and send again what did not take "
                        "(the transfer takes about twice as long). A data set has no answer: only "
                        "reading back finds one lost on the way");
    // Show blocks signals while it sets the box, so only user changes reach setVerify; a non-empty
    // answer is reported, but the machine has already taken the new setting.
    connect(verify_, &QCheckBox::toggled, this, [this](bool on) {
      const std::string problem = driver_.setVerify(on);
      if (!problem.empty()) status_->setText(QString::fromStdString(" Verify choice not kept for the next run: " + problem));
    });
    choiceLayout->addSpacing(4);
    choiceLayout->addWidget(verify_);
  }

  start_ = new QPushButton("START", this);
  start_->setObjectName("SSCommand1");
  stop_ = new QPushButton("CANCEL", this);
  stop_->setObjectName("SSCommand2");
  for (QPushButton* button : {start_, stop_}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(96);
  }
  connect(start_, &QPushButton::clicked, this, [this] { driver_.start(); });
  connect(stop_, &QPushButton::clicked, this, [this] { driver_.pressStop(); });

  status_ = new QLabel(this);
  status_->setObjectName("StaText");
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  status_->setMinimumHeight(24);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  bar_ = new QProgressBar(this);
  bar_->setObjectName("pbar");
  bar_->setTextVisible(true);
  // Shows value over maximum, as in "12 / 40".
  bar_->setFormat("%v / %m");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_);
  buttons->addStretch();
  buttons->addWidget(stop_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(choiceBox);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  setFixedWidth(380);

  // From here on every change in the machine redraws the dialog.
  driver_.listen([this](const TransferDialogView& view) { Show(view); });
}

TransferDialog::~TransferDialog() { driver_.listen(nullptr); }

// The notice is written after open, so any status the view sets while opening does not cover it;
// it is then cleared so it appears only once.
void TransferDialog::Open() {
  driver_.open();
  if (!notice_.isEmpty()) {
    status_->setText(notice_);
    notice_.clear();
  }
}

// Maps the one-based choice back to the array; anything outside 1 to 5 gives null.
QCheckBox* TransferDialog::Choice(TransferChoice choice) const {
  const int i = static_cast<int>(choice) - 1;
  return i >= 0 && i < 5 ? choices_[static_cast<std::size_t>(i)] : nullptr;
}

void TransferDialog::Show(const TransferDialogView& view) {
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    const QSignalBlocker block(choices_[i]);
    choices_[i]->setChecked(view.checked[i]);
    // Index 3 is enabled only when the view offers the performance buffer, and every box is locked
    // while a transfer runs.
    const bool offered = i != 3 || view.performanceBufferEnabled;
    choices_[i]->setEnabled(offered && !view.running);
  }
  if (verify_) {
    const QSignalBlocker block(verify_);
    verify_->setChecked(view.verify);
    verify_->setEnabled(!view.running);
  }
  start_->setEnabled(view.startEnabled && !view.running);
  stop_->setText(QString::fromStdString(view.stopCaption));
  status_->setText(QString::fromStdString(view.status));
  // A maximum of at least 1 keeps Qt from showing a busy bar for a 0..0 range; progress is
  // clamped, so progress 7 with maximum 0 shows 1 of 1.
  bar_->setMaximum(std::max(1, view.maximum));
  bar_->setValue(std::clamp(view.progress, 0, std::max(1, view.maximum)));
  if (view.open && !isVisible()) {
    show();
    raise();
    activateWindow();
  } else if (!view.open && isVisible()) {
    hide();
  }
  // The signals fire only on a change of running, so repeated views in the same state emit
  // nothing.
  if (view.running != running_) {
    running_ = view.running;
    Q_EMIT RunningChanged(running_);
    if (!running_) {
      // A transmit without Verify has no status text of its own.
      const QString status = status_->text().trimmed();
      // With an empty status the text falls back to the title, as in "Transmit Data To XV: done".
      Q_EMIT Ended(!status.isEmpty() ? status : windowTitle() + (view.completed ? ": done" : ": stopped"));
    }
  }
}

// Stop is pressed only while running; close then runs in every case before the dialog hides.
void TransferDialog::reject() {
  // Closing the window by the keyboard or the window manager stops what runs, as "STOP" would,
  // then closes it as "EXIT" does.
  if (driver_.view().running) driver_.pressStop();
  driver_.close();
  QDialog::reject();
}

TransferDialog* MakeReceiveDialog(Receiver& receiver, Session& session, QWidget* parent) {
  // The Performance window's select switch is taken to read "SELECT": it is its resting state.
  auto open = [&receiver, &session] { receiver.Open(session.edit.EditMode == Mode::Performance); };
  return new TransferDialog(TransferDialog::Kind::Receive, DriverFor(receiver, open), parent);
}

TransferDialog* MakeTransmitDialog(Transmitter& transmitter, Session& session, const std::filesystem::path& dataFolder,
                                   QWidget* parent) {
  auto open = [&transmitter, &session] { transmitter.Open(session.edit.EditMode == Mode::Performance); };
  TransferDriver driver = DriverFor(transmitter, open);
  // dataFolder is captured by value because the closure outlives the caller's argument; the
  // returned text is WriteVerifyChoice's reason, empty on success.
  driver.setVerify = [&transmitter, dataFolder](bool on) {
    transmitter.SetVerify(on);
    return WriteVerifyChoice(dataFolder, &VerifyChoices::transmit, on);
  };
  // The stored choice goes to the machine before the dialog exists, and the box takes it from the
  // first view; a read warning waits as the notice for the next Open.
  const VerifyChoicesLoad stored = ReadVerifyChoices(dataFolder);
  transmitter.SetVerify(stored.choices.transmit);
  auto* dialog = new TransferDialog(TransferDialog::Kind::Transmit, std::move(driver), parent);
  if (!stored.warning.empty()) dialog->SetNotice(QString::fromStdString(" " + stored.warning));
  return dialog;
}

}  // namespace brenmar
