#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/engine/link_observer.h"
#include "core/link/midi_port.h"
#include "core/engine/link_engine.h"
#include "core/editing/session.h"
#include "midi/qt_scheduler.h"
#include "ui/widgets/message_box.h"

namespace brenmar::test {

// Where a slider draws its handle, for a press or drag on it as a user makes one.
inline QPoint HandleCentre(QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  // As QSlider draws itself: a vertical slider's minimum is at the bottom.
  option.upsideDown = slider->orientation() == Qt::Vertical ? !slider->invertedAppearance() : slider->invertedAppearance();
  option.subControls = QStyle::SC_SliderHandle;
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}


// The data path of one session on the Qt event loop, as the program wires it.
struct LinkStack {
  explicit LinkStack(Session& session) : engine(session, scheduler, hub) {}
  QtScheduler scheduler;
  LinkHub hub;
  LinkEngine engine;
};

// Everything the program sent, on whichever output.
struct Wire {
  std::vector<Bytes> sysEx;
  std::vector<Bytes> shortMessages;
};

class FakeOutput : public MidiOutput {
 public:
  FakeOutput(std::string name, Wire& wire, int& openCount, std::function<void()> onClose)
      : name_(std::move(name)), wire_(wire), openCount_(openCount), onClose_(std::move(onClose)) {
    ++openCount_;
  }
  ~FakeOutput() override { Close(); }
  std::string Name() const override { return name_; }
  bool IsOpen() const override { return open_; }
  void Close() override {
    if (open_) {
      --openCount_;
      if (onClose_) onClose_();
    }
    open_ = false;
  }

 protected:
  void DoSendShort(ByteView m) override { wire_.shortMessages.emplace_back(m.begin(), m.end()); }
  void DoSendSysEx(ByteView f) override { wire_.sysEx.emplace_back(f.begin(), f.end()); }

 private:
  std::string name_;
  Wire& wire_;
  int& openCount_;
  std::function<void()> onClose_;
  bool open_ = true;
};

class FakeInput : public MidiInput {
 public:
  FakeInput(std::string name, std::function<void(FakeInput*)> gone) : name_(std::move(name)), gone_(std::move(gone)) {}
  ~FakeInput() override { Close(); }
  std::string Name() const override { return name_; }
  bool IsOpen() const override { return open_; }
  void Close() override {
    if (open_ && gone_) gone_(this);
    open_ = false;
  }

 private:
  std::string name_;
  std::function<void(FakeInput*)> gone_;
  bool open_ = true;
};

// Port lists the test chooses, opens that can be made to fail, and inputs the test can feed.
class FakeProvider : public MidiPortProvider {
 public:
  std::vector<std::string> inputs{"In A", "In B"};
  std::vector<std::string> outputs{"Out A", "Out B"};
  std::set<std::size_t> failingInputs;
  std::set<std::size_t> failingOutputs;
  Wire wire;
  int openOutputs = 0;
  std::vector<std::size_t> outputsOpened;  // every index opened, in order
  std::map<FakeInput*, std::size_t> openInputs;
  std::function<void()> onOutputClose;  // runs as an output closes

  std::vector<std::string> InputNames() override { return inputs; }
  std::vector<std::string> OutputNames() override { return outputs; }

  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override {
    if (index >= inputs.size() || failingInputs.count(index)) {
      if (error) *error = "cannot open";
      return nullptr;
    }
    auto input = std::make_unique<FakeInput>(inputs[index], [this](FakeInput* in) { openInputs.erase(in); });
    openInputs[input.get()] = index;
    return input;
  }

  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override {
    if (index >= outputs.size() || failingOutputs.count(index)) {
      if (error) *error = "cannot open";
      return nullptr;
    }
    outputsOpened.push_back(index);
    return std::make_unique<FakeOutput>(outputs[index], wire, openOutputs, [this] {
      if (onOutputClose) onOutputClose();
    });
  }

  // The open inputs of a list entry (the instrument's and the keyboard's may both be there).
  std::vector<FakeInput*> InputsAt(std::size_t index) const {
    std::vector<FakeInput*> found;
    for (const auto& [input, at] : openInputs) {
      if (at == index) found.push_back(input);
    }
    return found;
  }
};

// Closes every message box that comes up, modal or not, and keeps its text.
class MessageCatcher : public QObject {
 public:
  MessageCatcher() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start();
  }
  QStringList texts;

  void Check() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<MessageBox*>(w);
      if (box && box->isVisible()) {
        texts << box->Text();
        box->accept();
      }
    }
  }

 private:
  QTimer timer_;
};

// Every modal dialog that opens is closed and its class noted.
class ModalWatch {
 public:
  ModalWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // The send queue's progress window comes and goes by itself while a fetch runs.
      if (modal && modal->objectName() != "RPQ") {
        seen << modal->metaObject()->className();
        modal->close();
      }
    });
    timer_.start(5);
  }
  QStringList seen;

 private:
  QTimer timer_;
};

// Runs `handler` on the next modal dialog that opens (from inside its event loop).
inline void OnNextModal(std::function<void(QWidget*)> handler) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, handler] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    handler(modal);
  });
  timer->start();
}

inline void SendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    bool autoRepeat = false, const QString& text = QString()) {
  QKeyEvent event(type, key, modifiers, text, autoRepeat);
  QApplication::sendEvent(target, &event);
}

inline Bytes Msg(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

inline void WriteBytes(const QString& path, std::size_t length, Byte start) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QByteArray data(static_cast<int>(length), 0);
  for (std::size_t i = 0; i < length; ++i) data[static_cast<int>(i)] = static_cast<char>((start + i) & 0x7F);
  file.write(data);
}

}  // namespace brenmar::test
