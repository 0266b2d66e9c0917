/*
 * Builds the performance editor body: a scrollable column with a Common group and an effects
 * frame. The Common group holds the name with in-place rename, the selected number, four common
 * parameters and the command buttons. The effects frame holds the MFX, chorus and reverb source
 * rows plus chorus and reverb summaries. The summaries and number are read from the image bytes
 * and refreshed through hub watches whenever a source byte, an effect summary or any part's
 * program changes. SELECT mode and Compare disable the widgets gathered in locked_ through
 * ApplyLocks, and receiving and block requests go through the optional commands and request chain.
 */
#include "ui/editors/performance/performance_window.h"

#include "ui/widgets/compare_button.h"

#include "ui/widgets/edit_menu.h"
#include "ui/widgets/program_commands.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/effect_summary.h"
#include "core/editing/effect_targets.h"
#include "core/editing/performance_ops.h"
#include "core/editing/system_ops.h"
#include "core/engine/request_chain.h"
#include "core/banks/program_kinds.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"
#include "ui/widgets/effect_summary_panel.h"
#include "ui/widgets/entry_helpers.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

ParamKey CommonKey(int offset) { return {ParamGroup::PerformanceCommon, 0, offset}; }

// Chorus and reverb sources follow the three MFX sources, so ShowEffectSummary reads them as two
// adjacent bytes starting at kChorusSource.
constexpr int kChorusSource = kEffectSourceIndex + 3;
constexpr int kReverbSource = kEffectSourceIndex + 4;

// BuildCommon and addSummary static_cast the result to ClickLabel, relying on MakeValuePanel
// returning one.
QLabel* SunkenLabel(QWidget* parent, const QString& objectName) { return MakeValuePanel(parent, objectName, 72); }

// The effect block a source byte points at: the performance's own, or that of a part's patch
// or rhythm set.
// A heading that asks for its block on a double click and lights up while the button is down.
class BlockHeading : public QLabel {
 public:
  // Bold, and auto-filled so that the background role SetLit picks is actually painted.
  BlockHeading(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAutoFillBackground(true);
  }
  std::function<void()> onDoubleClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    SetLit(true);
    QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    SetLit(false);
    QLabel::mouseReleaseEvent(event);
  }
  // Lights the heading before the callback runs; the release that follows a double click turns it
  // off again, and accept keeps the event from the parent.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    SetLit(true);
    if (onDoubleClick) onDoubleClick();
    event->accept();
  }

 private:
  void SetLit(bool lit) {
    setBackgroundRole(lit ? QPalette::Highlight : QPalette::Window);
    setForegroundRole(lit ? QPalette::HighlightedText : QPalette::WindowText);
  }
};

}  // namespace

PerformanceWindow::PerformanceWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("PerformanceBody");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(6);
  // BuildEffects must run before the watches, since ShowEffectSummary writes into the chorus_ and
  // reverb_ labels it creates.
  layout->addWidget(BuildCommon());
  layout->addWidget(BuildEffects());
  layout->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll);

  auto& hub = session_.hub;
  // Each watches_ entry pairs the hub with a watch handle and lives as long as the window.
  watches_.emplace_back(hub, hub.Watch(CommonKey(kChorusSource), [this](const ParamUpdate&) { ShowEffectSummary(); }));
  watches_.emplace_back(hub, hub.Watch(CommonKey(kReverbSource), [this](const ParamUpdate&) { ShowEffectSummary(); }));
  WatchEffectSummaries(hub, watches_, [this] { ShowEffectSummary(); });
  // A part's program decides whose effect blocks a part source shows.
  watches_.emplace_back(hub, hub.Watch({ParamGroup::PerformancePart, kAnyInstance, kPartProgramIndex},
                                       [this](const ParamUpdate&) { ShowEffectSummary(); }));
  ShowEffectSummary();
  ShowSelectionFromImage();
}

PerformanceWindow::~PerformanceWindow() = default;

void PerformanceWindow::ShowSelected(const SelectedPerformance& selected) {
  // A bank the program cannot name empties both labels rather than keep the last name.
  number_->setText(QString::fromStdString(selected.numberText));
  name_->setText(selected.known ? QString::fromStdString(selected.name) : QString());
}

void PerformanceWindow::ToggleSelect() {
  // Flips the mode, relabels the switch, updates the locks and emits SelectChanged so the host
  // swaps the part list and bank list.
  selecting_ = !selecting_;
  select_->setText(selecting_ ? "EDIT" : "SELECT");
  select_->setToolTip(selecting_ ? "Back to the part list (the parts are received again)" : "Performance bank list");
  ApplyLocks();
  Q_EMIT SelectChanged(selecting_);
}

void PerformanceWindow::EndSelecting() {
  // Unlike ToggleSelect it emits no SelectChanged, so the part list and bank list are not swapped
  // here.
  if (!selecting_) return;
  selecting_ = false;
  select_->setText("SELECT");
  select_->setToolTip("Performance bank list");
  ApplyLocks();
}

void PerformanceWindow::SetHistory(EditHistory* history) {
  // Adds at most one Compare button, and none when there is no history or the button grid is not
  // built yet.
  if (!history || !buttons_ || findChild<CompareButton*>()) return;
  auto* compare = new CompareButton(*history, select_->parentWidget());
  compare->setObjectName("PerfCompare");
  buttons_->addWidget(compare, 2, 2);
  // While comparing, the locked widgets are disabled just as in SELECT mode.
  connect(compare, &CompareButton::ComparingChanged, this, [this](bool comparing) {
    comparing_ = comparing;
    ApplyLocks();
  });
}

void PerformanceWindow::ApplyLocks() {
  // A widget is enabled only when neither selecting nor comparing.
  for (QWidget* widget : locked_) widget->setEnabled(!selecting_ && !comparing_);
}

QLabel* PerformanceWindow::NameLabel() const { return name_; }

QPushButton* PerformanceWindow::Button(const QString& objectName) const {
  // Finds the first descendant push button with that object name, or null.
  return findChild<QPushButton*>(objectName);
}

// Row 0 holds name and number; offsets 12 and 13 fill rows 1 and 2 of columns 0 and 1, and offsets
// 14 and 15 fill the same rows of columns 3 and 4 (offset - 13 gives the row). The button grid
// then lands on row 3.
QWidget* PerformanceWindow::BuildCommon() {
  auto* group = new QGroupBox("Common", this);
  group->setObjectName("PerfCommon");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);

  grid->addWidget(new QLabel("Name", group), 0, 0);
  name_ = static_cast<ClickLabel*>(SunkenLabel(group, "PerfName"));
  name_->setMinimumWidth(140);
  name_->setToolTip("Performance name: click to rename");
  name_->setAccessibleName("Performance Name");
  locked_.push_back(name_);
  grid->addWidget(name_, 0, 1, 1, 2);
  rename_ = new QLineEdit(group);
  rename_->setObjectName("PerfRename");
  // The line edit cannot hold more characters than the name field.
  rename_->setMaxLength(static_cast<int>(kNameLength));
  rename_->hide();
  EndRenameOnEnterOrFocusLoss(this, rename_, &session_);
  // Every keystroke writes the name, not only Enter.
  connect(rename_, &QLineEdit::textEdited, this,
          [this](const QString& text) { SetPerformanceName(session_, FitNameField(text)); });
  connect(name_, &ClickLabel::Clicked, this, [this] { BeginRename(); });
  // The offset 0 watch keeps the label in step with name changes from any source.
  watches_.emplace_back(session_.hub, session_.hub.Watch(CommonKey(0), [this](const ParamUpdate& update) {
    name_->setText(QString::fromStdString(update.text));
  }));

  grid->addWidget(new QLabel("Number", group), 0, 3);
  number_ = SunkenLabel(group, "PerfNumber");
  number_->setMinimumWidth(96);
  number_->setAccessibleName("Selected Performance");
  number_->setToolTip("The performance last selected");
  grid->addWidget(number_, 0, 4);

  int row = 1;
  for (const int offset : {12, 13}) {
    const ParamRow r = BuildParamRow(group, session_, CommonKey(offset), "PfCm");
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.value, row, 1);
    ++row;
  }
  for (const int offset : {14, 15}) {
    const ParamRow r = BuildParamRow(group, session_, CommonKey(offset), "PfCm");
    grid->addWidget(r.caption, offset - 13, 3);
    grid->addWidget(r.picture, offset - 13, 4, Qt::AlignLeft);
  }

  auto* buttons = new QGridLayout;
  buttons_ = buttons;
  buttons->setHorizontalSpacing(4);
  // Every button goes into locked_; the pop_back calls right after SELECT and MFX Routing take
  // them out again, so SELECT stays usable while selecting or comparing.
  auto addButton = [&](const QString& text, const QString& objectName, const QString& tip, int r, int c) {
    auto* button = new QPushButton(text, group);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    if (!tip.isEmpty()) button->setToolTip(tip);
    buttons->addWidget(button, r, c);
    locked_.push_back(button);
    return button;
  };
  connect(addButton("RECEIVE", "PerfReceive", "Receive Performance from XV", 0, 0), &QPushButton::clicked, this,
          [this] { ReceivePerformance(); });
  connect(addButton("WRITE", "PerfWrite", "Write the performance to a user memory of the XV", 0, 1),
          &QPushButton::clicked, this, [this] { Q_EMIT WriteRequested(); });
  // The performance bank list takes the part list's place while the switch reads "EDIT".
  select_ = addButton("SELECT", "PerfSelect", "Performance bank list", 0, 2);
  locked_.pop_back();
  connect(select_, &QPushButton::clicked, this, [this] { ToggleSelect(); });
  QPushButton* routing = addButton("MFX Routing", "PerfRouting", "", 2, 0);
  routing->setEnabled(false);
  locked_.pop_back();  // it stays disabled: there is nothing to route yet
  const std::pair<const char*, const char*> tools[] = {
      {"Reserve Voices", "D_Voices"}, {"Perform MIDI", "D_MidiFilter"}, {"Key Zones", "D_KeyZone"}};
  int c = 0;
  for (const auto& [text, window] : tools) {
    // Object names are "Perf" plus the text without spaces, e.g. "PerfKeyZones".
    QPushButton* button = addButton(text, QString("Perf") + QString(text).remove(' '), "", 1, c++);
    connect(button, &QPushButton::clicked, this, [this, window = QString(window)] { Q_EMIT OpenWindow(window); });
  }
  // The buttons span all five columns, and column 2 absorbs extra width.
  grid->addLayout(buttons, row, 0, 1, 5);
  grid->setColumnStretch(2, 1);
  return group;
}

// The block's master switch from the system common group sits beside the heading; its caption is
// deleted because the heading text stands in for it.
QWidget* PerformanceWindow::Heading(const QString& text, int blockCode, int masterSwitch, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  auto* heading = new BlockHeading(text, box);
  heading->setObjectName("PerfHeading" + QString(text).remove(' '));
  heading->setToolTip("Double click: receive the " + text + " settings from the XV");
  heading->onDoubleClick = [this, blockCode] { RequestEffectBlock(blockCode); };
  line->addWidget(heading);
  const ParamRow master = BuildParamRow(box, session_, {ParamGroup::SystemCommon, 0, masterSwitch}, "PfSw");
  delete master.caption;
  line->addWidget(master.picture);
  line->addStretch(1);
  return box;
}

QWidget* PerformanceWindow::BuildEffects() {
  auto* frame = new QFrame(this);
  frame->setObjectName("PerfEffects");
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  grid->setVerticalSpacing(3);
  int row = 0;

  // which 0 to 2 are the MFX sources, 3 chorus and 4 reverb; index is the common offset. Only the
  // Select button goes into locked_, not the clickable value.
  auto addSource = [&](int which, const QString& button) {
    const int index = kEffectSourceIndex + which;
    const ParamRow r = BuildParamRow(frame, session_, CommonKey(index), "PfSrc");
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.value, row, 1);
    // An MFX source opens the MFX window on that source's block; the chorus and reverb
    // sources open the source dialog, as the buttons do.
    if (which < 3) {
      r.value->SetClickAction([this, which] { Q_EMIT OpenWindowWith("H_MFX", which); });
      r.value->setToolTip(QString("Click: open the MFX window for MFX %1").arg(which + 1));
    } else {
      r.value->SetClickAction([this, index] { Q_EMIT OpenWindowWith("D_FxSource", index); });
      r.value->setToolTip("Click: " + button);
    }
    auto* select = new QPushButton(button, frame);
    select->setObjectName(QString("PerfSelectSource%1").arg(which));
    select->setAutoDefault(false);
    locked_.push_back(select);
    connect(select, &QPushButton::clicked, this, [this, index] { Q_EMIT OpenWindowWith("D_FxSource", index); });
    grid->addWidget(select, row, 2, 1, 2);
    ++row;
  };

  grid->addWidget(Heading("MultiFX", kBlockMfx, kMfxMaster, frame), row++, 0, 1, 4);
  for (int i = 0; i < 3; ++i) addSource(i, QString("Select MFX %1 Source").arg(i + 1));

  // Labels go two per row, even indices in columns 0 and 1, odd ones in 2 and 3; the row advances
  // after an odd index or the last one. Example: chorus's four take two full rows, reverb's three
  // take two with the second half full.
  auto addSummary = [&](QLabel** labels, std::size_t count, const char* const* captions, const QString& prefix,
                        const QString& window) {
    for (std::size_t i = 0; i < count; ++i) {
      grid->addWidget(new QLabel(captions[i], frame), row, (i % 2) * 2);
      QLabel* label = SunkenLabel(frame, prefix + QString::number(i));
      label->setAccessibleName(QString(captions[i]));
      // The level is shown only; the other values open the effect's window.
      if (i != 1) {
        // mid(2) drops the first two characters: "H_Chorus" becomes "Chorus", "H_Revb" becomes
        // "Revb".
        label->setToolTip("Click: open the " + window.mid(2) + " window");
        connect(static_cast<ClickLabel*>(label), &ClickLabel::Clicked, this,
                [this, window] { Q_EMIT OpenWindow(window); });
      }
      grid->addWidget(label, row, (i % 2) * 2 + 1);
      labels[i] = label;
      if (i % 2 == 1 || i + 1 == count) ++row;
    }
  };

  grid->addWidget(Heading("Chorus", kBlockChorus, kMfxMaster + 1, frame), row++, 0, 1, 4);
  addSource(3, "Select Chorus Source");
  static const char* const kChorusCaptions[] = {"Type", "Level", "Output Assign", "Output Select"};
  // The loop runs to chorus_.size(), so the caption table needs at least that many entries; the
  // same holds for reverb.
  addSummary(chorus_.data(), chorus_.size(), kChorusCaptions, "PerfChorus", "H_Chorus");

  grid->addWidget(Heading("Reverb", kBlockReverb, kMfxMaster + 2, frame), row++, 0, 1, 4);
  addSource(4, "Select Reverb Source");
  static const char* const kReverbCaptions[] = {"Type", "Level", "Output Assign"};
  addSummary(reverb_.data(), reverb_.size(), kReverbCaptions, "PerfReverb", "H_Revb");
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return frame;
}

void PerformanceWindow::ShowEffectSummary() {
  // Reads the two source bytes from the performance common block and leaves every label as it was
  // when fewer than two come back.
  const Bytes common = GetBlockBytes(session_.images, BlockRef{Area::Performance, 0, kBlockCommon, 0},
                                     kChorusSource, 2);
  if (common.size() < 2) return;
  // Each source byte picks the effect block whose summary is shown; labels past the summary's
  // length keep their old text.
  const auto chorus = ChorusSummary(session_.images, EffectBlockForSource(session_.images, common[0], kBlockChorus),
                                    ValueTable::PerfChorusOutputTexts);
  for (std::size_t i = 0; i < chorus.size(); ++i) chorus_[i]->setText(QString::fromStdString(chorus[i]));
  const auto reverb = ReverbSummary(session_.images, EffectBlockForSource(session_.images, common[1], kBlockReverb));
  for (std::size_t i = 0; i < reverb.size(); ++i) reverb_[i]->setText(QString::fromStdString(reverb[i]));
}

void PerformanceWindow::ShowSelectionFromImage() {
  // Three bytes from offset 14 of the system common block classify the selected performance; only
  // the number is set here.
  const Bytes select = GetBlockBytes(session_.images, BlockRef{Area::System, 0, kBlockCommon, 0}, 14, 3);
  if (select.size() < 3) return;
  const SelectedPerformance sel = ClassifyPerformance(session_, select[0], select[1], select[2]);
  number_->setText(QString::fromStdString(sel.numberText));
}

void PerformanceWindow::BeginRename() { BeginLabelRename(this, name_, rename_); }

void PerformanceWindow::Activate() {
  {
    // Refilling the common displays runs inside the scope, which ends before the summaries and
    // number are read again.
    SuppressSendScope fill(session_.edit);
    ShowPerformanceCommon(session_);
    ShowSystemCommon(session_);
  }
  ShowEffectSummary();
  ShowSelectionFromImage();
  // Only with a link is the chain started on the performance common block.
  if (chain_) chain_->Start(ChainMode::Idle, BlockRef{Area::Performance, 0, kBlockCommon, 0});
}

void PerformanceWindow::ReceivePerformance() {
  // Does nothing until SetCommands has supplied a command object.
  if (commands_) commands_->Receive("RWPF");
}

void PerformanceWindow::SetCommands(ProgramCommands* commands) {
  // Only the first non-null commands object is taken; the menu copies and pastes the whole
  // performance.
  if (commands_ || !commands) return;
  commands_ = commands;
  const ClipboardSlot whole{ProgramFamily::Performance, kWholeProgram};
  AttachEditMenu(this, {"&Copy", "&Paste", [commands] { commands->CopyProgram(ProgramFamily::Performance); },
                        [commands] { commands->PasteProgram(ProgramFamily::Performance); },
                        [commands, whole] { return commands->RecordName(whole); }});
}

void PerformanceWindow::RequestEffectBlock(int blockCode) {
  // Without a chain the heading's double click does nothing.
  if (chain_) chain_->Start(ChainMode::Idle, BlockRef{Area::Performance, 0, blockCode, 0});
}


}  // namespace brenmar
