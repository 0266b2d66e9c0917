/*
 * Reads back each recorded block through the request chain, one at a time, and compares the answer
 * with the bytes that were sent. Start resets all state and begins a first round over every block;
 * each answer either ends the run, when none came, or advances next_ and calls Next, which asks
 * for the following block or closes the round. EndRound sends the differing blocks again and
 * starts a smaller round over just those, then Finish hands the result to the caller. The answers
 * come back through chain callbacks, so running_ is checked first in each step.
 */
#include "core/engine/verifier.h"

#include <algorithm>
#include <numeric>

#include "core/memory/block_decoder.h"

namespace brenmar {

std::string Verifier::Result::Text() const {
  // A lost answer outranks everything else: the chain's failure text is shown as it stands.
  if (!noAnswer.empty()) return noAnswer;
  if (verified) {
    std::string text = " Verified: " + std::to_string(blocks) + " blocks read back and equal";
    if (resent > 0) text += " (" + std::to_string(resent) + " sent again)";
    return text;
  }
  std::string text = " Not verified: ";
  // With kNamed at 4 and six failed blocks, four are named and " and 2 more" follows.
  for (std::size_t i = 0; i < failed.size() && i < kNamed; ++i) {
    if (i > 0) text += ", ";
    const BlockRef& ref = failed[i];
    text += DescribeBlock(ref) + " (" + FormatHexSpaced(ParamAddress(ref, 0)) + ")";
  }
  if (failed.size() > kNamed) text += " and " + std::to_string(failed.size() - kNamed) + " more";
  text += " would not take";
  return text;
}

Verifier::Verifier(RequestChain& chain, BlockSender& sender) : chain_(chain), sender_(sender) {}

void Verifier::Start(std::vector<SentBlock> blocks, Progress progress, Finished finished) {
  // Stop first ends a verification still running, and its pending read-back in the chain, before
  // its state is replaced.
  Stop();
  blocks_ = std::move(blocks);
  progress_ = std::move(progress);
  finished_ = std::move(finished);
  result_ = Result{};
  result_.blocks = blocks_.size();
  round_.resize(blocks_.size());
  // The first round reads back every block: round_ becomes 0, 1, ..., n-1.
  std::iota(round_.begin(), round_.end(), std::size_t{0});
  different_.clear();
  next_ = 0;
  resends_ = 0;
  // The chain's repeat count keeps growing across runs; Finish subtracts this value, so the result
  // counts only this verification's repeats.
  repeatsAtStart_ = chain_.RequestsRepeated();
  running_ = true;
  Next();
}

void Verifier::Stop() {
  if (!running_) return;
  running_ = false;
  chain_.Stop();
}

void Verifier::Next() {
  if (!running_) return;
  // An empty block list ends the first round at once, and EndRound reports it verified with zero
  // blocks.
  if (next_ >= round_.size()) return EndRound();
  const SentBlock& block = blocks_[round_[next_]];
  chain_.ReadBack(ParamAddress(block.ref, block.offset), block.data.size(), DescribeBlock(block.ref),
                  [this](const Bytes* data, const std::string& failure) { OnAnswer(data, failure); });
}

void Verifier::OnAnswer(const Bytes* data, const std::string& failure) {
  if (!running_) return;
  if (!data) {
    // No answer ends the whole verification at once: failed stays empty and verified stays false.
    result_.noAnswer = failure;
    return Finish();
  }
  const std::size_t index = round_[next_];
  // Whole byte vectors are compared, so an answer of another length also counts as different.
  if (*data != blocks_[index].data) different_.push_back(index);
  ++next_;
  // Progress counts within the current round: a second round over 3 blocks reports 1 of 3, 2 of 3,
  // 3 of 3.
  if (progress_) progress_(next_, round_.size());
  Next();
}

void Verifier::EndRound() {
  // With kResends at 2, a block is read back at most three times: in the first round and after
  // each of two resends.
  if (different_.empty() || resends_ >= kResends) {
    for (std::size_t index : different_) result_.failed.push_back(blocks_[index].ref);
    result_.verified = different_.empty();
    return Finish();
  }
  // Every block that differed goes again, then each is read back once more.
  ++resends_;
  round_ = std::move(different_);
  different_.clear();
  next_ = 0;
  for (std::size_t index : round_) {
    const SentBlock& block = blocks_[index];
    // All differing blocks are sent before the first of them is read back again by Next.
    sender_.SendBlock(block.ref, block.offset, block.data, false);
    ++result_.resent;
  }
  Next();
}

void Verifier::Finish() {
  running_ = false;
  // The min keeps the subtraction from wrapping if the counter is now below its start value; 10 at
  // start and 13 now gives 3.
  result_.requestsRepeated = chain_.RequestsRepeated() - std::min(chain_.RequestsRepeated(), repeatsAtStart_);
  if (finished_) finished_(result_);
}

}  // namespace brenmar
