#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/link/midi_port.h"

namespace brenmar {

class JackClient;

// Other programs' JACK MIDI ports, through one JACK client of this program's own (see
// JackClient): opened at the first listing, never starting a server, under the name given or
// the one the server gives instead (NAME-01), so that two programs run side by side. Each input
// or output opened registers a port on it, connected to the chosen port; closing unregisters it.
// The lists hold every other client's MIDI port by its full name ("xv:out"), never this client's.
// When the server stops, the open ports report it and count as closed, the lists are empty and
// TakeNotices() says so; once a server runs again, the next listing opens a new client and says
// that too.
class JackPortProvider : public MidiPortProvider {
 public:
  static constexpr const char* kStoppedNotice = "The JACK server has stopped; its ports are closed";
  static constexpr const char* kRunningAgainNotice = "The JACK server is running again; its ports are listed again";

  explicit JackPortProvider(std::string clientName = "Brenmar");
  ~JackPortProvider() override;

  std::vector<std::string> InputNames() override;
  std::vector<std::string> OutputNames() override;
  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override;
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override;
  std::vector<std::string> TakeNotices() override;

  // Why the last listing is empty ("JACK MIDI is not available: no JACK server is running").
  const std::vector<std::string>& Problems() const { return problems_; }
  // The client's name as the server gave it; empty without one.
  std::string ClientName() const;

 private:
  enum class Server { Unknown, Running, Stopped };
  // Opens the client when there is none; `inputs` names the list asked for.
  void Refresh(bool inputs);
  void NoteStopped();

  // A failed open: for which list, and when. Without a server libjack takes milliseconds to
  // fail, so the other list asked for right after takes that answer rather than asking again.
  struct Failure {
    bool inputs;
    std::chrono::steady_clock::time_point at;
  };
  static constexpr std::chrono::milliseconds kSameListing{200};
  std::optional<Failure> failure_;

  std::string clientName_;
  std::shared_ptr<JackClient> client_;
  Server server_ = Server::Unknown;
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
  std::vector<std::string> problems_;
  std::vector<std::string> notices_;
  std::size_t portsMade_ = 0;
};

}  // namespace brenmar
