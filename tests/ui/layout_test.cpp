// Every window of the program at the main window's opening size, looked over the way a person
// reads it: no text cut off, no control pushed out of its window, no window larger than the
// room the main window gives it. Run at 100 % and, by the test's second entry, at 200 %.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <set>
#include <tuple>
#include <vector>

#include "instrument/virtual_instrument.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/shell/palette.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/param_widgets.h"
#include "program_rig.h"
#include "ui_test_support.h"

namespace brenmar {

namespace {

// The view a window belongs to, so that it opens with the contents it has there.
int ViewOf(const QString& name) {
  if (name.startsWith("D_") || name.startsWith("Bn_PERF")) return 1;
  if (name.startsWith("R_") || name.startsWith("RR_") || name == "Bn_RHYTHM" || name == "N_Rhythm") return 3;
  if (name.startsWith("E_") || name.startsWith("F_") || name.startsWith("G_") || name.startsWith("W_") ||
      name == "Bn_PATCH" || name == "N_Patch") {
    return 2;
  }
  return 0;
}

QString Describe(const QWidget* widget, const QString& what) {
  QString name = widget->objectName();
  if (name.isEmpty()) name = widget->metaObject()->className();
  return name + ": " + what;
}

QString SizeText(const QSize& size) { return QString("%1x%2").arg(size.width()).arg(size.height()); }

// Whether the widget sits in the part of a scroll area's contents that scrolls: there, what does
// not fit the window is reached by scrolling.
bool InScrolledContents(const QWidget* widget, const QWidget* root) {
  for (const QWidget* w = widget->parentWidget(); w && w != root; w = w->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
  }
  return false;
}

// The size the text of a push or tool button needs: Fusion's size hint asks at least 80 pixels
// for any text, which a button of two letters does not need.
QSize ButtonTextNeed(const QAbstractButton* button) {
  const QFontMetrics metrics(button->font());
  QSize need = metrics.size(Qt::TextShowMnemonic, button->text());
  if (!button->icon().isNull()) need.rwidth() += button->iconSize().width() + 4;
  need.rwidth() += 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2;
  need.rheight() = std::max(need.height(), metrics.height());
  return need;
}

// What is cut in one window: labels and buttons smaller than their text, and controls that lie
// outside the widget holding them.
QStringList CutIn(QWidget* root) {
  QStringList found;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(root)) continue;
    QSize need;
    if (auto* value = qobject_cast<ParamValueLabel*>(widget)) {
      // A value label has room for every text its parameter can show, not only today's.
      const ParamDef& def = value->Def();
      for (int v = def.min; v <= def.max; v += std::max(1, (def.max - def.min) / 256)) {
        const QString text = QString::fromStdString(DisplayText(def, v));
        const int width = value->fontMetrics().horizontalAdvance(text) + 2 * value->frameWidth();
        if (value->contentsRect().width() + 2 * value->frameWidth() < width) {
          found << Describe(widget, QString("value \"%1\" needs %2 pixels, has %3").arg(text).arg(width).arg(value->width()));
          break;
        }
      }
      need = value->minimumSizeHint();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (label->text().trimmed().isEmpty()) continue;
      need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (button->text().trimmed().isEmpty()) continue;
      need = (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) ? button->sizeHint()
                                                                                        : ButtonTextNeed(button);
    } else {
      continue;
    }
    if (widget->width() < need.width() || widget->height() < need.height()) {
      found << Describe(widget, QString("\"%1\" needs %2, has %3")
                                    .arg(qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                                       : qobject_cast<QAbstractButton*>(widget)->text(),
                                         SizeText(need), SizeText(widget->size())));
    }
    if (InScrolledContents(widget, root)) continue;
    const QRect inRoot(widget->mapTo(root, QPoint(0, 0)), widget->size());
    if (!root->rect().contains(inRoot)) {
      found << Describe(widget, QString("lies outside its window (%1,%2 %3 in %4)")
                                    .arg(inRoot.x())
                                    .arg(inRoot.y())
                                    .arg(SizeText(inRoot.size()), SizeText(root->size())));
    }
  }
  return found;
}

// Tab from the window's first control, as many times as it has controls and a few more: what
// the focus missed, and where it went outside the window.
QStringList TabFaults(QMdiSubWindow* frame) {
  QStringList found;
  QWidget* body = frame->widget();
  std::vector<QWidget*> controls;
  for (QWidget* w : body->findChildren<QWidget*>()) {
    if (w->isVisibleTo(body) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
      controls.push_back(w);
    }
  }
  if (controls.empty()) return found;
  controls.front()->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  std::set<QWidget*> reached;
  for (std::size_t i = 0; i < controls.size() + 4; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !frame->isAncestorOf(focus)) {
      found << QString("Tab left the window after %1 steps (to %2)")
                   .arg(i)
                   .arg(focus ? focus->objectName() + " " + focus->metaObject()->className() : QString("nothing"));
      break;
    }
    reached.insert(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  // Of an exclusive group of buttons (the tones, the wave groups) Tab reaches the chosen one and
  // the arrows the others, as everywhere in Qt.
  const auto groupReached = [&](QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || !button->group() || !button->group()->exclusive()) return false;
    for (QAbstractButton* other : button->group()->buttons()) {
      if (reached.count(other)) return true;
    }
    return false;
  };
  for (QWidget* control : controls) {
    if (!reached.count(control) && !groupReached(control)) found << Describe(control, "never reached with Tab");
  }
  return found;
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The windows a view places side by side stay side by side at the opening size: one made
  // narrower to fit the room never covers its neighbour.
  void aViewsWindowsDoNotCoverEachOther() {
    test::ProgramRig rig(test::ProgramRig::Start::Returning);
    QVERIFY(rig.started);
    MainWindow& main = rig.Main();
    main.resize(1180, 820);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(rig.Settled());
    const std::tuple<int, const char*, const char*> views[] = {
        {1, "D_Perform", "D_PartList"}, {2, "F_Patch", "Bn_PATCH"}, {3, "RR_Rhythm", "Bn_RHYTHM"}};
    for (const auto& [view, left, right] : views) {
      main.SelectView(view);
      QTRY_VERIFY(!rig.Engine().chain.Waiting());
      QCoreApplication::processEvents();
      QMdiSubWindow* a = main.Windows().Find(left);
      QMdiSubWindow* b = main.Windows().Find(right);
      QVERIFY2(a && b && a->isVisible() && b->isVisible(), left);
      QVERIFY2(!a->geometry().intersects(b->geometry()),
               qPrintable(QString("%1 %2,%3 %4x%5 and %6 %7,%8 %9x%10")
                              .arg(left).arg(a->x()).arg(a->y()).arg(a->width()).arg(a->height())
                              .arg(right).arg(b->x()).arg(b->y()).arg(b->width()).arg(b->height())));
    }
  }

  void everyWindowFitsTheOpeningMainWindow_data() {
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }

  void everyWindowFitsTheOpeningMainWindow() {
    QFETCH(QString, palette);
    ApplyNamedPalette(palette);
    test::ProgramRig rig(test::ProgramRig::Start::Returning);
    QVERIFY(rig.started);
    Program& program = *rig.program;
    MainWindow& main = rig.Main();
    main.resize(1180, 820);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(!program.Engine().chain.Waiting());

    QStringList faults;
    for (const ChildWindowDef& def : StandardChildWindows()) {
      main.SelectView(ViewOf(def.name));
      QMdiSubWindow* frame = main.Windows().Show(def.name);
      if (!frame) {
        faults << def.name + ": does not open";
        continue;
      }
      QTRY_VERIFY_WITH_TIMEOUT(!program.Engine().chain.Waiting(), 10000);
      // Every window has its editor: a bare QWidget is the grey placeholder of one not built.
      if (frame->widget() && QByteArray(frame->widget()->metaObject()->className()) == "QWidget") {
        faults << def.name + ": still the empty placeholder";
      }
      QCoreApplication::processEvents();
      const QRect room = main.Area()->viewport()->rect();
      if (frame->isVisible() && !room.contains(frame->geometry())) {
        faults << def.name + QString(": the window (%1,%2 %3) is larger than the room %4")
                                 .arg(frame->x())
                                 .arg(frame->y())
                                 .arg(SizeText(frame->size()), SizeText(room.size()));
      }
      if (QWidget* body = frame->widget(); body && body->isVisible()) {
        for (const QString& cut : CutIn(frame)) faults << def.name + " " + cut;
      }
      if (frame->isVisible()) {
        for (const QString& fault : TabFaults(frame)) faults << def.name + " " + fault;
      }
      frame->hide();
    }
    for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 faults, listed above").arg(faults.size())));
  }
};

}  // namespace brenmar

QTEST_MAIN(brenmar::LayoutTest)
#include "layout_test.moc"
