#include "midi/rtmidi_provider.h"

#include <algorithm>
#include <regex>

#include <QMetaObject>
#include <QObject>
#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <iostream>
#include <sstream>

#include "midi/input_relay.h"

namespace brenmar {

struct RtMidiProvider::Entry {
  RtMidi::Api api;
  std::string raw;    // what RtMidi calls it; used to find the port again when opening
  std::string shown;  // what the list shows
};

namespace {

// ALSA only: JACK goes through the program's own client (JackPortProvider), whose ports close
// safely while the server's thread runs and when the server dies.
std::vector<RtMidi::Api> UsableApis() {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  apis.erase(std::remove_if(apis.begin(), apis.end(), [](RtMidi::Api api) { return api != RtMidi::LINUX_ALSA; }),
             apis.end());
  return apis;
}

std::string ApiName(RtMidi::Api api) { return RtMidi::getApiDisplayName(api); }

std::string StripAlsaNumbers(const std::string& name) {
  static const std::regex kNumbers(R"( \d+:\d+$)");
  return std::regex_replace(name, kNumbers, "");
}

// Collects what RtMidi reports while the calling thread asks it something.
struct Collected {
  std::vector<std::string> texts;
  static void Callback(RtMidiError::Type type, const std::string& text, void* user) {
    if (type == RtMidiError::DEBUG_WARNING) return;
    static_cast<Collected*>(user)->texts.push_back(text);
  }
};

// Hands RtMidi's error reports of an open port, from whatever thread raised them, to the
// thread that owns the port.
struct ErrorRelay {
  QObject* context = nullptr;
  std::function<void(std::string)> report;
  static void Callback(RtMidiError::Type type, const std::string& text, void* user) {
    if (type == RtMidiError::DEBUG_WARNING) return;
    auto* relay = static_cast<ErrorRelay*>(user);
    auto report = relay->report;
    QMetaObject::invokeMethod(relay->context, [report, text] { report(text); }, Qt::QueuedConnection);
  }
};

// The MIDI libraries print their own complaints when a system is missing; the provider turns
// them into Problems() instead, so the terminal stays readable.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceLibraries() {
  static const bool done = [] {
    snd_lib_error_set_handler(&QuietAlsa);
    return true;
  }();
  (void)done;
}

// RtMidi writes an error to std::cerr before it throws from a constructor, where no error
// callback can be set yet; the text is kept from the exception instead. Only the
// user-interface thread lists and opens ports, so swapping the stream buffer here is safe.
class CerrMuffle {
 public:
  CerrMuffle() : previous_(std::cerr.rdbuf(sink_.rdbuf())) {}
  ~CerrMuffle() { std::cerr.rdbuf(previous_); }

 private:
  std::ostringstream sink_;
  std::streambuf* previous_;
};

template <typename Port>
std::unique_ptr<Port> MakePort(RtMidi::Api api, const std::string& client, std::string* problem) {
  SilenceLibraries();
  CerrMuffle muffle;
  try {
    return std::make_unique<Port>(api, client);
  } catch (const RtMidiError& e) {
    if (problem) *problem = e.getMessage();
  } catch (const std::exception& e) {
    if (problem) *problem = e.what();
  }
  return nullptr;
}

// Finds the port again by its RtMidi name; numbers move when devices come and go.
std::optional<unsigned> FindRaw(RtMidi& port, const std::string& raw) {
  const unsigned count = port.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    if (port.getPortName(i) == raw) return i;
  const std::string wanted = StripAlsaNumbers(raw);
  for (unsigned i = 0; i < count; ++i)
    if (StripAlsaNumbers(port.getPortName(i)) == wanted) return i;
  return std::nullopt;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& text : texts) {
    if (!all.empty()) all += "; ";
    all += text;
  }
  return all;
}

class RtMidiInputPort : public MidiInput {
 public:
  RtMidiInputPort(std::unique_ptr<RtMidiIn> port, std::string name)
      : input_([this](std::vector<MidiMessage> batch) { DeliverBatch(std::move(batch)); },
               [this](const std::string& text) { ReportError(name_ + ": " + text); }),
        port_(std::move(port)),
        name_(std::move(name)) {
    relay_.context = &context_;
    relay_.report = [this](std::string text) { ReportError(name_ + ": " + text); };
    port_->setErrorCallback(&ErrorRelay::Callback, &relay_);
    // SysEx must come through; clock and active sensing are of no use to an editor and
    // would only flood the event loop.
    port_->ignoreTypes(false, true, true);
    port_->setCallback(&RtMidiInputPort::OnMessage, this);
  }
  ~RtMidiInputPort() override { Close(); }

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return port_ != nullptr; }
  void Close() override {
    if (!port_) return;
    try {
      port_->cancelCallback();
      port_->closePort();
    } catch (const RtMidiError&) {
    }
    // Only destroying the port joins RtMidi's ALSA input thread; after that nothing pushes into
    // input_ any more.
    port_.reset();
  }

 private:
  // On RtMidi's thread.
  static void OnMessage(double, std::vector<unsigned char>* message, void* user) {
    if (!message) return;
    static_cast<RtMidiInputPort*>(user)->input_.Push(ByteView(message->data(), message->size()));
  }

  // Declared before port_ so that they are destroyed after RtMidi's thread has stopped.
  QObject context_;
  InputRelay input_;
  std::unique_ptr<RtMidiIn> port_;
  std::string name_;
  ErrorRelay relay_;
};

class RtMidiOutputPort : public MidiOutput {
 public:
  RtMidiOutputPort(std::unique_ptr<RtMidiOut> port, std::string name)
      : port_(std::move(port)), name_(std::move(name)) {
    relay_.context = &context_;
    relay_.report = [this](std::string text) { ReportError(name_ + ": " + text); };
    port_->setErrorCallback(&ErrorRelay::Callback, &relay_);
  }
  ~RtMidiOutputPort() override { Close(); }

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return port_ != nullptr; }
  void Close() override {
    if (!port_) return;
    try {
      port_->closePort();
    } catch (const RtMidiError&) {
    }
    port_.reset();
  }

 protected:
  void DoSendShort(ByteView message) override { Send(message); }
  void DoSendSysEx(ByteView frame) override { Send(frame); }

 private:
  void Send(ByteView bytes) {
    try {
      port_->sendMessage(bytes.data(), bytes.size());
    } catch (const RtMidiError& e) {
      ReportError(name_ + ": " + e.getMessage());
    }
  }

  QObject context_;
  std::unique_ptr<RtMidiOut> port_;
  std::string name_;
  ErrorRelay relay_;
};

template <typename Port>
std::unique_ptr<Port> OpenRaw(const RtMidiProvider::Entry& entry, const std::string& client, std::string* error) {
  // Declared before the port: RtMidi may still report while the port is torn down.
  Collected collected;
  std::string problem;
  auto port = MakePort<Port>(entry.api, client, &problem);
  if (!port) {
    if (error) *error = entry.shown + ": " + problem;
    return nullptr;
  }
  port->setErrorCallback(&Collected::Callback, &collected);
  try {
    const auto number = FindRaw(*port, entry.raw);
    if (!number) {
      if (error) *error = entry.shown + ": the port is no longer there";
      return nullptr;
    }
    port->openPort(*number, "Brenmar");
  } catch (const RtMidiError& e) {
    collected.texts.push_back(e.getMessage());
  }
  if (!collected.texts.empty() || !port->isPortOpen()) {
    if (error) *error = entry.shown + ": " + (collected.texts.empty() ? "could not be opened" : Joined(collected.texts));
    return nullptr;
  }
  port->setErrorCallback(nullptr, nullptr);
  return port;
}

}  // namespace

RtMidiProvider::RtMidiProvider(std::string clientName) : clientName_(std::move(clientName)) {}

RtMidiProvider::~RtMidiProvider() = default;

std::vector<std::string> RtMidiProvider::CompiledApis() {
  std::vector<std::string> names;
  for (RtMidi::Api api : UsableApis()) names.push_back(ApiName(api));
  return names;
}

namespace {

// The names of one system's ports, and what went wrong asking for them.
template <typename Port>
std::vector<std::string> PortNamesOf(RtMidi::Api api, const std::string& client, std::vector<std::string>& texts) {
  Collected collected;  // outlives the port, which may still report while torn down
  std::vector<std::string> names;
  std::string problem;
  auto port = MakePort<Port>(api, client, &problem);
  if (!port) {
    texts.push_back(problem);
    return names;
  }
  port->setErrorCallback(&Collected::Callback, &collected);
  try {
    const unsigned count = port->getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(port->getPortName(i));
  } catch (const RtMidiError& e) {
    collected.texts.push_back(e.getMessage());
  }
  port->setErrorCallback(nullptr, nullptr);
  texts.insert(texts.end(), collected.texts.begin(), collected.texts.end());
  return names;
}

}  // namespace

std::vector<RtMidiProvider::Entry> RtMidiProvider::List(bool inputs) {
  std::vector<Entry> entries;
  std::vector<RawPortName> raw;
  for (RtMidi::Api api : UsableApis()) {
    std::vector<std::string> texts;
    const auto names = inputs ? PortNamesOf<RtMidiIn>(api, clientName_, texts)
                              : PortNamesOf<RtMidiOut>(api, clientName_, texts);
    for (const auto& name : names) {
      if (name.empty()) continue;
      raw.push_back({ApiName(api), name});
      entries.push_back({api, name, {}});
    }
    if (!texts.empty()) {
      const std::string text = ApiName(api) + " MIDI is not available: " + Joined(texts);
      if (std::find(problems_.begin(), problems_.end(), text) == problems_.end()) problems_.push_back(text);
    }
  }
  const auto shown = ShownPortNames(raw);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].shown = shown[i];
  return entries;
}

std::vector<std::string> RtMidiProvider::InputNames() {
  problems_.clear();
  inputs_ = List(true);
  std::vector<std::string> names;
  for (const auto& entry : inputs_) names.push_back(entry.shown);
  return names;
}

std::vector<std::string> RtMidiProvider::OutputNames() {
  problems_.clear();
  outputs_ = List(false);
  std::vector<std::string> names;
  for (const auto& entry : outputs_) names.push_back(entry.shown);
  return names;
}

std::unique_ptr<MidiInput> RtMidiProvider::OpenInput(std::size_t index, std::string* error) {
  if (index >= inputs_.size()) {
    if (error) *error = "there is no MIDI input number " + std::to_string(index + 1);
    return nullptr;
  }
  const Entry& entry = inputs_[index];
  auto port = OpenRaw<RtMidiIn>(entry, clientName_, error);
  if (!port) return nullptr;
  return std::make_unique<RtMidiInputPort>(std::move(port), entry.shown);
}

std::unique_ptr<MidiOutput> RtMidiProvider::OpenOutput(std::size_t index, std::string* error) {
  if (index >= outputs_.size()) {
    if (error) *error = "there is no MIDI output number " + std::to_string(index + 1);
    return nullptr;
  }
  const Entry& entry = outputs_[index];
  auto port = OpenRaw<RtMidiOut>(entry, clientName_, error);
  if (!port) return nullptr;
  return std::make_unique<RtMidiOutputPort>(std::move(port), entry.shown);
}

}  // namespace brenmar
