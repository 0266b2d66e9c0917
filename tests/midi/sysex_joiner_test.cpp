/*
 * Table-driven tests for SysExJoiner. Each case feeds its pieces through one Feed call apiece,
 * collects what the message callback receives and counts the problem reports, then compares both
 * with the case and with DroppedFrames. A second table calls Interrupt between two runs of pieces,
 * and requires that no broken frame comes out after it and that a loss is counted only in
 * DroppedFrames.
 */
#include "midi/sysex_joiner.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

// Expected messages are listed in the order they come out. The test also requires problems to
// equal DroppedFrames, so each report here stands for one dropped frame.
struct JoinCase {
  const char* what;
  std::vector<Bytes> pieces;
  std::vector<Bytes> messages;
  std::size_t problems;
};

class SysExJoinerTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(SysExJoinerTest, JoinsPiecesIntoWholeMessages) {
  const JoinCase& c = GetParam();
  std::vector<Bytes> messages;
  std::vector<std::string> problems;
  // The 16 is the bound the "frame over the limit" case exceeds: its first frame runs to 18 bytes
  // across two pieces and is dropped, while the 3-byte frame after it still passes.
  SysExJoiner joiner([&](Bytes m) { messages.push_back(std::move(m)); },
                     [&](const std::string& text) { problems.push_back(text); }, 16);
  for (const Bytes& piece : c.pieces) joiner.Feed(piece);
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(problems.size(), c.problems);
  EXPECT_EQ(joiner.DroppedFrames(), c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SysExJoinerTest,
    ::testing::Values(
        JoinCase{"whole frame", {{0xF0, 0x41, 0x10, 0xF7}}, {{0xF0, 0x41, 0x10, 0xF7}}, 0},
        JoinCase{"note passes", {{0x90, 0x3C, 0x40}}, {{0x90, 0x3C, 0x40}}, 0},
        JoinCase{"three pieces",
                 {{0xF0, 0x41}, {0x10, 0x00}, {0x10, 0xF7}},
                 {{0xF0, 0x41, 0x10, 0x00, 0x10, 0xF7}},
                 0},
        JoinCase{"clock inside a frame comes out first",
                 {{0xF0, 0x41}, {0xF8}, {0x10, 0xF7}},
                 {{0xF8}, {0xF0, 0x41, 0x10, 0xF7}},
                 0},
        JoinCase{"two frames in one piece",
                 {{0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}},
                 {{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}},
                 0},
        JoinCase{"note cuts a frame short", {{0xF0, 0x41, 0x10}, {0x90, 0x3C, 0x40}}, {{0x90, 0x3C, 0x40}}, 1},
        JoinCase{"new frame cuts the old one", {{0xF0, 0x41}, {0xF0, 0x42, 0xF7}}, {{0xF0, 0x42, 0xF7}}, 1},
        JoinCase{"frame over the limit",
                 {{0xF0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16, 0xF7}, {0xF0, 0x01, 0xF7}},
                 {{0xF0, 0x01, 0xF7}},
                 1}),
    [](const auto& info) {
      // gtest parameter names may hold only letters, digits and underscores, so "two frames in one
      // piece" becomes two_frames_in_one_piece; the cast keeps isalnum from seeing a negative
      // char.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

struct LossCase {
  const char* what;
  std::vector<Bytes> before;  // pieces fed before the loss
  std::vector<Bytes> after;
  std::vector<Bytes> messages;
  // Counts only a partial frame held when Interrupt is called. A tail arriving after the loss is
  // discarded without being counted, as the "start of a frame lost" case expects 0.
  std::size_t droppedFrames;
};

class SysExJoinerLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(SysExJoinerLossTest, NoBrokenFrameCrossesALoss) {
  const LossCase& c = GetParam();
  std::vector<Bytes> messages;
  std::size_t problems = 0;
  // No size bound is passed here, unlike the first table.
  SysExJoiner joiner([&](Bytes m) { messages.push_back(std::move(m)); }, [&](const std::string&) { ++problems; });
  for (const Bytes& piece : c.before) joiner.Feed(piece);
  joiner.Interrupt();
  for (const Bytes& piece : c.after) joiner.Feed(piece);
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(joiner.DroppedFrames(), c.droppedFrames);
  // In "a new frame right after the loss" the partial F0 41 is already dropped by Interrupt, so
  // the new F0 reports nothing.
  EXPECT_EQ(problems, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, SysExJoinerLossTest,
    ::testing::Values(
        LossCase{"middle of a frame lost", {{0xF0, 0x41, 0x10}}, {{0x00, 0x10, 0xF7}}, {}, 1},
        LossCase{"start of a frame lost",
                 {},
                 {{0x00, 0x10}, {0x10, 0xF7}, {0xF0, 0x01, 0xF7}},
                 {{0xF0, 0x01, 0xF7}},
                 0},
        LossCase{"note after the lost tail in one piece",
                 {},
                 {{0x10, 0xF7, 0x90, 0x3C, 0x40}},
                 {{0x90, 0x3C, 0x40}},
                 0},
        LossCase{"status byte ends the lost tail", {}, {{0x10, 0x11, 0x90, 0x3C, 0x40}}, {{0x90, 0x3C, 0x40}}, 0},
        LossCase{"clock inside a lost tail still passes", {}, {{0x10, 0xF8, 0x11, 0xF7}}, {{0xF8}}, 0},
        LossCase{"loss between whole messages costs nothing",
                 {{0x90, 0x3C, 0x40}},
                 {{0x80, 0x3C, 0x00}},
                 {{0x90, 0x3C, 0x40}, {0x80, 0x3C, 0x00}},
                 0},
        LossCase{"a new frame right after the loss", {{0xF0, 0x41}}, {{0xF0, 0x42, 0xF7}}, {{0xF0, 0x42, 0xF7}}, 1}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace brenmar
