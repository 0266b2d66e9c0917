/*
 * Builds the System editor body from parameter rows for System common and the System EQ. Each
 * control comes from BuildParamRow bound to a catalogue key. Hub block watches redraw the whole
 * common or EQ block whenever either is refreshed. The EQ sliders are kept in eqSliders_ by EQ and
 * field, so that the pair links, which are window-only state in links_, can copy the first EQ of a
 * pair onto the second. Activate shows the image first, then starts the request chain.
 */
#include "ui/editors/system/system_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include "core/editing/system_ops.h"
#include "core/engine/request_chain.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// kEqFields must stay 4: EqSlider, the offset formula and the 32-element eqSliders_ (8 × 4) all
// assume it.
constexpr int kEqCount = 8;
constexpr int kEqFields = 4;
// Offsets 24..27 are the control source sliders that step over kRefusedSource.
constexpr int kSourceFirst = 24;
constexpr int kSourceLast = 27;
// Controller 32 is a bank select LSB and cannot be a control source.
constexpr int kRefusedSource = 32;

ParamKey CommonKey(int offset) { return ParamKey{ParamGroup::SystemCommon, 0, offset}; }
ParamKey EqKey(int offset) { return ParamKey{ParamGroup::SystemEq, 0, offset}; }

// "Low Freq" from "EQ 1 Low Freq": the column heading carries the EQ number.
QString FieldCaption(const ParamDef& def) {
  const std::string& label = def.label;
  // The search starts at index 3, which skips the space after "EQ". In "EQ 1 Low Freq" it finds
  // index 4 and returns "Low Freq". A label with no such space is returned whole.
  const auto space = label.find(' ', 3);
  return QString::fromStdString(space == std::string::npos ? label : label.substr(space + 1));
}

QString EqHeading(int eq) {
  // Uses the EQ's first field (offset 4*eq+1) and keeps the text before that space; for eq 0 this
  // gives "EQ 1".
  const std::string& label = DefOf(EqKey(4 * eq + 1)).label;
  const auto space = label.find(' ', 3);
  return QString::fromStdString(label.substr(0, space));
}


}  // namespace

SystemWindow::SystemWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("SystemBody");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(6);
  BuildMenus();
  layout->setMenuBar(menuBar_);

  layout->addWidget(BuildEqSection());

  auto* lower = new QHBoxLayout;
  lower->setSpacing(6);
  // The lower row is split 3:3:2 between the control group, the tuning group and the right-hand
  // column.
  lower->addWidget(BuildControlGroup(), 3);
  lower->addWidget(BuildTuningGroup(), 3);
  auto* right = new QVBoxLayout;
  right->addWidget(BuildEffectGroup());
  right->addWidget(BuildChannels());
  right->addStretch(1);
  lower->addLayout(right, 2);
  layout->addLayout(lower, 1);

  auto& hub = session_.hub;
  // The BlockRefresh contents are ignored; any refresh redraws the whole block.
  blockWatches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::SystemCommon, [this](const BlockRefresh&) {
    ShowSystemCommon(session_);
  }));
  blockWatches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::SystemEq, [this](const BlockRefresh&) {
    ShowSystemEq(session_);
  }));
}

void SystemWindow::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  // Keeps the menu inside the window body rather than moving it to a platform-wide menu bar.
  menuBar_->setNativeMenuBar(false);
  QMenu* file = menuBar_->addMenu("&File");
  // Kept for the familiar layout; the program has no such files.
  file->addAction("&Load RS System Settings")->setEnabled(false);
  file->addAction("&Save RS System Settings")->setEnabled(false);
  file->addSeparator();
  // Exit only hides the window.
  file->addAction("E&xit", this, [this] { HideWindow(); });
  QMenu* midi = menuBar_->addMenu("&Midi");
  midi->addAction("&Get System Data", this, [this] { RequestSystemData(); });
  // This is a top-level action on the bar itself, not a menu. Registration connects its signal to
  // opening the scale tune window.
  menuBar_->addAction("Part Scale Tune", this, [this] { Q_EMIT OpenScaleTune(); });
}

ParamRow SystemWindow::Common(QWidget* parent, int offset, SwitchPicture::Style style) {
  return BuildParamRow(parent, session_, CommonKey(offset), "SysCm", style);
}

// Column 0 holds the captions and columns 1..8 hold EQ 1..8. Row 0 holds the switch and link
// lamps, row 1 the headings, and field f uses row 2+2f for its slider and row 3+2f for its value.
QWidget* SystemWindow::BuildEqSection() {
  auto* frame = new QFrame(this);
  frame->setObjectName("EqSection");
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);

  // EQ switch at the top left.
  const ParamRow eqSwitch = BuildParamRow(frame, session_, EqKey(0), "SysEq", SwitchPicture::Style::Lever);
  auto* switchBox = new QHBoxLayout;
  switchBox->addWidget(eqSwitch.caption);
  switchBox->addWidget(eqSwitch.picture);
  switchBox->addStretch(1);
  grid->addLayout(switchBox, 0, 0, 2, 1);

  // The pair links sit over the two columns they join.
  for (int pair = 0; pair < kEqCount / 2; ++pair) {
    auto* picture = new SwitchPicture(SwitchPicture::Style::Lamp, frame);
    picture->setObjectName(QString("EqLink%1").arg(pair));
    picture->setToolTip(QString("Link %1 and %2").arg(EqHeading(2 * pair), EqHeading(2 * pair + 1)));
    // The flipped value from the lamp becomes the new link state.
    connect(picture, &SwitchPicture::Clicked, this, [this, pair](int flipped) { SetPairLink(pair, flipped != 0); });
    linkPictures_[static_cast<std::size_t>(pair)] = picture;
    // Pair p spans columns 1+2p and 2+2p; for example, pair 1 sits over EQ 3 and EQ 4.
    grid->addWidget(picture, 0, 1 + 2 * pair, 1, 2, Qt::AlignHCenter);
  }
  for (int eq = 0; eq < kEqCount; ++eq) {
    auto* heading = new QLabel(EqHeading(eq), frame);
    heading->setAlignment(Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 1, 1 + eq);
  }

  for (int field = 0; field < kEqFields; ++field) {
    const int row = 2 + 2 * field;
    auto* caption = new ParamCaption(FieldCaption(DefOf(EqKey(1 + field))), frame);
    grid->addWidget(caption, row, 0, 2, 1, Qt::AlignVCenter);
    for (int eq = 0; eq < kEqCount; ++eq) {
      // Offset 0 is the EQ switch. For example, EQ 3 (eq 2) high gain (field 3) is 4*2+1+3 = 12.
      const int offset = 4 * eq + 1 + field;
      const ParamRow r = BuildParamRow(frame, session_, EqKey(offset), "SysEq");
      delete r.caption;  // the row heading names the field for all eight
      r.slider->setMinimumWidth(56);
      r.value->setMinimumWidth(56);
      // Index eq*kEqFields+field matches EqSlider's lookup.
      eqSliders_[static_cast<std::size_t>(eq * kEqFields + field)] = r.slider;
      grid->addWidget(r.slider, row, 1 + eq);
      grid->addWidget(r.value, row + 1, 1 + eq);
      // The link is one-way: only the first EQ of each pair is connected, so moving the second EQ
      // leaves the first alone.
      if (eq % 2 == 0) {
        const int pair = eq / 2;
        connect(r.slider, &ParamSlider::UserMoved, this, [this, pair, eq, field](int value) {
          if (links_[static_cast<std::size_t>(pair)]) EqSlider(eq + 1, field)->setValue(value);
        });
      }
    }
  }
  return frame;
}

void SystemWindow::SetPairLink(int pair, bool on) {
  // A pair outside 0..3 is ignored.
  if (pair < 0 || pair >= kEqCount / 2) return;
  links_[static_cast<std::size_t>(pair)] = on;
  linkPictures_[static_cast<std::size_t>(pair)]->SetValue(on ? 1 : 0);
  // Unlinking only clears the flag and lamp; both EQs keep their values.
  if (!on) return;
  // Linking copies the first EQ of the pair onto the second, each field sent as it is set.
  for (int field = 0; field < kEqFields; ++field) {
    EqSlider(2 * pair + 1, field)->setValue(EqSlider(2 * pair, field)->value());
  }
}

// The group holds rows for source sliders 24..27, slider 22, then caption-and-value rows for 21
// and 9.
QWidget* SystemWindow::BuildControlGroup() {
  auto* group = new QGroupBox("System Control ", this);
  group->setObjectName("SystemControl");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  int row = 0;
  auto addSlider = [&](int offset) {
    const ParamRow r = Common(group, offset);
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.slider, row, 1);
    grid->addWidget(r.value, row, 2);
    ++row;
    return r;
  };
  for (int offset = kSourceFirst; offset <= kSourceLast; ++offset) {
    const ParamRow r = addSlider(offset);
    // 32 is stepped over in the direction the slider was going, so it can never be chosen and
    // stepping down from 33 still reaches 31.
    r.slider->SetAdjust([](int value, int previous) {
      if (value != kRefusedSource) return value;
      return previous > kRefusedSource ? kRefusedSource - 1 : kRefusedSource + 1;
    });
  }
  addSlider(22);
  // Offsets 21 and 9 get only a caption and a value; their sliders are not placed in the grid.
  for (int offset : {21, 9}) {
    const ParamRow r = Common(group, offset);
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.value, row, 2);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  // The stretch row after the last control keeps the rows packed at the top.
  grid->setRowStretch(row, 1);
  return group;
}

// Holds sliders for offsets 1 and 5, and lever switches for 7 and 8. Offset 7 is the scale tune
// switch also shown in the scale tune window.
QWidget* SystemWindow::BuildTuningGroup() {
  auto* group = new QGroupBox(" Master Tunning", this);
  group->setObjectName("MasterTuning");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  int row = 0;
  for (int offset : {1, 5}) {
    const ParamRow r = Common(group, offset);
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.slider, row, 1);
    grid->addWidget(r.value, row, 2);
    ++row;
  }
  for (int offset : {7, 8}) {
    const ParamRow r = Common(group, offset, SwitchPicture::Style::Lever);
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.picture, row, 1, Qt::AlignLeft);
    ++row;
  }
  const ParamRow level = Common(group, 6);
  level.slider->setMinimumHeight(90);
  auto* levelBox = new QVBoxLayout;
  levelBox->addWidget(level.caption, 0, Qt::AlignHCenter);
  levelBox->addWidget(level.slider, 1, Qt::AlignHCenter);
  levelBox->addWidget(level.value, 0, Qt::AlignHCenter);
  // After the loops row is 4, so the level column spans rows 0..4 in column 3, including the
  // stretch row.
  grid->addLayout(levelBox, 0, 3, row + 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);
  return group;
}

QWidget* SystemWindow::BuildEffectGroup() {
  auto* group = new QGroupBox(" Effect Switch", this);
  group->setObjectName("EffectSwitch");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  int row = 0;
  // Offsets 10, 11 and 12 are shown as lamp switches.
  for (int offset : {10, 11, 12}) {
    const ParamRow r = Common(group, offset);
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.picture, row, 1, Qt::AlignRight);
    ++row;
  }
  return group;
}

QWidget* SystemWindow::BuildChannels() {
  auto* box = new QWidget(this);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // Offset 0 is shown as its button set with no caption.
  const ParamRow mode = Common(box, 0);
  delete mode.caption;
  layout->addWidget(mode.buttons);
  for (int offset : {13, 17}) {
    const ParamRow r = Common(box, offset);
    layout->addWidget(r.caption);
    auto* line = new QHBoxLayout;
    line->addWidget(r.slider, 1);
    line->addWidget(r.value);
    layout->addLayout(line);
  }
  auto* receive = new QGridLayout;
  int row = 0;
  for (int offset : {28, 29}) {
    const ParamRow r = Common(box, offset);
    receive->addWidget(r.caption, row, 0);
    receive->addWidget(r.picture, row, 1, Qt::AlignRight);
    ++row;
  }
  layout->addLayout(receive);
  return box;
}

void SystemWindow::Activate() {
  ShowSystemCommon(session_);
  ShowSystemEq(session_);
  RequestSystemData();
}

void SystemWindow::RequestSystemData() {
  // Starts in OneUnit mode at the System common block. Without a chain this does nothing.
  if (chain_) chain_->Start(ChainMode::OneUnit, BlockRef{Area::System, 0, kBlockCommon, 0});
}


}  // namespace brenmar
