/*
 * Lists other JACK programs' MIDI ports and opens one port of its own, connected to the chosen
 * one, on a single client that Refresh opens when it is needed. A client whose server has gone is
 * dropped, and the next listing opens a new one. Changes between running and stopped are queued as
 * notices for TakeNotices.
 */
#include "midi/jack_provider.h"

#include "midi/jack_client.h"

namespace brenmar {

JackPortProvider::JackPortProvider(std::string clientName) : clientName_(std::move(clientName)) {}

// Open ports may keep the client a while longer; it must not call back into a provider gone.
JackPortProvider::~JackPortProvider() {
  if (client_) client_->SetGoneHandler({});
}

std::string JackPortProvider::ClientName() const { return client_ ? client_->Name() : std::string(); }

void JackPortProvider::NoteStopped() {
  // Only a change from running queues the notice, so a server that stays down is reported once,
  // not on every listing.
  if (server_ == Server::Running) notices_.push_back(kStoppedNotice);
  server_ = Server::Stopped;
}

void JackPortProvider::Refresh(bool inputs) {
  if (client_ && client_->ServerGone()) {
    // Abandoned: nothing calls into libjack for it again. Ports still open keep it.
    client_->SetGoneHandler({});
    client_.reset();
    NoteStopped();
  }
  const auto now = std::chrono::steady_clock::now();
  // A failed open is not retried by the other kind of listing within kSameListing. The failure is
  // cleared here, so the listing after that tries again.
  if (!client_ && failure_ && failure_->inputs != inputs && now - failure_->at < kSameListing) {
    failure_.reset();  // the problem stays as that attempt left it
    return;
  }
  failure_.reset();
  problems_.clear();
  if (client_) return;
  std::string error;
  client_ = JackClient::Open(clientName_, false, &error);
  if (!client_) {
    problems_.push_back("JACK MIDI is not available: " + error);
    failure_ = Failure{inputs, now};
    return;
  }
  client_->SetGoneHandler([this] { NoteStopped(); });
  // "Running again" is noticed only after a stop was seen, not on the first open.
  if (server_ == Server::Stopped) notices_.push_back(kRunningAgainNotice);
  server_ = Server::Running;
}

std::vector<std::string> JackPortProvider::InputNames() {
  Refresh(true);
  inputs_ = client_ ? client_->OtherPorts(true) : std::vector<std::string>{};
  return inputs_;
}

std::vector<std::string> JackPortProvider::OutputNames() {
  Refresh(false);
  outputs_ = client_ ? client_->OtherPorts(false) : std::vector<std::string>{};
  return outputs_;
}

std::unique_ptr<MidiInput> JackPortProvider::OpenInput(std::size_t index, std::string* error) {
  // index counts into the last listing of this kind, so the names must have been listed first; the
  // message counts from one.
  if (index >= inputs_.size()) {
    if (error) *error = "there is no JACK MIDI input number " + std::to_string(index + 1);
    return nullptr;
  }
  const std::string& source = inputs_[index];
  if (!client_ || client_->ServerGone()) {
    if (error) *error = source + ": no JACK server is running";
    return nullptr;
  }
  // Every port gets a new short name, so no two ports on this client share one.
  const std::string own = "in-" + std::to_string(++portsMade_);
  auto port = client_->AddInput(own, source, error);
  if (!port) return nullptr;
  // If the connection fails, the port goes out of scope here and closes, which takes it off the
  // client again.
  if (!client_->Connect(source, client_->Name() + ":" + own, error)) return nullptr;
  return port;
}

std::unique_ptr<MidiOutput> JackPortProvider::OpenOutput(std::size_t index, std::string* error) {
  if (index >= outputs_.size()) {
    if (error) *error = "there is no JACK MIDI output number " + std::to_string(index + 1);
    return nullptr;
  }
  const std::string& sink = outputs_[index];
  if (!client_ || client_->ServerGone()) {
    if (error) *error = sink + ": no JACK server is running";
    return nullptr;
  }
  const std::string own = "out-" + std::to_string(++portsMade_);
  auto port = client_->AddOutput(own, sink, error);
  if (!port) return nullptr;
  // The data flows from our port to the sink, the reverse of an input.
  if (!client_->Connect(client_->Name() + ":" + own, sink, error)) return nullptr;
  return port;
}

// Each notice is handed out once.
std::vector<std::string> JackPortProvider::TakeNotices() { return std::exchange(notices_, {}); }

}  // namespace brenmar
