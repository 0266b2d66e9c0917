/*
 * Shows the lower and upper key and the MIDI receive switch of one page of performance parts, one
 * grid row per part, with a shared ZoneKeyboard under the zone column and a status line below. The
 * constructor builds the page buttons, the scrolled table and the status line, then watches the
 * receive switch, lower key and upper key of every part through the session hub. Updates for parts
 * on another page are dropped; updates for shown parts set the labels and the row directly. Row
 * and switch edits go to SetParam as the user's changes. ShowPage writes the shared page int and
 * rereads every row from the image.
 */
#include "ui/editors/performance/key_zone_window.h"

#include <algorithm>

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/change_ops.h"
#include "core/editing/session.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// The key of parameter `index` of performance part `part`; with kAnyInstance it is the key used to
// watch every part at once.
ParamKey PartKey(int part, int index) { return ParamKey{ParamGroup::PerformancePart, part, index}; }

// Formats `key` through the definition of the lower or upper key parameter, so rows read from the
// image show the same note text as that parameter.
QString NoteText(int part, int index, int key) {
  return QString::fromStdString(DisplayText(DefOf(PartKey(part, index)), key));
}

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

KeyZoneWindow::KeyZoneWindow(Session& session, std::shared_ptr<int> page, QWidget* parent)
    : EditorBody(parent), session_(session), page_(page ? std::move(page) : std::make_shared<int>(0)) {
  setObjectName("KeyZoneBody");
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  auto* bar = new QHBoxLayout;
  const char* const pageTexts[kZonePages] = {"1 -16", "17 - 32"};
  for (int i = 0; i < kZonePages; ++i) {
    auto* button = new QPushButton(pageTexts[i], this);
    button->setObjectName(QString("ZonePage%1").arg(i));
    button->setToolTip(QString("Parts %1 to %2").arg(i * kZonePageParts + 1).arg((i + 1) * kZonePageParts));
    button->setCheckable(true);
    // Auto-exclusive keeps one button checked on clicks; ShowPage still sets the checks itself,
    // because calls from the constructor and Activate come without a click.
    button->setAutoExclusive(true);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, i] { ShowPage(i); });
    pageButtons_[static_cast<std::size_t>(i)] = button;
    bar->addWidget(button);
  }
  bar->addStretch(1);
  layout->addLayout(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // BuildZones fills rows_, switches_ and the label arrays, which ShowPage at the end of the
  // constructor reads.
  scroll->setWidget(BuildZones());
  layout->addWidget(scroll, 1);

  status_ = new QLabel(this);
  status_->setObjectName("ZoneStatus");
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);
  status_->setMinimumHeight(status_->fontMetrics().height() + 6);
  layout->addWidget(status_);

  auto& hub = session_.hub;
  // One watch per parameter, on any part; the handles stay in watches_ for the window's lifetime.
  for (const int index : {kPartReceiveSwitchIndex, kPartKeyLowerIndex, kPartKeyUpperIndex}) {
    watches_.emplace_back(hub, hub.Watch(PartKey(kAnyInstance, index), [this, index](const ParamUpdate& update) {
      OnPartChanged(index, update);
    }));
  }
  // Last, once rows and watches exist: fills every row of the remembered page from the image.
  ShowPage(*page_);
}

QWidget* KeyZoneWindow::BuildZones() {
  auto* zones = new QWidget;
  zones->setObjectName("ZoneTable");
  auto* grid = new QGridLayout(zones);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(0);
  grid->addWidget(Heading("Part", zones), 0, 0);
  grid->addWidget(Heading("Receive", zones), 0, 1);
  grid->addWidget(Heading("Lower", zones), 0, 2);
  grid->addWidget(Heading("Keyboard Zone", zones), 0, 3);
  grid->addWidget(Heading("Upper", zones), 0, 4);

  // Room for the widest note text plus a margin, so the lower and upper columns keep their width
  // as the notes change.
  const int noteWidth = fontMetrics().horizontalAdvance("C#-1") + 12;
  for (int r = 0; r < kZonePageParts; ++r) {
    const auto i = static_cast<std::size_t>(r);
    const int line = r + 1;
    auto* part = new QLabel(zones);
    part->setObjectName(QString("ZonePart%1").arg(r));
    part->setAlignment(Qt::AlignCenter);
    partLabels_[i] = part;
    grid->addWidget(part, line, 0);

    auto* receive = new SwitchPicture(SwitchPicture::Style::Lamp, zones);
    receive->setObjectName(QString("ZoneSwitch%1").arg(r));
    // The filter shows the switch's name in the status line while the pointer is over it.
    receive->installEventFilter(this);
    connect(receive, &SwitchPicture::Clicked, this, [this, r](int flipped) { FlipReceive(r, flipped); });
    switches_[i] = receive;
    grid->addWidget(receive, line, 1, Qt::AlignCenter);

    auto* lower = new QLabel(zones);
    lower->setObjectName(QString("ZoneLower%1").arg(r));
    lower->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lower->setMinimumWidth(noteWidth);
    lowerLabels_[i] = lower;
    grid->addWidget(lower, line, 2);

    auto* row = new ZoneRow(guideKey_, "Part",
                            "Up/Down another part, Enter the other limit, Left/Right one key, PageUp/PageDown one "
                            "octave, Home/End as far as it goes.",
                            zones);
    row->setObjectName(QString("ZoneRow%1").arg(r));
    row->apply = [this, r](const ZoneEdit& edit) { return Apply(r, edit); };
    row->onStatus = [this](const QString& text) { ShowStatus(text); };
    row->onGuide = [this](int key) { SetGuide(key); };
    // Clamped to the page: Up on row 0 (delta -1) keeps focus on row 0, and focus never moves to
    // another page.
    row->onStepRow = [this, r](int delta) {
      rows_[static_cast<std::size_t>(std::clamp(r + delta, 0, kZonePageParts - 1))]->setFocus(Qt::OtherFocusReason);
    };
    GroupDragEdits(row, session_);
    rows_[i] = row;
    grid->addWidget(row, line, 3);

    auto* upper = new QLabel(zones);
    upper->setObjectName(QString("ZoneUpper%1").arg(r));
    upper->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    upper->setMinimumWidth(noteWidth);
    upperLabels_[i] = upper;
    grid->addWidget(upper, line, 4);
  }
  keyboard_ = new ZoneKeyboard(guideKey_, zones);
  keyboard_->onHover = [this] { ShowStatus({}); };
  // The keyboard sits under the zone column, after the last part row; the stretch row below it
  // keeps the table at the top.
  grid->addWidget(keyboard_, kZonePageParts + 1, 3);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(kZonePageParts + 2, 1);
  return zones;
}

// For example, if page 1 starts at part 16, part 20 maps to row 4; a part on the other page gives
// -1.
int KeyZoneWindow::RowOfPart(int part) const {
  return PageOfPart(part) == *page_ ? part - PagePart(*page_, 0) : -1;
}

void KeyZoneWindow::Activate() { ShowPage(*page_); }

void KeyZoneWindow::ShowPage(int page) {
  *page_ = std::clamp(page, 0, kZonePages - 1);
  for (int i = 0; i < kZonePages; ++i) {
    // The pressed look alone is faint in some styles and colour schemes.
    QAbstractButton* button = pageButtons_[static_cast<std::size_t>(i)];
    button->setChecked(i == *page_);
    QFont font = button->font();
    font.setBold(i == *page_);
    button->setFont(font);
  }
  // The guide key is cleared only when no row is dragging, so a drag in progress keeps its guide.
  if (std::none_of(rows_.begin(), rows_.end(), [](const ZoneRow* row) { return row->Dragging(); })) SetGuide(-1);
  for (int r = 0; r < kZonePageParts; ++r) ShowRowFromImage(r);
}

// Reads the part's zone and receive switch from the session's image and sets every widget of the
// row from them, including the row's part number.
void KeyZoneWindow::ShowRowFromImage(int row) {
  const auto i = static_cast<std::size_t>(row);
  const int part = PagePart(*page_, row);
  const PartZone zone = ZoneOfPart(session_, part);
  partLabels_[i]->setText(QString::number(part + 1));
  rows_[i]->SetPart(part);
  rows_[i]->SetZone(zone);
  lowerLabels_[i]->setText(NoteText(part, kPartKeyLowerIndex, zone.lower));
  upperLabels_[i]->setText(NoteText(part, kPartKeyUpperIndex, zone.upper));
  const ParamDef& receive = DefOf(PartKey(part, kPartReceiveSwitchIndex));
  switches_[i]->SetValue(ReceiveSwitchOfPart(session_, part));
  switches_[i]->setToolTip(QString("Part %1 %2").arg(part + 1).arg(QString::fromStdString(RangeText(receive))));
  switches_[i]->setAccessibleName(QString("Part %1 Midi Receive Switch").arg(part + 1));
}

void KeyZoneWindow::OnPartChanged(int index, const ParamUpdate& update) {
  // Parts not on the shown page have no row here and are ignored.
  const int row = RowOfPart(update.instance);
  if (row < 0) return;
  const auto i = static_cast<std::size_t>(row);
  const QString text = QString::fromStdString(update.text);
  // Starts from the row's current zone and replaces only the end that changed, so the other end
  // stays as the row has it.
  PartZone zone = rows_[i]->Zone();
  switch (index) {
    // The receive switch returns early and leaves the zone alone.
    case kPartReceiveSwitchIndex: switches_[i]->SetValue(update.value); return;
    case kPartKeyLowerIndex:
      lowerLabels_[i]->setText(text);
      zone.lower = update.value;
      break;
    case kPartKeyUpperIndex:
      upperLabels_[i]->setText(text);
      zone.upper = update.value;
      break;
    default: return;
  }
  rows_[i]->SetZone(zone);
}

// Uses the part and index carried by the edit, and passes the row as the source of the change; the
// result goes back to the row.
bool KeyZoneWindow::Apply(int row, const ZoneEdit& edit) {
  return SetParam(session_, PartKey(edit.part, edit.index), edit.key, ChangeOrigin::User,
                  rows_[static_cast<std::size_t>(row)]);
}

// The part comes from the current page; the value the switch passed is written as is.
void KeyZoneWindow::FlipReceive(int row, int flipped) {
  const int part = PagePart(*page_, row);
  SetParam(session_, PartKey(part, kPartReceiveSwitchIndex), flipped, ChangeOrigin::User,
           switches_[static_cast<std::size_t>(row)]);
}

void KeyZoneWindow::SetGuide(int key) {
  // Skips repainting when the key is unchanged; -1 means no guide key.
  if (key == guideKey_) return;
  guideKey_ = key;
  for (ZoneRow* row : rows_) row->update();
  keyboard_->update();
}

void KeyZoneWindow::ShowStatus(const QString& text) { status_->setText(text); }

// Enter on a receive switch shows its part's name in the status line and Leave clears it; the
// event always goes on to the base class, so nothing is consumed here.
bool KeyZoneWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    for (int r = 0; r < kZonePageParts; ++r) {
      if (watched != switches_[static_cast<std::size_t>(r)]) continue;
      ShowStatus(event->type() == QEvent::Enter ? QString("Part %1 Midi Receive Switch").arg(PagePart(*page_, r) + 1)
                                                : QString());
    }
  }
  return EditorBody::eventFilter(watched, event);
}

}  // namespace brenmar
