#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace brenmar {

// A progress line on a terminal, written over in place: each new text is padded with blanks to
// cover the longer one before it.
class RewrittenLine {
 public:
  explicit RewrittenLine(std::ostream& err) : err_(err) {}

  void Show(std::string line) {
    const std::size_t shown = line.size();
    if (line.size() < width_) line.append(width_ - line.size(), ' ');
    width_ = shown;
    err_ << '\r' << line << std::flush;
    open_ = true;
  }

  // Ends the line before other text follows.
  void End() {
    if (open_) err_ << "\n";
    open_ = false;
  }

 private:
  std::ostream& err_;
  std::size_t width_ = 0;
  bool open_ = false;
};

}  // namespace brenmar
