#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/link/midi_port.h"

typedef struct _jack_client jack_client_t;

namespace brenmar {

// One JACK client of this program, made with libjack directly, and the MIDI ports registered on
// it. JACK's process thread only moves bytes between the ports' buffers and lock-free rings made
// up front; input is delivered and output written on the thread that opened the client (it needs
// a Qt event loop). Frames too big for one JACK event go out in pieces over several events;
// pieces received are joined again.
//
// The process callback finds the live ports through a table published with one atomic store. A
// port being closed is first taken out of the table, and its memory is freed only once every
// cycle that may have seen the old table has ended. When the server dies, the client is left
// alone: libjack's calls on it would read the server's released shared memory and crash, so
// nothing here calls into libjack for it again, and its ports report the loss and count as
// closed.
//
// Ports hold the client: it lives as long as the last of them or its owner.
class JackClient : public std::enable_shared_from_this<JackClient> {
 public:
  // Null with the reason in *error (no server, name taken, ...). `exactName`: the name is used
  // as given or not at all; otherwise the server may give the client another (NAME-01).
  static std::shared_ptr<JackClient> Open(const std::string& name, bool exactName, std::string* error);
  ~JackClient();
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // As the server gave it.
  const std::string& Name() const;
  // The server has gone away (this client heard of it, or another of this program's did); true
  // for good.
  bool ServerGone() const;
  // Called on the owning thread once the server has gone, after the ports have reported it.
  void SetGoneHandler(std::function<void()> handler);

  // A port NAME:shortName (shortName unique on this client); `shown` is what Name() of the
  // port returns. Null with the reason in *error.
  std::unique_ptr<MidiInput> AddInput(const std::string& shortName, const std::string& shown, std::string* error);
  std::unique_ptr<MidiOutput> AddOutput(const std::string& shortName, const std::string& shown, std::string* error);

  // The full names of other clients' MIDI ports: `sources` those that send (outputs), else
  // those that receive. Never this client's own.
  std::vector<std::string> OtherPorts(bool sources) const;
  // Connects an output port to an input port by their full names; false with the reason.
  bool Connect(const std::string& from, const std::string& to, std::string* error);

  struct Slot;
  struct Core;

 private:
  explicit JackClient(std::unique_ptr<Core> core);
  Slot* Register(const std::string& shortName, bool input, std::string* error);
  friend class JackClientInput;
  friend class JackClientOutput;
  void Remove(Slot* slot);

  std::unique_ptr<Core> core_;
};

}  // namespace brenmar
