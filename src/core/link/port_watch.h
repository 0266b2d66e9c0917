#pragma once

#include <string>
#include <vector>

namespace brenmar {

// Interfaces come and go: a USB cable is pulled, a JACK client ends. One port the program uses
// (the instrument's input or output, the keyboard controller): the name the user enabled and
// the name of what is open now. Checked against each new listing of the system's ports, it says
// when the open port has gone and when the wanted one is back, so that it is opened again.
class PortWatch {
 public:
  enum class Action { None, Gone, Reopen };
  struct Step {
    Action action = Action::None;
    int index = -1;  // Reopen: the wanted port's position in the listing
  };

  // The port the user chose (Enable, or remembered from the last run). Empty wants nothing.
  void Want(std::string name) { wanted_ = std::move(name); }
  // What was opened (empty: nothing is open).
  void Opened(std::string name) { open_ = std::move(name); }
  void Closed() { open_.clear(); }

  const std::string& Wanted() const { return wanted_; }
  const std::string& Open() const { return open_; }
  bool Missing() const { return !wanted_.empty() && open_ != wanted_; }

  // Gone: the open port is no longer listed (the caller closes it; it counts as closed here).
  // Reopen: the wanted port is listed again while something else or nothing is open.
  Step Check(const std::vector<std::string>& names);

 private:
  std::string wanted_;
  std::string open_;
};

}  // namespace brenmar
