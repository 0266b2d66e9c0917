#pragma once

#include <string>
#include <vector>

namespace brenmar {

// One port as a MIDI system reports it, before it gets its shown name.
struct RawPortName {
  std::string system;  // the system's display name: "ALSA", "Jack"
  std::string name;    // as the system gives it
};

// The names the user sees. ALSA appends the client:port numbers ("UM-ONE:UM-ONE MIDI 1 24:0"),
// which change when a device is plugged in again, so they are left off; that keeps a stored port
// name valid. Then DistinctPortNames.
std::vector<std::string> ShownPortNames(const std::vector<RawPortName>& ports);

// A name that two systems share (an ALSA port bridged into JACK under the same name) gets the
// system in brackets (unless its system has no name, as the built-in instrument), and one still
// repeated gets " #2", " #3" in list order.
std::vector<std::string> DistinctPortNames(const std::vector<RawPortName>& ports);

}  // namespace brenmar
