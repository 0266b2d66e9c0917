#pragma once

#include <bitset>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/common/scheduler.h"

namespace brenmar {

// One message taken from an input: a whole SysEx frame (F0 ... F7) or a channel/system message
// of one to three bytes.
struct MidiMessage {
  Bytes bytes;

  bool IsSysEx() const { return !bytes.empty() && bytes.front() == 0xF0; }
  Byte Status() const { return bytes.empty() ? 0 : bytes[0]; }
  Byte Data1() const { return bytes.size() > 1 ? bytes[1] : 0; }
  Byte Data2() const { return bytes.size() > 2 ? bytes[2] : 0; }
};

using ErrorHandler = std::function<void(const std::string& text)>;

// The output to the instrument. Backends implement the two Do* hooks; the base keeps the last
// SysEx frame handed over (the message log reads it back) and drops sends while closed.
class MidiOutput {
 public:
  virtual ~MidiOutput() = default;

  virtual std::string Name() const = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;

  void SendShort(Byte status, Byte data1, Byte data2);
  void SendSysEx(ByteView frame);

  // How long until every frame handed over so far has left for the wire: frames an output
  // paces may wait in its queue. Zero for outputs that send at once.
  virtual Micros QueuedTime() const { return Micros{0}; }

  // The last SysEx frame handed to this port, sent or not.
  const Bytes& LastSysEx() const { return lastSysEx_; }

  void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

 protected:
  virtual void DoSendShort(ByteView message) = 0;
  virtual void DoSendSysEx(ByteView frame) = 0;
  void ReportError(const std::string& text);

 private:
  Bytes lastSysEx_;
  ErrorHandler errorHandler_;
};

// An input from the instrument or a keyboard controller. Backends call Deliver() or
// DeliverBatch() on the user-interface thread with whole messages; the base applies the status filter (SysEx always
// passes), queues, and notifies.
class MidiInput {
 public:
  virtual ~MidiInput() = default;

  virtual std::string Name() const = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;

  // true: messages with this status byte are not delivered. SysEx is never filtered.
  void SetFilter(Byte status, bool filtered) { filter_.set(status, filtered); }
  bool IsFiltered(Byte status) const { return filter_.test(status); }
  void ClearFilters() { filter_.reset(); }

  std::size_t QueuedCount() const { return queue_.size(); }
  const MidiMessage& Oldest() const { return queue_.front(); }
  void RemoveOldest() { queue_.pop_front(); }
  MidiMessage TakeOldest();

  // While off, messages still queue but the handler is not called; switching on again
  // notifies at once when something is waiting.
  void SetNotificationsEnabled(bool enabled);
  bool NotificationsEnabled() const { return notify_; }

  void SetMessageHandler(std::function<void()> handler) { messageHandler_ = std::move(handler); }
  void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

  void Deliver(MidiMessage message);
  // Several at once, in order; the handler hears of them once, at the end.
  void DeliverBatch(std::vector<MidiMessage> messages);

 protected:
  void ReportError(const std::string& text);

 private:
  bool Queue(MidiMessage& message);  // false when empty or filtered

  std::bitset<256> filter_;
  std::deque<MidiMessage> queue_;
  bool notify_ = true;
  std::function<void()> messageHandler_;
  ErrorHandler errorHandler_;
};

// The built-in instrument's input and output (src/midi) carry this name: a search for the
// instrument tells it apart from a real one by it.
inline constexpr const char* kBuiltInPortName = "Virtual XV-5080";

// The device lists and the way to open one of their entries. Indexes are list positions.
class MidiPortProvider {
 public:
  virtual ~MidiPortProvider() = default;

  virtual std::vector<std::string> InputNames() = 0;
  virtual std::vector<std::string> OutputNames() = 0;

  // Null with a reason in *error when the port cannot be opened.
  virtual std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) = 0;
  virtual std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) = 0;

  // What happened to a whole MIDI system since the last call (a JACK server that stopped or
  // runs again), one sentence each, for the status bar. Listing the ports brings them up to date.
  virtual std::vector<std::string> TakeNotices() { return {}; }
};

}  // namespace brenmar
