#include "midi/fragment_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace brenmar {
namespace {

constexpr std::size_t kHeader = 4;

// Fragment number `n` of a sequence: its length and bytes follow from n, and its first four
// bytes are n itself, so a consumer can check every byte and the order without a copy.
Bytes Numbered(std::uint32_t n, std::size_t length) {
  Bytes bytes(std::max<std::size_t>(length, sizeof n));
  std::memcpy(bytes.data(), &n, sizeof n);
  for (std::size_t i = sizeof n; i < bytes.size(); ++i) bytes[i] = static_cast<Byte>(n * 31 + i);
  return bytes;
}

std::uint32_t NumberOf(const Bytes& bytes) {
  std::uint32_t n = 0;
  std::memcpy(&n, bytes.data(), sizeof n);
  return n;
}

TEST(FragmentRing, CapacityIsRoundedUpToAPowerOfTwo) {
  EXPECT_EQ(FragmentRing(1).Capacity(), 64u);
  EXPECT_EQ(FragmentRing(100).Capacity(), 128u);
  EXPECT_EQ(FragmentRing(4096).Capacity(), 4096u);
}

// Record lengths that do not divide the capacity move every header across the end in turn.
TEST(FragmentRing, FragmentsComeOutWholeAndInOrderAcrossTheEnd) {
  for (const std::size_t length : {1u, 3u, 5u, 13u, 27u, 59u}) {
    FragmentRing ring(64);
    std::uint32_t pushed = 0;
    std::uint32_t popped = 0;
    Bytes out;
    // Keep the ring as full as it gets, so records wrap while others are still waiting.
    while (popped < 200) {
      while (pushed < 200 && ring.Push(Numbered(pushed, length))) ++pushed;
      ASSERT_TRUE(ring.Pop(out)) << "length " << length;
      ASSERT_EQ(out, Numbered(popped, length)) << "length " << length << ", fragment " << popped;
      ++popped;
    }
    EXPECT_FALSE(ring.Pop(out));
    // The ring was refusing pushes at times, so records wrapped while others were still waiting.
    EXPECT_GT(ring.TakeLost(), 0u);
  }
}

TEST(FragmentRing, EmptyFragmentCarriesNothing) {
  FragmentRing ring(64);
  EXPECT_TRUE(ring.Push(ByteView{}));
  EXPECT_FALSE(ring.Peek());
}

TEST(FragmentRing, FullRingDropsCountsAndMarksTheNextFragment) {
  FragmentRing ring(64);
  const Bytes ten(10, 0x11);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ring.Push(ten));  // 4 × 14 of 64 bytes
  EXPECT_FALSE(ring.Push(ten));
  EXPECT_FALSE(ring.Push(Bytes(5, 0x22)));
  EXPECT_EQ(ring.TakeLost(), 2u);
  EXPECT_EQ(ring.TakeLost(), 0u);

  Bytes out;
  bool afterLoss = true;
  ASSERT_TRUE(ring.Pop(out, &afterLoss));
  EXPECT_FALSE(afterLoss);
  ASSERT_TRUE(ring.Push(Bytes{0x90, 60, 100}));
  ASSERT_TRUE(ring.Push(Bytes{0x80, 60, 0}));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ring.Pop(out, &afterLoss));
    EXPECT_EQ(out, ten);
    EXPECT_FALSE(afterLoss);
  }
  ASSERT_TRUE(ring.Pop(out, &afterLoss));
  EXPECT_EQ(out, (Bytes{0x90, 60, 100}));
  EXPECT_TRUE(afterLoss);
  ASSERT_TRUE(ring.Pop(out, &afterLoss));
  EXPECT_EQ(out, (Bytes{0x80, 60, 0}));
  EXPECT_FALSE(afterLoss);
}

struct FitCase {
  const char* what;
  std::size_t used;    // payload bytes already waiting, in one record
  std::size_t length;  // of the fragment pushed next
  bool fits;
};

class FragmentRingFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(FragmentRingFit, AFragmentGoesInWholeOrNotAtAll) {
  const FitCase& c = GetParam();
  FragmentRing ring(128);
  if (c.used > 0) {
    ASSERT_TRUE(ring.Push(Bytes(c.used, 0x01)));
  }
  const Bytes fragment = Numbered(7, c.length);
  EXPECT_EQ(ring.Push(fragment), c.fits);
  EXPECT_EQ(ring.TakeLost(), c.fits ? 0u : 1u);
  Bytes out;
  if (c.used > 0) {
    ASSERT_TRUE(ring.Pop(out));
    EXPECT_EQ(out, Bytes(c.used, 0x01));
  }
  if (c.fits) {
    ASSERT_TRUE(ring.Pop(out));
    EXPECT_EQ(out, fragment);
  }
  EXPECT_FALSE(ring.Pop(out));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FragmentRingFit,
    ::testing::Values(FitCase{"largest_into_empty", 0, 128 - kHeader, true},
                      FitCase{"one_over_the_ring", 0, 128 - kHeader + 1, false},
                      FitCase{"far_over_the_ring", 0, 5000, false},
                      FitCase{"exactly_the_free_space", 60, 128 - (kHeader + 60) - kHeader, true},
                      FitCase{"one_over_the_free_space", 60, 128 - (kHeader + 60) - kHeader + 1, false},
                      FitCase{"far_over_the_free_space", 100, 30, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FragmentRing, LargestFragmentFillsAnEmptyRing) {
  FragmentRing ring(256);
  EXPECT_EQ(ring.LargestFragment(), 256 - kHeader);
  ASSERT_TRUE(ring.Push(Numbered(1, ring.LargestFragment())));
  EXPECT_FALSE(ring.Push(Bytes{0xF8}));
}

std::size_t StressLength(std::uint32_t n) { return 4 + (n * 37u) % 300u; }

// Every fragment of a known sequence crosses between two threads through a small ring that wraps
// thousands of times; a producer that finds the ring full tries again.
TEST(FragmentRing, TwoThreadsPassEveryByteInOrder) {
  constexpr std::uint32_t kCount = 100'000;
  FragmentRing ring(1024);
  std::thread producer([&] {
    for (std::uint32_t n = 0; n < kCount; ++n) {
      const Bytes fragment = Numbered(n, StressLength(n));
      while (!ring.Push(fragment)) std::this_thread::yield();
    }
  });
  Bytes out;
  std::uint32_t expected = 0;
  bool afterLoss = false;
  while (expected < kCount) {
    if (!ring.Pop(out, &afterLoss)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(out, Numbered(expected, StressLength(expected))) << "fragment " << expected;
    ++expected;
  }
  producer.join();
  EXPECT_FALSE(ring.Pop(out));
}

// A producer that never waits (as on a real-time thread) loses fragments when the consumer is
// slow; what does arrive is intact and in order, and a mark sits exactly where something is missing.
TEST(FragmentRing, TwoThreadsLoseWholeFragmentsOnlyAndMarkTheGaps) {
  constexpr std::uint32_t kCount = 100'000;
  FragmentRing ring(512);
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (std::uint32_t n = 0; n < kCount; ++n) ring.Push(Numbered(n, StressLength(n)));
    done = true;
  });
  Bytes out;
  bool afterLoss = false;
  std::int64_t previous = -1;
  std::size_t received = 0;
  std::size_t marks = 0;
  for (;;) {
    const bool finished = done;
    if (!ring.Pop(out, &afterLoss)) {
      if (finished) break;
      std::this_thread::yield();
      continue;
    }
    const std::uint32_t n = NumberOf(out);
    ASSERT_GT(static_cast<std::int64_t>(n), previous);
    ASSERT_EQ(out, Numbered(n, StressLength(n)));
    ASSERT_EQ(afterLoss, static_cast<std::int64_t>(n) != previous + 1) << "fragment " << n;
    marks += afterLoss;
    previous = n;
    ++received;
  }
  producer.join();
  EXPECT_EQ(received + ring.TakeLost(), kCount);
  EXPECT_LE(marks, kCount - received);
}

}  // namespace
}  // namespace brenmar
