#include "midi/jack_client.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <pthread.h>

#include "midi/fragment_ring.h"
#include "midi/input_relay.h"
#include "midi/wake_signal.h"

namespace brenmar {

namespace {

constexpr std::size_t kRingSize = std::size_t{1} << 21;
constexpr std::size_t kMaxMessage = std::size_t{1} << 20;
// A cycle of a running server takes milliseconds; one that has not ended after this is stuck,
// and what it may still read is left allocated rather than freed under it.
constexpr auto kCycleWait = std::chrono::seconds(2);

// libjack prints its connection attempts; the callers report the outcome in one sentence instead.
void QuietJack(const char*) {}

void SilenceJack() {
  static const bool done = [] {
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
    return true;
  }();
  (void)done;
}

const std::string kServerStopped = "the JACK server has stopped";

// libjack ends its threads with pthread_cancel, and its process thread takes cancellation at
// any instruction. A cancellation landing inside the callbacks would unwind through code that
// must not throw (the rings, the wake-up signal) and abort the program, as happens when a dead
// server's client is closed. So the callbacks run with cancellation off and turn it back on as
// their very last step, where a pending one may act: nothing of ours is left to unwind but the
// callback itself, which may be unwound.
int CancellationOff() {
  int before = PTHREAD_CANCEL_ENABLE;
  ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &before);
  return before;
}
void CancellationBack(int before) {
  int ignored = 0;
  ::pthread_setcancelstate(before, &ignored);
}

// Every client of this program talks to the same server (the default one), and once libjack has
// seen that server die, its next jack_client_open closes and deletes every client the process
// still has on it, whether or not their shutdown callbacks have run yet. So the first shutdown
// callback of a server ends the epoch of every client opened under it: none of them is touched
// again. Clients opened on the next server belong to the next epoch.
std::atomic<std::uint64_t> serverEpoch{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// The libjack threads that told of a server's death, until they have ended. Such a thread
// still runs libjack's own code for a moment after our shutdown callback has returned (its
// notification's cleanup, then the thread's end), and libjack's next jack_client_open cancels
// the threads of every client of the dead server, at whatever instruction they are. A
// cancellation landing in that cleanup aborts the program ("terminate called without an active
// exception"). So a client is opened only once those threads have ended, or after a bounded
// wait (once per thread). Linux shows a thread's end as its entry leaving /proc/self/task.
constexpr std::size_t kEndingThreadSlots = 64;
std::array<std::atomic<int>, kEndingThreadSlots> endingThreads{};
constexpr auto kThreadEndWait = std::chrono::seconds(2);

void NoteEndingThread() {
#if defined(__linux__)
  const int tid = static_cast<int>(::gettid());
  for (auto& slot : endingThreads) {
    int expected = 0;
    if (slot.compare_exchange_strong(expected, tid)) return;
  }
#endif
}

bool ThreadRuns([[maybe_unused]] int tid) {
#if defined(__linux__)
  return ::access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0;
#else
  return false;
#endif
}

void AwaitEndingThreads() {
  const auto deadline = std::chrono::steady_clock::now() + kThreadEndWait;
  for (auto& slot : endingThreads) {
    const int tid = slot.load();
    if (tid == 0) continue;
    while (ThreadRuns(tid) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waited for once: a thread that outlives the wait is not waited for again.
    int expected = tid;
    slot.compare_exchange_strong(expected, 0);
  }
}

}  // namespace

// One registered port. The process thread touches only `port` and the rings (and, for an
// output, the frame being sent in pieces); everything else belongs to the owning thread.
struct JackClient::Slot {
  jack_port_t* port = nullptr;
  bool input = true;
  std::function<void(const std::string&)> report;

  std::unique_ptr<InputRelay> relay;  // input
  std::unique_ptr<FragmentRing> ring;  // output
  Bytes sending;
  std::size_t sendingSize = 0;
  std::size_t sendingDone = 0;

  void Process(jack_nframes_t frames) noexcept {
    if (input) {
      void* buffer = jack_port_get_buffer(port, frames);
      const jack_nframes_t count = jack_midi_get_event_count(buffer);
      for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
        relay->Push(ByteView(event.buffer, event.size));
      }
      return;
    }
    void* buffer = jack_port_get_buffer(port, frames);
    jack_midi_clear_buffer(buffer);
    for (;;) {
      if (sendingDone == sendingSize) {
        const auto next = ring->Peek();
        if (!next) return;
        // Queue() lets no message longer than `sending` into the ring.
        ring->PopInto(sending.data());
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
};

// The process callback takes no lock and allocates nothing: a cycle it finishes late makes the
// server drop MIDI of every client.
struct JackClient::Core {
  struct Table {
    std::vector<Slot*> entries;
  };

  std::string name;
  jack_client_t* client = nullptr;
  std::uint64_t epoch = 0;  // serverEpoch when the client was opened
  std::atomic<bool> serverGone{false};
  std::atomic<bool> shutdownDone{false};  // the shutdown callback touches nothing after setting it
  // Cycles begun and ended; the process thread runs one at a time.
  std::atomic<std::uint64_t> cyclesBegun{0};
  std::atomic<std::uint64_t> cyclesEnded{0};
  std::atomic<const Table*> table{nullptr};

  // The owning thread's side.
  std::unique_ptr<Table> published = std::make_unique<Table>();
  std::vector<std::unique_ptr<Slot>> entries;
  std::function<void()> goneHandler;
  bool goneReported = false;
  WakeSignal gone{[this] { ReportGone(); }};

  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
  static_assert(std::atomic<const Table*>::is_always_lock_free);

  static int Process(jack_nframes_t frames, void* arg) {
    const int cancellation = CancellationOff();
    auto* core = static_cast<Core*>(arg);
    // Counted before the table is read: a cycle not yet counted when the owner publishes
    // sees the new table (every operation here is sequentially consistent).
    core->cyclesBegun.fetch_add(1);
    if (const Table* live = core->table.load()) {
      for (Slot* slot : live->entries) slot->Process(frames);
    }
    core->cyclesEnded.fetch_add(1);
    CancellationBack(cancellation);
    return 0;
  }

  // JACK asks for no more than a signal handler may do here.
  static void Shutdown(void* arg) {
    const int cancellation = CancellationOff();
    auto* core = static_cast<Core*>(arg);
    core->serverGone = true;
    std::uint64_t epoch = core->epoch;
    serverEpoch.compare_exchange_strong(epoch, epoch + 1);
    NoteEndingThread();
    core->gone.Raise();
    core->shutdownDone = true;
    CancellationBack(cancellation);
  }

  // Every cycle that may have read the table before the last publication has ended. False when
  // one is stuck.
  bool WaitForCycles() const {
    const std::uint64_t begun = cyclesBegun.load();
    const auto deadline = std::chrono::steady_clock::now() + kCycleWait;
    while (cyclesEnded.load() < begun) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // Publishes the ports now live; the table before is freed once no cycle can read it.
  bool Publish() {
    auto next = std::make_unique<Table>();
    for (const auto& slot : entries) next->entries.push_back(slot.get());
    table.store(next.get());
    std::swap(published, next);
    if (WaitForCycles()) return true;
    (void)next.release();  // a stuck cycle may still read it
    return false;
  }

  void ReportGone() {
    if (!serverGone || goneReported) return;
    goneReported = true;
    // Taken first: a port may be closed from its own report.
    std::vector<std::function<void(const std::string&)>> reports;
    for (const auto& slot : entries) reports.push_back(slot->report);
    for (const auto& report : reports) {
      if (report) report(kServerStopped);
    }
    if (goneHandler) goneHandler();
  }
};

class JackClientInput : public MidiInput {
 public:
  JackClientInput(std::shared_ptr<JackClient> client, std::string shown)
      : client_(std::move(client)), shown_(std::move(shown)) {}
  ~JackClientInput() override { Close(); }
  std::string Name() const override { return shown_; }
  bool IsOpen() const override { return slot_ && !client_->ServerGone(); }
  void Close() override {
    if (slot_) client_->Remove(std::exchange(slot_, nullptr));
  }
  using MidiInput::ReportError;

  std::shared_ptr<JackClient> client_;
  std::string shown_;
  JackClient::Slot* slot_ = nullptr;
};

class JackClientOutput : public MidiOutput {
 public:
  JackClientOutput(std::shared_ptr<JackClient> client, std::string shown)
      : client_(std::move(client)), shown_(std::move(shown)) {}
  ~JackClientOutput() override { Close(); }
  std::string Name() const override { return shown_; }
  bool IsOpen() const override { return slot_ && !client_->ServerGone(); }
  void Close() override {
    if (slot_) client_->Remove(std::exchange(slot_, nullptr));
  }
  using MidiOutput::ReportError;

 protected:
  void DoSendShort(ByteView message) override { Queue(message); }
  void DoSendSysEx(ByteView frame) override { Queue(frame); }

 private:
  void Queue(ByteView bytes) {
    if (bytes.empty() || !slot_) return;
    if (bytes.size() > kMaxMessage) {
      ReportError(shown_ + ": a message of " + std::to_string(bytes.size()) + " bytes is too long and was not sent");
      return;
    }
    if (!slot_->ring->Push(bytes)) {
      ReportError(shown_ + ": the output buffer is full; a message of " + std::to_string(bytes.size()) +
                  " bytes was dropped");
    }
  }

 public:
  std::shared_ptr<JackClient> client_;
  std::string shown_;
  JackClient::Slot* slot_ = nullptr;
};

std::shared_ptr<JackClient> JackClient::Open(const std::string& name, bool exactName, std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return nullptr;
  };
  if (name.empty()) return fail("the JACK client needs a name");
  SilenceJack();
  auto core = std::make_unique<Core>();
  jack_status_t status{};
  const int options = JackNoStartServer | (exactName ? JackUseExactName : 0);
  AwaitEndingThreads();
  core->client = jack_client_open(name.c_str(), static_cast<jack_options_t>(options), &status);
  if (!core->client) {
    if (status & JackNameNotUnique) return fail("the JACK client name \"" + name + "\" is already taken");
    if (status & JackServerFailed) return fail("no JACK server is running");
    return fail("cannot open a JACK client (status " + std::to_string(static_cast<int>(status)) + ")");
  }
  core->name = jack_get_client_name(core->client);
  core->epoch = serverEpoch.load();
  core->table.store(core->published.get());
  Core* raw = core.get();
  // Owned from here on, so that a failure below closes the client again.
  std::shared_ptr<JackClient> client(new JackClient(std::move(core)));
  jack_set_process_callback(raw->client, &Core::Process, raw);
  jack_on_shutdown(raw->client, &Core::Shutdown, raw);
  if (jack_activate(raw->client) != 0) return fail("cannot activate the JACK client " + name);
  return client;
}

JackClient::JackClient(std::unique_ptr<Core> core) : core_(std::move(core)) {}

JackClient::~JackClient() {
  // Stops the process thread before the rings and signals it uses go. A client whose server has
  // gone is left alone once its shutdown callback is through: no callback comes any more. One
  // whose callback has not come (another client heard of the death first) may still hear it,
  // or never: what the callback touches is left allocated.
  if (!core_->client) return;
  if (core_->serverGone) {
    while (!core_->shutdownDone) std::this_thread::yield();
    return;
  }
  if (ServerGone()) {
    // Kept where the process can still reach it, for the whole run.
    static auto* const kept = new std::vector<std::unique_ptr<Core>>;
    kept->push_back(std::move(core_));
    return;
  }
  jack_deactivate(core_->client);
  jack_client_close(core_->client);
}

const std::string& JackClient::Name() const { return core_->name; }
bool JackClient::ServerGone() const { return core_->serverGone || serverEpoch.load() != core_->epoch; }
void JackClient::SetGoneHandler(std::function<void()> handler) { core_->goneHandler = std::move(handler); }

JackClient::Slot* JackClient::Register(const std::string& shortName, bool input, std::string* error) {
  if (ServerGone()) {
    if (error) *error = kServerStopped;
    return nullptr;
  }
  jack_port_t* port = jack_port_register(core_->client, shortName.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                         input ? JackPortIsInput : JackPortIsOutput, 0);
  if (!port) {
    if (error) *error = "cannot register the JACK MIDI port " + core_->name + ":" + shortName;
    return nullptr;
  }
  auto slot = std::make_unique<Slot>();
  slot->port = port;
  slot->input = input;
  core_->entries.push_back(std::move(slot));
  return core_->entries.back().get();
}

void JackClient::Remove(Slot* slot) {
  const auto it = std::find_if(core_->entries.begin(), core_->entries.end(), [slot](const auto& s) { return s.get() == slot; });
  if (it == core_->entries.end()) return;
  std::unique_ptr<Slot> owned = std::move(*it);
  core_->entries.erase(it);
  if (!core_->Publish()) {
    (void)owned.release();  // a stuck cycle may still read it
    return;
  }
  if (!ServerGone()) jack_port_unregister(core_->client, owned->port);
}

std::unique_ptr<MidiInput> JackClient::AddInput(const std::string& shortName, const std::string& shown,
                                                std::string* error) {
  auto port = std::make_unique<JackClientInput>(shared_from_this(), shown);
  Slot* slot = Register(shortName, true, error);
  if (!slot) return nullptr;
  JackClientInput* raw = port.get();
  slot->relay = std::make_unique<InputRelay>(
      [raw](std::vector<MidiMessage> batch) { raw->DeliverBatch(std::move(batch)); },
      [raw](const std::string& text) { raw->ReportError(raw->Name() + ": " + text); }, kRingSize);
  slot->report = [raw](const std::string& text) { raw->ReportError(raw->Name() + ": " + text); };
  port->slot_ = slot;
  core_->Publish();
  return port;
}

std::unique_ptr<MidiOutput> JackClient::AddOutput(const std::string& shortName, const std::string& shown,
                                                  std::string* error) {
  auto port = std::make_unique<JackClientOutput>(shared_from_this(), shown);
  Slot* slot = Register(shortName, false, error);
  if (!slot) return nullptr;
  JackClientOutput* raw = port.get();
  slot->ring = std::make_unique<FragmentRing>(kRingSize);
  slot->sending = Bytes(kMaxMessage);
  slot->report = [raw](const std::string& text) { raw->ReportError(raw->Name() + ": " + text); };
  port->slot_ = slot;
  core_->Publish();
  return port;
}

std::vector<std::string> JackClient::OtherPorts(bool sources) const {
  std::vector<std::string> names;
  if (ServerGone()) return names;
  const char** ports = jack_get_ports(core_->client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                      sources ? JackPortIsOutput : JackPortIsInput);
  if (!ports) return names;
  const std::string own = core_->name + ":";
  for (const char** p = ports; *p; ++p) {
    const std::string name = *p;
    if (name.rfind(own, 0) != 0) names.push_back(name);
  }
  jack_free(ports);
  return names;
}

bool JackClient::Connect(const std::string& from, const std::string& to, std::string* error) {
  if (ServerGone()) {
    if (error) *error = kServerStopped;
    return false;
  }
  const int result = jack_connect(core_->client, from.c_str(), to.c_str());
  if (result == 0 || result == EEXIST) return true;
  if (error) *error = "cannot connect " + from + " to " + to;
  return false;
}

}  // namespace brenmar
