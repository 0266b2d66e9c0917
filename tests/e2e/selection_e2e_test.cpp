// Program selection between the editor and the instrument: a selection made on either side
// loads the program into the instrument's temporary area, so that fetching that area brings
// the chosen program.
#include <gtest/gtest.h>

#include <functional>

#include "core/editing/performance_ops.h"
#include "core/editing/refresh.h"
#include "core/memory/value_codec.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar::testing {
namespace {

std::string Padded(std::string name) {
  name.resize(kNameLength, ' ');
  return name;
}

void NameOnInstrument(VirtualInstrument& instrument, Area area, int slot, const std::string& name) {
  const auto text = EncodeName(name);
  instrument.Write(ParamAddress(BlockRef{area, slot, kBlockCommon, 0}, 0), Bytes(text.begin(), text.end()));
}

// The common block of a temporary area fetched into the editor's image; its name.
std::string FetchName(InstrumentRig& rig, Area area, int slot) {
  const BlockRef common{area, slot, kBlockCommon, 0};
  rig.engine.chain.Request(common);
  rig.Run();
  return DecodeName(GetBlockBytes(rig.session.images, common, 0, kNameLength));
}

TEST(ProgramSelection, TheEditorsSelectionThenAFetchBringsTheChosenProgram) {
  const struct {
    const char* what;
    std::function<void(Session&)> select;
    Area area;
    int slot;
    const char* name;
  } cases[] = {
      {"preset patch PR-B 004", [](Session& s) { ShowSelectedProgram(s, 87, 65, 3); }, Area::Patch, kPatchModeSlot,
       "Phripphuzz"},
      {"user rhythm set 2", [](Session& s) { ShowSelectedProgram(s, 86, 0, 1); }, Area::Rhythm, kPatchModeSlot,
       "Kit Two"},
      {"user performance 4", [](Session& s) { ShowPerformanceSelection(s, 85, 0, 3); }, Area::Performance, 0,
       "Split Four"},
      {"user patch 10 on part 3", [](Session& s) { SetPartProgram(s, 2, 87, 0, 9); }, Area::Patch, 2, "Lead Ten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstrumentRig rig;
    NameOnInstrument(rig.instrument, Area::UserRhythm, 1, "Kit Two");
    NameOnInstrument(rig.instrument, Area::UserPerformance, 3, "Split Four");
    NameOnInstrument(rig.instrument, Area::UserPatch, 9, "Lead Ten");
    c.select(rig.session);
    rig.Run();
    EXPECT_EQ(FetchName(rig, c.area, c.slot), Padded(c.name));
  }
}

TEST(ProgramSelection, APanelSelectionSwitchesTheEditorsViewAndItsProgram) {
  InstrumentRig rig;
  rig.session.edit.EditMode = Mode::Patch;
  NameOnInstrument(rig.instrument, Area::UserPerformance, 3, "Split Four");

  ASSERT_TRUE(rig.instrument.SelectOnPanel(85, 0, 3));
  rig.Run();
  EXPECT_EQ(rig.session.edit.EditMode, Mode::Performance);
  EXPECT_EQ(GetBlockBytes(rig.session.images, {Area::System, 0, kBlockCommon, 0}, 14, 3), (Bytes{85, 0, 3}));
  EXPECT_EQ(FetchName(rig, Area::Performance, 0), Padded("Split Four"));

  ASSERT_TRUE(rig.instrument.SelectOnPanel(87, 64, 0));
  rig.Run();
  EXPECT_EQ(rig.session.edit.EditMode, Mode::Patch);
  EXPECT_EQ(GetBlockBytes(rig.session.images, {Area::System, 0, kBlockCommon, 0}, 18, 3), (Bytes{87, 64, 0}));
  EXPECT_EQ(FetchName(rig, Area::Patch, kPatchModeSlot), Padded("128VoicePno"));
  // The editor showed what the instrument chose and sent nothing back but its requests.
  EXPECT_EQ(rig.instrument.GetCounters().dataSets, 0u);
}

}  // namespace
}  // namespace brenmar::testing
