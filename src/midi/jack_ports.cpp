#include "midi/jack_ports.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include <QSocketNotifier>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include "midi/sysex_joiner.h"

namespace brenmar {

namespace {

constexpr std::size_t kRingSize = 1 << 21;

// libjack prints its connection attempts; Open() reports the outcome in one sentence instead.
void QuietJack(const char*) {}
constexpr std::size_t kMaxMessage = 1 << 20;
using Length = std::uint32_t;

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

struct JackClientPorts::State {
  std::string name;
  jack_client_t* client = nullptr;
  jack_port_t* inPort = nullptr;
  jack_port_t* outPort = nullptr;
  jack_ringbuffer_t* inRing = nullptr;
  jack_ringbuffer_t* outRing = nullptr;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::atomic<bool> serverGone{false};
  std::atomic<std::size_t> inputOverflows{0};
  std::unique_ptr<QSocketNotifier> notifier;
  // Process thread only: the frame being sent in pieces.
  Bytes sending = Bytes(kMaxMessage);
  std::size_t sendingSize = 0;
  std::size_t sendingDone = 0;

  JackInput input{*this};
  JackOutput output{*this};
  SysExJoiner joiner{[this](Bytes message) { input.Deliver({std::move(message)}); },
                     [this](const std::string& text) { input.ReportError(name + ":in: " + text); }};

  void Wake() {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeWrite, &byte, 1);
  }

  void ProcessInput(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(inPort, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    bool any = false;
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
      const Length length = static_cast<Length>(event.size);
      if (jack_ringbuffer_write_space(inRing) < sizeof length + length) {
        ++inputOverflows;
        continue;
      }
      jack_ringbuffer_write(inRing, reinterpret_cast<const char*>(&length), sizeof length);
      jack_ringbuffer_write(inRing, reinterpret_cast<const char*>(event.buffer), length);
      any = true;
    }
    if (any) Wake();
  }

  void ProcessOutput(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(outPort, frames);
    jack_midi_clear_buffer(buffer);
    for (;;) {
      if (sendingDone == sendingSize) {
        Length length = 0;
        if (jack_ringbuffer_read_space(outRing) < sizeof length) return;
        jack_ringbuffer_peek(outRing, reinterpret_cast<char*>(&length), sizeof length);
        if (jack_ringbuffer_read_space(outRing) < sizeof length + length) return;
        jack_ringbuffer_read_advance(outRing, sizeof length);
        jack_ringbuffer_read(outRing, reinterpret_cast<char*>(sending.data()), length);
        sendingSize = length;
        sendingDone = 0;
        if (length == 0) continue;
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

  // On the owning thread, woken through the pipe.
  void Drain() {
    char scratch[256];
    while (::read(wakeRead, scratch, sizeof scratch) > 0) {
    }
    if (serverGone.exchange(false)) {
      const std::string text = "the JACK server has gone away";
      input.ReportError(text);
      output.ReportError(text);
    }
    if (const std::size_t lost = inputOverflows.exchange(0)) {
      input.ReportError(name + ":in: " + std::to_string(lost) + " MIDI messages were lost (input buffer full)");
    }
    Bytes message;
    for (;;) {
      Length length = 0;
      if (jack_ringbuffer_read_space(inRing) < sizeof length) break;
      jack_ringbuffer_read(inRing, reinterpret_cast<char*>(&length), sizeof length);
      message.resize(length);
      jack_ringbuffer_read(inRing, reinterpret_cast<char*>(message.data()), length);
      joiner.Feed(message);
    }
  }

  ~State() {
    notifier.reset();
    if (client) {
      jack_deactivate(client);
      jack_client_close(client);
    }
    if (inRing) jack_ringbuffer_free(inRing);
    if (outRing) jack_ringbuffer_free(outRing);
    if (wakeRead >= 0) ::close(wakeRead);
    if (wakeWrite >= 0) ::close(wakeWrite);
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
  const Length length = static_cast<Length>(bytes.size());
  if (jack_ringbuffer_write_space(state_.outRing) < sizeof length + length) {
    ReportError(Name() + ": the output buffer is full; a message of " + std::to_string(length) + " bytes was dropped");
    return;
  }
  // One write per message, so the process thread never sees half of one.
  Bytes record(sizeof length + length);
  std::memcpy(record.data(), &length, sizeof length);
  std::memcpy(record.data() + sizeof length, bytes.data(), length);
  jack_ringbuffer_write(state_.outRing, reinterpret_cast<const char*>(record.data()), record.size());
}

namespace {

int Process(jack_nframes_t frames, void* arg) {
  auto* state = static_cast<JackClientPorts::State*>(arg);
  state->ProcessInput(frames);
  state->ProcessOutput(frames);
  return 0;
}

void Shutdown(void* arg) {
  auto* state = static_cast<JackClientPorts::State*>(arg);
  state->serverGone = true;
  state->Wake();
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
  int pipe[2];
  if (::pipe2(pipe, O_NONBLOCK | O_CLOEXEC) != 0) return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  state->wakeRead = pipe[0];
  state->wakeWrite = pipe[1];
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
  state->inRing = jack_ringbuffer_create(kRingSize);
  state->outRing = jack_ringbuffer_create(kRingSize);
  if (!state->inRing || !state->outRing) return fail("out of memory for the JACK buffers");
  State* raw = state.get();
  state->notifier = std::make_unique<QSocketNotifier>(state->wakeRead, QSocketNotifier::Read);
  QObject::connect(state->notifier.get(), &QSocketNotifier::activated, [raw] { raw->Drain(); });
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
