#include "core/link/port_watch.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

using Action = PortWatch::Action;
using Names = std::vector<std::string>;

// A cable pulled and plugged in again, in another socket: the port goes, nothing happens while
// it is away, it is opened again at its new place, and then left alone.
TEST(PortWatch, APortThatGoesIsReportedOnceAndReopenedWhereverItComesBack) {
  PortWatch watch;
  watch.Want("UM-ONE");
  watch.Opened("UM-ONE");
  struct Turn {
    Names listing;
    Action action;
    int index;
  };
  const Turn turns[] = {
      {{"Virtual XV-5080", "UM-ONE"}, Action::None, -1},
      {{"Virtual XV-5080"}, Action::Gone, -1},
      {{"Virtual XV-5080"}, Action::None, -1},
      {{"Virtual XV-5080", "Other", "UM-ONE"}, Action::Reopen, 2},
  };
  for (const Turn& t : turns) {
    const PortWatch::Step step = watch.Check(t.listing);
    EXPECT_EQ(step.action, t.action) << t.listing.size();
    EXPECT_EQ(step.index, t.index);
  }
  watch.Opened("UM-ONE");
  EXPECT_FALSE(watch.Missing());
  EXPECT_EQ(watch.Check({"UM-ONE"}).action, Action::None);
}

TEST(PortWatch, TheRememberedPortReplacesTheFallbackWhenItAppears) {
  PortWatch watch;
  watch.Want("xv:out");
  watch.Opened("Virtual XV-5080");  // what start-up fell back to
  EXPECT_TRUE(watch.Missing());
  EXPECT_EQ(watch.Check({"Virtual XV-5080"}).action, Action::None);
  const PortWatch::Step step = watch.Check({"Virtual XV-5080", "xv:out"});
  EXPECT_EQ(step.action, Action::Reopen);
  EXPECT_EQ(step.index, 1);
}

TEST(PortWatch, NothingWantedNothingDone) {
  PortWatch watch;
  EXPECT_EQ(watch.Check({}).action, Action::None);
  EXPECT_EQ(watch.Check({"a"}).action, Action::None);
  EXPECT_FALSE(watch.Missing());
}

}  // namespace
}  // namespace brenmar
