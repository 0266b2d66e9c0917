/*
 * A byte ring of length-prefixed fragments for one producer and one consumer. Head and tail are
 * free-running byte counts masked into a power-of-two buffer, so a header or fragment may wrap
 * past the end. The producer publishes with a release store of the head, which the consumer
 * acquires in Peek; the consumer frees space the same way through the tail. A fragment that does
 * not fit is dropped and the next stored one carries the loss mark.
 */
#include "midi/fragment_ring.h"

#include <algorithm>
#include <cstring>

namespace brenmar {

namespace {

// Top bit of a header: at least one fragment was dropped just before this one.
constexpr std::uint32_t kLossMark = 0x8000'0000u;
constexpr std::size_t kSmallest = 64;
// Leaves the header's top bit to the loss mark.
constexpr std::size_t kLargest = std::size_t{1} << 30;

}  // namespace

FragmentRing::FragmentRing(std::size_t capacity) {
  // Rounds up to a power of two within 64..2^30, so masking gives the offset: a capacity of 100
  // becomes 128.
  std::size_t size = kSmallest;
  while (size < std::min(capacity, kLargest)) size <<= 1;
  // Value-initialised, so every page is touched here and the producer never takes a page fault.
  buffer_ = std::make_unique<Byte[]>(size);
  mask_ = size - 1;
}

void FragmentRing::Write(std::size_t at, const void* from, std::size_t count) noexcept {
  const std::size_t offset = at & mask_;
  // Splits at the buffer's end: with 64 bytes, at 60 and count 8, 4 bytes go to 60..63 and 4 to
  // 0..3.
  const std::size_t first = std::min(count, Capacity() - offset);
  const auto* bytes = static_cast<const Byte*>(from);
  std::memcpy(buffer_.get() + offset, bytes, first);
  std::memcpy(buffer_.get(), bytes + first, count - first);
}

void FragmentRing::Read(std::size_t at, void* to, std::size_t count) const noexcept {
  const std::size_t offset = at & mask_;
  const std::size_t first = std::min(count, Capacity() - offset);
  auto* bytes = static_cast<Byte*>(to);
  std::memcpy(bytes, buffer_.get() + offset, first);
  std::memcpy(bytes + first, buffer_.get(), count - first);
}

std::uint32_t FragmentRing::HeaderAt(std::size_t at) const noexcept {
  std::uint32_t header = 0;
  Read(at, &header, kHeader);
  return header;
}

bool FragmentRing::Push(ByteView fragment) noexcept {
  // Nothing is stored for an empty fragment.
  if (fragment.empty()) return true;
  const std::size_t head = head_.load(std::memory_order_relaxed);
  const std::size_t need = kHeader + fragment.size();
  // Reading tail_ pulls the consumer's cache line over; only done when the last look is not enough.
  if (need > Capacity() - (head - tailSeen_)) {
    tailSeen_ = tail_.load(std::memory_order_acquire);
    if (need > Capacity() - (head - tailSeen_)) {
      lossPending_ = true;
      lost_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
  }
  // The size sits in the low bits; capping capacity at 2^30 keeps it clear of the loss mark.
  const std::uint32_t header = static_cast<std::uint32_t>(fragment.size()) | (lossPending_ ? kLossMark : 0u);
  Write(head, &header, kHeader);
  Write(head + kHeader, fragment.data(), fragment.size());
  // Header and bytes are written before this release, so a consumer that sees the new head sees
  // them.
  head_.store(head + need, std::memory_order_release);
  lossPending_ = false;
  return true;
}

std::optional<FragmentRing::Front> FragmentRing::Peek() const noexcept {
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  if (head_.load(std::memory_order_acquire) == tail) return std::nullopt;
  const std::uint32_t header = HeaderAt(tail);
  return Front{header & ~kLossMark, (header & kLossMark) != 0};
}

// Expects Peek to have shown a fragment and `out` to hold its size.
void FragmentRing::PopInto(Byte* out) noexcept {
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t size = HeaderAt(tail) & ~kLossMark;
  Read(tail + kHeader, out, size);
  // Released after the read, so the producer cannot overwrite these bytes before they are copied.
  tail_.store(tail + kHeader + size, std::memory_order_release);
}

bool FragmentRing::Pop(Bytes& out, bool* afterLoss) {
  const auto front = Peek();
  if (!front) return false;
  out.resize(front->size);
  PopInto(out.data());
  if (afterLoss) *afterLoss = front->afterLoss;
  return true;
}

}  // namespace brenmar
