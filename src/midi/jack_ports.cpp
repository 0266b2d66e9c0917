/*
 * Opens a JACK client under exactly the given name and registers its "in" and "out" ports on it;
 * the destructor drops both ports before the client goes.
 */
#include "midi/jack_ports.h"

#include "midi/jack_client.h"

namespace brenmar {

std::unique_ptr<JackClientPorts> JackClientPorts::Open(const std::string& clientName, std::string* error) {
  std::unique_ptr<JackClientPorts> ports(new JackClientPorts);
  ports->client_ = JackClient::Open(clientName, true, error);
  // On any failure the half-built object is destroyed on return, along with the ports it already
  // made, and *error keeps the reason from the step that failed.
  if (!ports->client_) return nullptr;
  ports->input_ = ports->client_->AddInput("in", clientName + ":in", error);
  if (!ports->input_) return nullptr;
  ports->output_ = ports->client_->AddOutput("out", clientName + ":out", error);
  if (!ports->output_) return nullptr;
  return ports;
}

// The ports leave the client before it closes.
JackClientPorts::~JackClientPorts() {
  input_.reset();
  output_.reset();
}

MidiInput& JackClientPorts::Input() { return *input_; }
MidiOutput& JackClientPorts::Output() { return *output_; }
// Built from the name the server gave the client.
std::string JackClientPorts::InputPortName() const { return client_->Name() + ":in"; }
std::string JackClientPorts::OutputPortName() const { return client_->Name() + ":out"; }

}  // namespace brenmar
