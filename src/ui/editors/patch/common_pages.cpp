/*
 * Builds two patch-common editing pages. CommonOutputWindow lays out six groups in two columns,
 * and each group holds the catalogue's common parameters of one or two named sections.
 * MatrixWindow builds four matrix-control groups in a two-by-two grid. Each holds a source list
 * and four destination lists, each with a sensitivity row. Both bodies scroll inside their frame,
 * and both retitle themselves on Activate for the edited patch, then fill and request the common
 * block.
 */
#include "ui/editors/patch/common_pages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "core/editing/session.h"
#include "ui/editors/patch/patch_common_support.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// A matrix control spans kMatrixStride indices from its base: the source at base, then destination
// j at base+1+2j and its sensitivity at base+2+2j. Control 2 (c = 1), for example, has base 52,
// destinations 53, 55, 57 and 59, and sensitivities 54, 56, 58 and 60.
constexpr int kMatrixCount = 4;
constexpr int kMatrixFirst = 43;
constexpr int kMatrixStride = 9;
constexpr int kMatrixPairs = 4;

// The body scrolls when the frame is smaller than its content.
QWidget* Scrolled(QWidget* owner, QWidget* content) {
  // With widget resizing on, the content grows with the frame and scrolls only when the frame is
  // smaller than the content.
  auto* scroll = new QScrollArea(owner);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  // The layout is set on owner, so the scroll area fills the whole body.
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  return scroll;
}

// One group of common rows, the parameters of the sections named, the first of which gives the
// caption: caption, then the slider and value, the menu label or the switch.
QGroupBox* CommonGroup(QWidget* parent, Session& session, std::initializer_list<std::string_view> sections) {
  // The first section names the group, so the list must not be empty, because begin() is
  // dereferenced.
  auto* group = new QGroupBox(QString::fromStdString(SectionTitle(*sections.begin())), parent);
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  int row = 0;
  // Rows follow catalogue order, not the order in which the sections are listed.
  for (const ParamDef& def : Catalogue(ParamGroup::PatchCommon)) {
    if (std::find(sections.begin(), sections.end(), def.section) == sections.end()) continue;
    const ParamRow r = BuildParamRow(group, session, PatchCommonKey(def.index), "ComOut");
    grid->addWidget(r.caption, row, 0);
    // A row takes one of three shapes: a slider with its value in columns 1 and 2, a picture alone
    // centred in column 2, or a value label spanning both columns.
    if (r.slider) {
      r.slider->setOrientation(Qt::Horizontal);
      r.slider->setMinimumWidth(120);
      grid->addWidget(r.slider, row, 1);
      grid->addWidget(r.value, row, 2);
    } else if (r.picture) {
      grid->addWidget(r.picture, row, 2, Qt::AlignCenter);
    } else if (r.value) {
      grid->addWidget(r.value, row, 1, 1, 2);
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);
  // The stretch row after the last row keeps the rows at the top when the group is taller than
  // they are.
  grid->setRowStretch(row, 1);
  return group;
}

}  // namespace

CommonOutputWindow::CommonOutputWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("ComOutBody");
  SetCaption(kCaption);
  auto* content = new QWidget;
  auto* columns = new QHBoxLayout(content);
  columns->setContentsMargins(6, 6, 6, 6);
  auto* left = new QVBoxLayout;
  // "common" and "output" share one group, titled by "common".
  left->addWidget(CommonGroup(content, session, {"common", "output"}));
  left->addWidget(CommonGroup(content, session, {"tune"}));
  left->addWidget(CommonGroup(content, session, {"bend-range"}));
  auto* right = new QVBoxLayout;
  right->addWidget(CommonGroup(content, session, {"portamento"}));
  right->addWidget(CommonGroup(content, session, {"clock"}));
  right->addWidget(CommonGroup(content, session, {"offsets"}));
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  Scrolled(this, content);
}

void CommonOutputWindow::Activate() {
  SetCaption(PatchPageCaption(session_, kCaption));
  FillAndRequest(session_, chain_, ParamGroup::PatchCommon, kBlockCommon);
}

// ---------------------------------------------------------------------------------------------

MatrixWindow::MatrixWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("MatrixBody");
  SetCaption(kCaption);
  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(6, 6, 6, 6);
  for (int c = 0; c < kMatrixCount; ++c) {
    // For c = 0..3 the base is 43, 52, 61 and 70.
    const int base = kMatrixFirst + kMatrixStride * c;
    const ParamDef& source = DefOf(PatchCommonKey(base));
    auto* group = new QGroupBox(QString::fromStdString(SectionTitle(source.section)), content);
    group->setObjectName(QString("Matrix%1").arg(c + 1));
    auto* rows = new QGridLayout(group);
    rows->setVerticalSpacing(2);
    rows->addWidget(new ParamCaption(LabelTail(source, 2), group), 0, 0);
    auto* list = new ParamList(session, PatchCommonKey(base), ChangeOperation(session, PatchCommonKey(base)), group);
    list->setObjectName(QString("Matrixv%1").arg(base));
    rows->addWidget(list, 0, 1, 1, 3);
    for (int j = 0; j < kMatrixPairs; ++j) {
      const int destination = base + 1 + 2 * j;
      const ParamKey destinationKey = PatchCommonKey(destination);
      auto* caption = new ParamCaption(LabelTail(DefOf(destinationKey), 2), group);
      auto* target = new ParamList(session, destinationKey, ChangeOperation(session, destinationKey), group);
      target->setObjectName(QString("Matrixv%1").arg(destination));
      const ParamRow sens = BuildParamRow(group, session, PatchCommonKey(destination + 1), "Matrix");
      // The catalogue must give every sensitivity a slider, because sens.slider is used without a
      // check on the next line.
      sens.caption->setText(LabelTail(*sens.def, 2));
      sens.slider->setMinimumWidth(110);
      // The source takes grid row 0, destination j takes row 1+2j and its sensitivity row 2+2j, so
      // each group uses rows 0 to 8.
      rows->addWidget(caption, 1 + 2 * j, 0);
      rows->addWidget(target, 1 + 2 * j, 1, 1, 3);
      rows->addWidget(sens.caption, 2 + 2 * j, 0);
      rows->addWidget(sens.slider, 2 + 2 * j, 1, 1, 2);
      rows->addWidget(sens.value, 2 + 2 * j, 3);
    }
    rows->setColumnStretch(1, 1);
    // Controls 1 and 2 fill grid row 0 and controls 3 and 4 fill row 1; the stretch on row 2 keeps
    // them at the top.
    grid->addWidget(group, c / 2, c % 2);
  }
  grid->setRowStretch(2, 1);
  Scrolled(this, content);
}

void MatrixWindow::Activate() {
  SetCaption(PatchPageCaption(session_, kCaption));
  FillAndRequest(session_, chain_, ParamGroup::PatchCommon, kBlockCommon);
}

}  // namespace brenmar
