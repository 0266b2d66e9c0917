#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/common/scheduler.h"
#include "core/engine/link_observer.h"
#include "core/link/midi_port.h"
#include "core/engine/link_engine.h"
#include "core/editing/session.h"
#include "instrument/virtual_instrument.h"

namespace brenmar::testing {

// The session's MIDI OUT cable: every frame goes straight into the instrument, unless the
// test's filter drops it on the way.
class CableToInstrument : public MidiOutput {
 public:
  using Filter = std::function<bool(const Bytes&)>;
  CableToInstrument(VirtualInstrument& instrument, const Filter& filter) : instrument_(instrument), filter_(filter) {}
  std::string Name() const override { return "cable to instrument"; }
  bool IsOpen() const override { return true; }
  void Close() override {}

 protected:
  void DoSendShort(ByteView message) override { instrument_.Receive(message); }
  void DoSendSysEx(ByteView frame) override {
    const Bytes copy(frame.begin(), frame.end());
    if (filter_ && !filter_(copy)) return;
    instrument_.Receive(frame);
  }

 private:
  VirtualInstrument& instrument_;
  const Filter& filter_;
};

// The session's MIDI IN: whatever the instrument sends is delivered here.
class CableFromInstrument : public MidiInput {
 public:
  std::string Name() const override { return "cable from instrument"; }
  bool IsOpen() const override { return true; }
  void Close() override {}
};

// Keeps what the core reported, for assertions.
class RecordingObserver : public LinkObserver {
 public:
  void OnStatus(StatusPanel panel, const std::string& text) override {
    statuses.push_back({panel, text});
  }
  void OnCaption(const std::string& text) override { captions.push_back(text); }
  void OnParamApplied(const ParamLocation& location, ByteView data) override {
    applied.push_back({location, Bytes(data.begin(), data.end())});
  }
  void OnBlockStored(const BlockRef& ref, ByteView) override { stored.push_back(ref); }
  void OnBankName(Area area, int slot, const std::string& name, int category) override {
    names.push_back({area, slot, name, category});
  }
  void OnCopyBlock(const BlockRef& ref, ByteView data) override { copies.push_back({ref, Bytes(data.begin(), data.end())}); }
  void OnCopyUnit(Area area, int slot, ByteView data) override {
    copies.push_back({BlockRef{area, slot, -1, 0}, Bytes(data.begin(), data.end())});
  }
  void OnEffectData(int code, ByteView data) override { effects.push_back({code, Bytes(data.begin(), data.end())}); }
  void OnSendQueueDone() override { ++sendQueueDone; }
  void OnFrameRejected(const std::string& text, std::size_t count) override {
    rejected.push_back(text);
    rejectedCount = count;
  }

  std::string LastStatus(StatusPanel panel) const {
    for (auto it = statuses.rbegin(); it != statuses.rend(); ++it) {
      if (it->first == panel) return it->second;
    }
    return "<none>";
  }

  struct Applied {
    ParamLocation location;
    Bytes data;
  };
  struct Name {
    Area area;
    int slot;
    std::string name;
    int category;
  };
  struct Copy {
    BlockRef ref;
    Bytes data;
  };
  std::vector<std::pair<StatusPanel, std::string>> statuses;
  std::vector<std::string> captions;
  std::vector<Applied> applied;
  std::vector<BlockRef> stored;
  std::vector<Name> names;
  std::vector<Copy> copies;
  std::vector<std::pair<int, Bytes>> effects;
  std::vector<std::string> rejected;
  std::size_t rejectedCount = 0;
  int sendQueueDone = 0;
};

// A session and the virtual instrument, connected both ways in process, on a manual clock.
struct InstrumentRig {
  ManualScheduler scheduler;
  VirtualInstrument instrument{scheduler, VirtualInstrument::Options{}};
  Session session;
  RecordingObserver observer;
  // What the engine reports goes to every observer here: the recording one, and whatever a test
  // adds (the send queue).
  LinkHub hub;
  LinkEngine engine{session, scheduler, hub};
  // Lets a test drop frames on their way to the instrument; return false to drop.
  CableToInstrument::Filter outgoing;
  CableToInstrument toInstrument{instrument, outgoing};
  CableFromInstrument fromInstrument;
  // Lets a test spoil or drop frames on their way back; return false to drop.
  std::function<bool(Bytes&)> tamper;
  std::vector<std::string> spy;

  InstrumentRig() {
    hub.Add(&observer);
    session.link.SetOutput(&toInstrument);
    session.link.SetSpyHandler([this](const std::string& text) { spy.push_back(text); });
    instrument.SetOutput([this](const Bytes& frame) {
      Bytes copy = frame;
      if (tamper && !tamper(copy)) return;
      fromInstrument.Deliver(MidiMessage{std::move(copy)});
    });
    fromInstrument.SetMessageHandler([this] { engine.dispatcher.OnInputReady(fromInstrument); });
  }

  void Run() { scheduler.RunUntilIdle(); }
};

}  // namespace brenmar::testing
