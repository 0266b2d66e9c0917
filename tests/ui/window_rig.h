#pragma once

// Editor windows in an MDI area, as the program opens them, talking to the virtual instrument
// in process: what every window test needs to open a window, find its controls and see what
// went on the wire.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <vector>

#include "core/editing/param_catalogue.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "e2e/instrument_rig.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

struct WindowRig {
  testing::InstrumentRig rig;
  QMdiArea area;
  ChildWindows windows{&area};

  // Opens (loads, shows, activates) a window and lets the instrument answer what it asked for.
  template <typename T = QWidget>
  T* Open(const QString& name) {
    QMdiSubWindow* window = windows.Show(name);
    rig.Run();
    return window ? qobject_cast<T*>(window->widget()) : nullptr;
  }

  template <typename T>
  T* Find(const QString& name) {
    for (const QString& window : windows.LoadedNames()) {
      if (T* found = windows.Find(window)->findChild<T*>(name)) return found;
    }
    return nullptr;
  }

  QString Text(const QString& labelName) {
    auto* label = Find<QLabel>(labelName);
    return label ? label->text() : QString("<no label %1>").arg(labelName);
  }

  std::size_t Mark() const { return rig.session.link.SentLog().Size(); }
  std::vector<Bytes> SentSince(std::size_t mark) const {
    const auto& frames = rig.session.link.SentLog().Frames();
    return {frames.begin() + static_cast<std::ptrdiff_t>(mark), frames.end()};
  }
  // The frames of one command (DT1, RQ1) sent since `mark`.
  std::vector<Bytes> Commands(std::size_t mark, Byte command) const {
    std::vector<Bytes> out;
    for (const Bytes& frame : SentSince(mark)) {
      if (frame.size() > 5 && frame[5] == command) out.push_back(frame);
    }
    return out;
  }
  std::vector<Bytes> Dt1sSince(std::size_t mark) const { return Commands(mark, kCommandDT1); }
  Bytes Dt1(const Address& address, const Bytes& data) const { return *BuildDT1(kDefaultDeviceId, address, data); }
  // The DT1 of a catalogue parameter of a block.
  Bytes Dt1(const BlockRef& ref, const ParamDef& def, int value) const {
    return Dt1(ParamAddress(ref, def.index), EncodeValue(def.encoding, value));
  }

  // A click on the title of the group box of window `window` captioned `title`.
  void ClickTitle(const QString& window, const QString& title) {
    QGroupBox* box = nullptr;
    for (QGroupBox* candidate : windows.Find(window)->findChildren<QGroupBox*>()) {
      if (candidate->title() == title) box = candidate;
    }
    QVERIFY2(box, qPrintable(title));
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, label.center());
    rig.Run();
  }

  void Click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    rig.Run();
  }
  // Edits a catalogue parameter through the window's own control (object names `prefix` + s/h/i/v
  // + index) as the user does. False when the window has no control for it, or the switch
  // already shows the value.
  bool UserEdit(const QString& prefix, const ParamDef& def, int value) {
    const QString index = QString::number(def.index);
    if (auto* slider = Find<ParamSlider>(prefix + "s" + index)) {
      slider->setValue(value);
    } else if (auto* vertical = Find<ParamSlider>(prefix + "h" + index)) {
      vertical->setValue(value);
    } else if (auto* picture = Find<ParamSwitch>(prefix + "i" + index)) {
      if (picture->Value() == value) return false;
      QTest::mouseClick(picture, Qt::LeftButton);
    } else if (auto* label = Find<ParamValueLabel>(prefix + "v" + index); label && label->Menu()) {
      for (QAction* action : label->Menu()->actions()) {
        if (action->data().toInt() == value) action->trigger();
      }
    } else {
      return false;
    }
    rig.Run();
    return true;
  }

  // What both the instrument and the editor's image hold, as after an earlier transfer.
  void Hold(const BlockRef& ref, const ParamDef& def, int value) {
    const Bytes bytes = EncodeValue(def.encoding, value);
    PutBlockBytes(rig.session.images, ref, def.index, bytes);
    rig.instrument.Write(ParamAddress(ref, def.index), bytes);
  }
  Bytes Image(const BlockRef& ref, const ParamDef& def) const {
    return GetBlockBytes(rig.session.images, ref, def.index, static_cast<std::size_t>(def.width));
  }
  Bytes Instrument(const BlockRef& ref, const ParamDef& def) {
    return rig.instrument.Read(ParamAddress(ref, def.index), static_cast<std::size_t>(def.width));
  }
};

}  // namespace brenmar
