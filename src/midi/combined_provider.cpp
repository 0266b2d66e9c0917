/*
 * Merges several port providers into one numbered list and routes each list index back to the
 * provider and local index it came from. Listing inputs or outputs records how many entries each
 * member gave, and opening, pacing lookup and pacing changes all map an index through those
 * counts. So an index means an entry of the last listing, and outputs are wrapped with the owning
 * member's pacing.
 */
#include "midi/combined_provider.h"

#include "midi/jack_provider.h"
#include "midi/rtmidi_provider.h"
#include "midi/shown_names.h"
#include "midi/virtual_port.h"

namespace brenmar {

namespace {

// The message counts ports from 1, so index 0 reads as "number 1".
std::string NoEntry(std::size_t index) { return "there is no MIDI port number " + std::to_string(index + 1) + " in the list"; }

}  // namespace

void CombinedPortProvider::Add(std::unique_ptr<MidiPortProvider> provider, PacingOptions pacing, std::string system) {
  members_.push_back({std::move(provider), pacing, std::move(system)});
}

// Rewrites `counts` with one entry per member, in member order, so a later Locate can split a list
// index; each name is paired with its member's system so DistinctPortNames can tell shared names
// apart.
std::vector<std::string> CombinedPortProvider::Names(std::vector<std::size_t>& counts, bool inputs) {
  std::vector<RawPortName> all;
  counts.clear();
  for (auto& member : members_) {
    const auto names = inputs ? member.provider->InputNames() : member.provider->OutputNames();
    counts.push_back(names.size());
    for (const auto& name : names) all.push_back({member.system, name});
  }
  return DistinctPortNames(all);
}

std::vector<std::string> CombinedPortProvider::InputNames() { return Names(inputCounts_, true); }
std::vector<std::string> CombinedPortProvider::OutputNames() { return Names(outputCounts_, false); }

std::vector<std::string> CombinedPortProvider::TakeNotices() {
  std::vector<std::string> all;
  for (auto& member : members_) {
    auto notices = member.provider->TakeNotices();
    all.insert(all.end(), notices.begin(), notices.end());
  }
  return all;
}

// Subtracts each member's count until the index falls inside one. With counts {1, 3, 2} and index
// 2: member 0 leaves 1, then 1 < 3 gives member 1, local 1. Past the sum, or with no listing yet,
// there is no place.
std::optional<CombinedPortProvider::Place> CombinedPortProvider::Locate(const std::vector<std::size_t>& counts,
                                                                      std::size_t index) const {
  for (std::size_t m = 0; m < counts.size() && m < members_.size(); ++m) {
    if (index < counts[m]) return Place{m, index};
    index -= counts[m];
  }
  return std::nullopt;
}

std::unique_ptr<MidiInput> CombinedPortProvider::OpenInput(std::size_t index, std::string* error) {
  // Lists once when nothing has been listed, so an index can be mapped before any listing.
  if (inputCounts_.empty()) InputNames();
  const auto place = Locate(inputCounts_, index);
  if (!place) {
    if (error) *error = NoEntry(index);
    return nullptr;
  }
  return members_[place->member].provider->OpenInput(place->local, error);
}

std::unique_ptr<PacedMidiOutput> CombinedPortProvider::OpenPacedOutput(std::size_t index, std::string* error) {
  if (outputCounts_.empty()) OutputNames();
  const auto place = Locate(outputCounts_, index);
  if (!place) {
    if (error) *error = NoEntry(index);
    return nullptr;
  }
  Member& member = members_[place->member];
  // A member's failure returns null with whatever error the member wrote.
  auto port = member.provider->OpenOutput(place->local, error);
  if (!port) return nullptr;
  return std::make_unique<PacedMidiOutput>(std::move(port), scheduler_, member.pacing);
}

std::unique_ptr<MidiOutput> CombinedPortProvider::OpenOutput(std::size_t index, std::string* error) {
  return OpenPacedOutput(index, error);
}

std::optional<PacingOptions> CombinedPortProvider::PacingFor(std::size_t outputIndex) const {
  // Does not list first: before any output listing there is no place, so the result is empty.
  const auto place = Locate(outputCounts_, outputIndex);
  if (!place) return std::nullopt;
  return members_[place->member].pacing;
}

void CombinedPortProvider::SetPacingFor(std::size_t outputIndex, PacingOptions pacing) {
  // Without a place nothing changes.
  if (const auto place = Locate(outputCounts_, outputIndex)) members_[place->member].pacing = pacing;
}

StandardPorts MakeStandardPorts(Scheduler& scheduler, VirtualInstrument::Options instrument) {
  StandardPorts ports;
  ports.provider = std::make_unique<CombinedPortProvider>(scheduler);
  auto virtualPorts = std::make_unique<VirtualPortProvider>(scheduler, instrument);
  auto rtMidi = std::make_unique<RtMidiProvider>();
  auto jack = std::make_unique<JackPortProvider>();
  // The raw pointers are taken before the members are moved into the combined provider, which then
  // owns them.
  ports.virtualPorts = virtualPorts.get();
  ports.rtMidi = rtMidi.get();
  ports.jack = jack.get();
  ports.provider->Add(std::move(virtualPorts), PacingOptions::Immediate());
  ports.provider->Add(std::move(rtMidi), PacingOptions::Hardware(), "ALSA");
  ports.provider->Add(std::move(jack), PacingOptions::Hardware(), "Jack");
  return ports;
}

std::optional<std::size_t> FindPort(const std::vector<std::string>& names, const std::string& wanted) {
  // An empty list gives nothing, even for an empty wanted name.
  if (names.empty()) return std::nullopt;
  if (wanted.empty()) return 0;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == wanted) return i;
  // Runs only after no exact match, so an exact name beats an earlier entry that merely contains
  // it.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].find(wanted) != std::string::npos) return i;
  return std::nullopt;
}

}  // namespace brenmar
