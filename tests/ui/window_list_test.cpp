// Every registered window in the whole program: what each shows can be told apart, and every
// slider says what it sets.
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/param_widgets.h"
#include "ui/widgets/status_panels.h"
#include "program_rig.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

struct Fixture : ProgramRig {

  // Every window the program registers, opened; with the name each was opened by.
  std::vector<std::pair<QString, QWidget*>> OpenAll() {
    std::vector<std::pair<QString, QWidget*>> out;
    for (const ChildWindowDef& def : StandardChildWindows()) {
      QMdiSubWindow* window = Main().Windows().Show(def.name);
      if (window && window->widget()) out.emplace_back(def.name, window->widget());
    }
    return out;
  }
};

// The part of a window a caption is read in: its group box, or the window itself.
QString PlaceOf(QWidget* widget, QWidget* window) {
  for (QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title() + QString::number(reinterpret_cast<quintptr>(box));
  }
  return {};
}

}  // namespace

class WindowListTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // No window shows one label for two parameters in the same place, and no list offers one
  // entry twice: "Velocity Sens" of the cutoff and of the envelope must differ.
  void labelsTellTheirParametersApart() {
    Fixture f;
    QStringList repeated;
    for (const auto& [name, window] : f.OpenAll()) {
      std::map<std::pair<QString, QString>, QString> seen;  // (place, label) -> caption's name
      for (ParamCaption* caption : window->findChildren<ParamCaption*>()) {
        if (!caption->isVisibleTo(window) || caption->text().trimmed().isEmpty()) continue;
        const auto key = std::make_pair(PlaceOf(caption, window), caption->text().trimmed());
        const auto [it, added] = seen.emplace(key, caption->objectName());
        if (!added && it->second != caption->objectName()) {
          repeated << name + ": \"" + key.second + "\" for " + it->second + " and " + caption->objectName();
        }
      }
      for (QListWidget* list : window->findChildren<QListWidget*>()) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i) {
          const QString entry = list->item(i)->text().trimmed();
          if (!entry.isEmpty() && entries.contains(entry)) repeated << name + ": \"" + entry + "\" twice in the list";
          entries << entry;
        }
      }
    }
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join("\n")));
  }

  // Every slider shown, in every window and in the main window, has a tooltip; those that
  // appear for a chosen cell say what the cell holds.
  void everySliderHasItsTooltip() {
    Fixture f;
    std::vector<std::pair<QString, QWidget*>> windows = f.OpenAll();
    auto* scaleTune = f.Main().findChild<QTableWidget*>("PTGrid");
    QVERIFY(scaleTune);
    scaleTune->setCurrentCell(2, 3);  // part 3, C#
    windows.emplace_back("main window", &f.Main());
    QStringList silent;
    for (const auto& [name, window] : windows) {
      for (QSlider* slider : window->findChildren<QSlider*>()) {
        if (slider->isVisibleTo(window) && slider->toolTip().isEmpty()) silent << name + ": " + slider->objectName();
      }
    }
    auto* tune = f.Main().findChild<QSlider*>("SlidS");
    QVERIFY(tune && tune->isVisibleTo(tune->window()));
    QCOMPARE(tune->toolTip(), QString::fromStdString(RangeText(DefOf(ParamKey{ParamGroup::ScaleTune, 2, 1}))));
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join("\n")));
  }
};

QTEST_MAIN(WindowListTest)
#include "window_list_test.moc"
