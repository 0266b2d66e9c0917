/*
 * Keeps a bounded history of sent frames: Append drops the oldest frame once more than kCapacity
 * are held, and Text joins their log lines.
 */
#include "core/link/sent_log.h"

#include "core/link/sysex.h"

namespace brenmar {

void SentLog::Append(ByteView frame) {
  frames_.emplace_back(frame.begin(), frame.end());
  if (frames_.size() > kCapacity) frames_.pop_front();
}

std::string SentLog::Text() const {
  std::string text;
  for (const Bytes& frame : frames_) {
    text += FormatLogLine(frame);
    text += "\r\n";
  }
  return text;
}

}  // namespace brenmar
