#include "midi/jack_ports.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include <jack/jack.h>
#include <jack/midiport.h>

#include "midi/fragment_ring.h"
#include "midi/input_relay.h"
#include "midi/wake_signal.h"

namespace brenmar {

namespace {

constexpr std::size_t kRingSize = 1 << 21;

// libjack prints its connection attempts; Open() reports the outcome in one sentence instead.
void QuietJack(const char*) {}
constexpr std::size_t kMaxMessage = 1 << 20;

}  // namespace

class JackInput : public MidiInput {
 public:
  explicit JackInput(JackClientPorts::State& state) : state_(state) {}
  std::string Name() const override;
  bool IsOpen() const override;
  void Close() override {}
  using MidiInput::ReportError;

 private:
  JackClientPorts::State& state_;
};

class JackOutput : public MidiOutput {
 public:
  explicit JackOutput(JackClientPorts::State& state) : state_(state) {}
  std::string Name() const override;
  bool IsOpen() const override;
  void Close() override {}
  using MidiOutput::ReportError;

 protected:
  void DoSendShort(ByteView message) override { Queue(message); }
  void DoSendSysEx(ByteView frame) override { Queue(frame); }

 private:
  void Queue(ByteView bytes);
  JackClientPorts::State& state_;
};

// The process callback runs on JACK's real-time thread: a cycle it finishes late makes the
// server drop MIDI of every client, so there it takes no lock and allocates nothing. Both
// directions go through rings allocated here; the owning thread does the rest.
struct JackClientPorts::State {
  std::string name;
  jack_client_t* client = nullptr;
  jack_port_t* inPort = nullptr;
  jack_port_t* outPort = nullptr;
  std::atomic<bool> serverGone{false};
  std::atomic<bool> shutdownDone{false};  // the shutdown callback touches nothing after setting it
  bool goneReported = false;
  // Process thread only: the frame being sent in pieces.
  Bytes sending = Bytes(kMaxMessage);
  std::size_t sendingSize = 0;
  std::size_t sendingDone = 0;

  JackInput input{*this};
  JackOutput output{*this};
  FragmentRing outRing{kRingSize};
  InputRelay inRelay{[this](std::vector<MidiMessage> batch) { input.DeliverBatch(std::move(batch)); },
                     [this](const std::string& text) { input.ReportError(name + ":in: " + text); }, kRingSize};
  WakeSignal gone{[this] { ReportGone(); }};

  void ProcessInput(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(inPort, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
      inRelay.Push(ByteView(event.buffer, event.size));
    }
  }

  void ProcessOutput(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(outPort, frames);
    jack_midi_clear_buffer(buffer);
    for (;;) {
      if (sendingDone == sendingSize) {
        const auto next = outRing.Peek();
        if (!next) return;
        // Queue() lets no message longer than `sending` into the ring.
        outRing.PopInto(sending.data());
        sendingSize = next->size;
        sendingDone = 0;
      }
      const std::size_t room = jack_midi_max_event_size(buffer);
      if (room == 0) return;
      const std::size_t piece = std::min(room, sendingSize - sendingDone);
      jack_midi_data_t* slot = jack_midi_event_reserve(buffer, 0, piece);
      if (!slot) return;
      std::memcpy(slot, sending.data() + sendingDone, piece);
      sendingDone += piece;
    }
  }

  // On the owning thread.
  void ReportGone() {
    if (!serverGone || goneReported) return;
    goneReported = true;
    const std::string text = "the JACK server has gone away";
    input.ReportError(text);
    output.ReportError(text);
  }

  ~State() {
    // Stops the process thread before the rings and signals it uses go. A client whose server
    // has gone is left alone once its shutdown callback is through: no callback comes any more,
    // and libjack's calls would read the server's released shared memory and crash (more so when
    // a new server has taken the same name).
    if (!client) return;
    if (serverGone) {
      while (!shutdownDone) std::this_thread::yield();
      return;
    }
    jack_deactivate(client);
    jack_client_close(client);
  }
};

std::string JackInput::Name() const { return state_.name + ":in"; }
bool JackInput::IsOpen() const { return !state_.serverGone; }
std::string JackOutput::Name() const { return state_.name + ":out"; }
bool JackOutput::IsOpen() const { return !state_.serverGone; }

void JackOutput::Queue(ByteView bytes) {
  if (bytes.empty()) return;
  if (bytes.size() > kMaxMessage) {
    ReportError(Name() + ": a message of " + std::to_string(bytes.size()) + " bytes is too long and was not sent");
    return;
  }
  if (!state_.outRing.Push(bytes)) {
    ReportError(Name() + ": the output buffer is full; a message of " + std::to_string(bytes.size()) +
                " bytes was dropped");
  }
}

namespace {

int Process(jack_nframes_t frames, void* arg) {
  auto* state = static_cast<JackClientPorts::State*>(arg);
  state->ProcessInput(frames);
  state->ProcessOutput(frames);
  return 0;
}

// JACK asks for no more than a signal handler may do here.
void Shutdown(void* arg) {
  auto* state = static_cast<JackClientPorts::State*>(arg);
  state->serverGone = true;
  state->gone.Raise();
  state->shutdownDone = true;
}

}  // namespace

std::unique_ptr<JackClientPorts> JackClientPorts::Open(const std::string& clientName, std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return nullptr;
  };
  if (clientName.empty()) return fail("the JACK client needs a name");
  auto state = std::make_unique<State>();
  state->name = clientName;
  jack_set_error_function(&QuietJack);
  jack_set_info_function(&QuietJack);
  jack_status_t status{};
  state->client = jack_client_open(clientName.c_str(),
                                   static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
  if (!state->client) {
    if (status & JackNameNotUnique) return fail("the JACK client name \"" + clientName + "\" is already taken");
    if (status & JackServerFailed) return fail("no JACK server is running");
    return fail("cannot open a JACK client (status " + std::to_string(static_cast<int>(status)) + ")");
  }
  state->inPort = jack_port_register(state->client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  state->outPort = jack_port_register(state->client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!state->inPort || !state->outPort) return fail("cannot register the JACK MIDI ports of " + clientName);
  State* raw = state.get();
  jack_set_process_callback(state->client, &Process, raw);
  jack_on_shutdown(state->client, &Shutdown, raw);
  if (jack_activate(state->client) != 0) return fail("cannot activate the JACK client " + clientName);
  return std::unique_ptr<JackClientPorts>(new JackClientPorts(std::move(state)));
}

JackClientPorts::JackClientPorts(std::unique_ptr<State> state) : state_(std::move(state)) {}
JackClientPorts::~JackClientPorts() = default;

MidiInput& JackClientPorts::Input() { return state_->input; }
MidiOutput& JackClientPorts::Output() { return state_->output; }
std::string JackClientPorts::InputPortName() const { return state_->name + ":in"; }
std::string JackClientPorts::OutputPortName() const { return state_->name + ":out"; }

}  // namespace brenmar
