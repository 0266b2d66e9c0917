#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/block_sender.h"
#include "core/engine/request_chain.h"

namespace brenmar {

// Reads back what was sent to the instrument and compares it byte for byte. The blocks that
// differ are sent again and read back again, twice at most, so a restore is known to have
// landed or the blocks that would not take are named; it never loops.
class Verifier {
 public:
  static constexpr int kResends = 2;
  // How many of the blocks that would not take a result names before "and N more".
  static constexpr std::size_t kNamed = 4;

  struct Result {
    bool verified = false;
    std::size_t blocks = 0;           // blocks read back
    std::size_t resent = 0;           // sendings of blocks that differed
    std::vector<BlockRef> failed;     // still different after the last resend
    std::string noAnswer;             // the instrument stopped answering: the chain's text
    std::size_t requestsRepeated = 0; // read-back requests that had to be asked again

    // " Verified: 3328 blocks read back and equal" or what went wrong.
    std::string Text() const;
  };
  // done of total read-backs of the current round; the first round counts every block.
  using Progress = std::function<void(std::size_t done, std::size_t total)>;
  using Finished = std::function<void(const Result& result)>;

  Verifier(RequestChain& chain, BlockSender& sender);

  // Reads back `blocks` (what the sender recorded). Replaces a verification still running.
  void Start(std::vector<SentBlock> blocks, Progress progress, Finished finished);
  // Stops between two read-backs; nothing more is sent or reported.
  void Stop();
  bool Running() const { return running_; }

 private:
  void Next();
  void OnAnswer(const Bytes* data, const std::string& failure);
  void EndRound();
  void Finish();

  RequestChain& chain_;
  BlockSender& sender_;
  std::vector<SentBlock> blocks_;
  std::vector<std::size_t> round_;       // indexes into blocks_ to read back this round
  std::vector<std::size_t> different_;  // of this round
  std::size_t next_ = 0;
  int resends_ = 0;
  std::size_t repeatsAtStart_ = 0;
  Result result_;
  Progress progress_;
  Finished finished_;
  bool running_ = false;
};

}  // namespace brenmar
