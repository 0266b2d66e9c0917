/*
 * Checks that choosing a new current tone, S-Key or rhythm key announces the change to watchers
 * first and then refills that instance's views from the edited slot's image, without sending
 * SysEx. Heard puts both kinds of notice into one ordered list, so a test can check that the
 * announcement comes before the refills. Other tests check that an out-of-range instance is
 * refused silently, that a received edit reaches views only for the current instance of the
 * current part, and that a reset watch handle hears nothing more.
 */
#include "core/editing/current_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editing/apply_received.h"
#include "core/memory/images.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

// What the windows of a session heard, in order: "current <instance>" or "<index>=<value>".
struct Heard {
  std::vector<std::string> events;
  std::vector<ParamUpdate> updates;
  std::vector<int> currentSeen;  // CurrentTone or CurrentSKey when the change was announced

  void Listen(Session& session, ParamGroup group, std::initializer_list<int> indexes) {
    session.hub.WatchCurrent([this, &session](const CurrentChange& c) {
      events.push_back("current " + std::to_string(c.instance));
      // The session is read inside the callback, so this records whether the new instance was
      // already stored when watchers were told.
      currentSeen.push_back(c.group == ParamGroup::Tone ? session.edit.CurrentTone : session.edit.CurrentSKey);
    });
    for (int index : indexes) {
      // Watching kCurrentInstance rather than a fixed instance, so updates arrive for whichever
      // instance has just become current.
      session.hub.Watch({group, kCurrentInstance, index}, [this](const ParamUpdate& u) {
        events.push_back(std::to_string(u.index) + "=" + std::to_string(u.value));
        updates.push_back(u);
      });
    }
  }
};

class CurrentInstanceTest : public testing::Test, public EditingSession {
 protected:
  void Listen(ParamGroup group, std::initializer_list<int> indexes) { heard.Listen(s(), group, indexes); }
  Heard heard;
};

struct Case {
  const char* name;
  Mode mode;
  int part;
};
// Both cases set part value 4, which the case names call part 5.
constexpr Case kModes[] = {{"Patch mode", Mode::Patch, 4}, {"Performance part 5", Mode::Performance, 4}};

TEST(CurrentToneTest, ANewToneIsAnnouncedThenItsViewsRefillFromTheEditedSlot) {
  for (const Case& c : kModes) {
    SCOPED_TRACE(c.name);
    EditingSession editing;
    Session& s = editing.s();
    s.edit.EditMode = c.mode;
    s.edit.CurrentPart = c.part;
    const int edited = s.edit.EditSlot();
    // Any slot other than the edited one; its byte 55 at index 73 must never be heard, which
    // proves the refill reads the edited slot.
    const int other = edited == 32 ? 4 : 32;
    PutBlockBytes(s.images, BlockRef{Area::Patch, edited, kBlockRepeat32, 2}, 73, Bytes{99});
    PutBlockBytes(s.images, BlockRef{Area::Patch, edited, kBlockRepeat32, 2}, 110, Bytes{1, 5});
    PutBlockBytes(s.images, BlockRef{Area::Patch, other, kBlockRepeat32, 2}, 73, Bytes{55});
    Heard heard;
    heard.Listen(s, ParamGroup::Tone, {73, 110});

    EXPECT_TRUE(SetCurrentTone(s, 2));

    EXPECT_EQ(s.edit.CurrentTone, 2);
    // Index 110 spans two bytes read as nibbles: 1 × 16 + 5 = 21.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"current 2", "73=99", "110=21"}));
    EXPECT_EQ(heard.currentSeen, std::vector<int>{2});
    for (const ParamUpdate& u : heard.updates) EXPECT_EQ(u.origin, ChangeOrigin::Fill);
    // A refill changes only the views: nothing goes out on the wire, and sending is not left
    // suppressed afterwards.
    EXPECT_TRUE(editing.wire.sysEx.empty());
    EXPECT_FALSE(s.edit.SuppressSend);
  }
}

TEST_F(CurrentInstanceTest, ANewSKeyIsAnnouncedThenItsViewsRefill) {
  s().edit.EditMode = Mode::Patch;
  // Index 0 spans bytes 0 to 3 and index 5 is byte 5; byte 4 is not watched.
  PutBlockBytes(s().images, BlockRef{Area::Patch, 32, kBlockSKey, 87}, 0, Bytes{0, 1, 2, 3, 1, 7});
  Listen(ParamGroup::SKey, {0, 5});
  EXPECT_TRUE(SetCurrentSKey(s(), 87));
  EXPECT_EQ(s().edit.CurrentSKey, 87);
  // The sample number is the four nibbles 0 1 2 3.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"current 87", "0=291", "5=7"}));
  EXPECT_TRUE(wire.sysEx.empty());
}

TEST_F(CurrentInstanceTest, ANewRhythmKeyIsAnnouncedThenItsViewsRefill) {
  s().edit.EditMode = Mode::Rhythm;
  // Key index 56 (key 77) is the first whose block address carries into the next byte.
  PutBlockBytes(s().images, BlockRef{Area::Rhythm, 32, kBlockRepeat16, 56}, 14, Bytes{101});
  Listen(ParamGroup::RhythmTone, {14});
  EXPECT_TRUE(SetCurrentKey(s(), 56));
  EXPECT_EQ(s().edit.CurrentKey, 56);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"current 56", "14=101"}));
  EXPECT_TRUE(wire.sysEx.empty());
  // Keys on both sides of the accepted range are refused, and the key chosen before stays current.
  for (int key : {-1, 88}) EXPECT_FALSE(SetCurrentKey(s(), key)) << key;
  EXPECT_EQ(s().edit.CurrentKey, 56);
}

TEST_F(CurrentInstanceTest, AnInstanceOutOfRangeChangesNothing) {
  Listen(ParamGroup::Tone, {73});
  s().edit.CurrentTone = 1;
  s().edit.CurrentSKey = 5;
  for (int tone : {-1, 4, 100}) EXPECT_FALSE(SetCurrentTone(s(), tone)) << tone;
  for (int sKey : {-1, 88}) EXPECT_FALSE(SetCurrentSKey(s(), sKey)) << sKey;
  EXPECT_EQ(s().edit.CurrentTone, 1);
  EXPECT_EQ(s().edit.CurrentSKey, 5);
  // A refused instance is neither announced nor refilled.
  EXPECT_TRUE(heard.events.empty());
}

TEST_F(CurrentInstanceTest, TheInstrumentsEditOfTheCurrentSKeyReachesItsViews) {
  s().edit.EditMode = Mode::Performance;
  s().edit.CurrentPart = 5;
  s().edit.CurrentSKey = 40;
  Listen(ParamGroup::SKey, {6});
  struct Edit {
    const char* name;
    Address address;
    Byte value;
    ApplyOutcome outcome;
  };
  // Per the case names, only the first address is the current S-Key of the current part; the
  // second differs in S-Key and the third in part, so they update the image only.
  const Edit edits[] = {
      {"current S-Key of part 6", {0x12, 0x20, 0x3A, 0x06}, 90, ApplyOutcome::Views},
      {"another S-Key of part 6", {0x12, 0x20, 0x3B, 0x06}, 91, ApplyOutcome::Views},
      {"the same S-Key of part 5", {0x12, 0x00, 0x3A, 0x06}, 92, ApplyOutcome::ImageOnly},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    const auto location = ResolveAddress(e.address);
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(ApplyReceivedParam(s(), *location, Bytes{e.value}), e.outcome);
  }
  EXPECT_EQ(heard.events, std::vector<std::string>{"6=90"});
  ASSERT_EQ(heard.updates.size(), 1u);
  EXPECT_EQ(heard.updates[0].origin, ChangeOrigin::Received);
  EXPECT_TRUE(wire.sysEx.empty());
}

TEST_F(CurrentInstanceTest, AWindowThatWentHearsNoMore) {
  int calls = 0;
  std::vector<WatchHandle> windows;
  windows.emplace_back(s().hub, s().hub.WatchCurrent([&](const CurrentChange&) { ++calls; }));
  // One that goes while it is being told: the others are still told.
  windows.emplace_back(s().hub, s().hub.WatchCurrent([&](const CurrentChange&) {
    ++calls;
    // The second watcher drops the first during the same dispatch; both are still counted once.
    windows[0].Reset();
  }));
  // Counted after both watches exist, and including any watches the fixture already holds.
  const std::size_t live = s().hub.WatchCount();
  EXPECT_TRUE(SetCurrentTone(s(), 1));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s().hub.WatchCount(), live - 1);
  windows[1].Reset();
  EXPECT_TRUE(SetCurrentSKey(s(), 3));
  // After both handles reset, a later change reaches neither watcher.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s().hub.WatchCount(), live - 2);
}

}  // namespace
}  // namespace brenmar
