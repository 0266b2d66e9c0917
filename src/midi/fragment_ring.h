#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/common/bytes.h"

namespace brenmar {

// A queue of byte strings ("fragments") from one producer thread to one consumer thread, in one
// block of memory allocated up front. It carries MIDI between a backend's real-time thread and
// the thread that owns the port, so neither side ever waits for the other or allocates: each
// record is a four-byte header and the bytes, written wherever the free space starts (wrapping
// around the end of the block), and published with one store of the write index.
// A fragment that does not fit into the free space is dropped and counted, never split; the next
// fragment that fits carries a mark, so the consumer knows where bytes went missing.
class FragmentRing {
 public:
  // The capacity in bytes, headers included; rounded up to a power of two.
  explicit FragmentRing(std::size_t capacity);
  FragmentRing(const FragmentRing&) = delete;
  FragmentRing& operator=(const FragmentRing&) = delete;

  std::size_t Capacity() const { return mask_ + 1; }
  // A fragment longer than this never fits, even into an empty ring.
  std::size_t LargestFragment() const { return Capacity() - kHeader; }

  // Producer. false: it did not fit and was dropped. An empty fragment is nothing to carry.
  bool Push(ByteView fragment) noexcept;

  // Consumer.
  struct Front {
    std::size_t size;
    bool afterLoss;  // fragments were dropped between this one and the one before
  };
  std::optional<Front> Peek() const noexcept;
  // Copies the oldest fragment to `out`, which has room for Peek()->size bytes, and removes it.
  void PopInto(Byte* out) noexcept;
  // The oldest fragment into `out`, reusing its storage; false when there is none.
  bool Pop(Bytes& out, bool* afterLoss = nullptr);
  // Fragments dropped since the last call; readable from any thread.
  std::size_t TakeLost() noexcept { return lost_.exchange(0, std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kHeader = sizeof(std::uint32_t);

  void Write(std::size_t at, const void* from, std::size_t count) noexcept;
  void Read(std::size_t at, void* to, std::size_t count) const noexcept;
  std::uint32_t HeaderAt(std::size_t at) const noexcept;

  std::unique_ptr<Byte[]> buffer_;
  std::size_t mask_;

  // Each side's index and what only it touches share a cache line, away from the other side's.
  alignas(64) std::atomic<std::size_t> head_{0};  // bytes ever written
  std::size_t tailSeen_ = 0;                      // the producer's last look at tail_
  bool lossPending_ = false;
  alignas(64) std::atomic<std::size_t> tail_{0};  // bytes ever read
  alignas(64) std::atomic<std::size_t> lost_{0};

  static_assert(std::atomic<std::size_t>::is_always_lock_free);
};

}  // namespace brenmar
