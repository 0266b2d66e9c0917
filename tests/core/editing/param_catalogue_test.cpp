/*
 * Checks the parameter catalogue against the address map and against itself. Each group's
 * GroupInfo must name a block of its layout with the same size and instance count. Its entries
 * must tile that block without overlap and fit their value encodings, and its table and menu
 * ranges must resolve. Spot checks pin the widths of wide values, the coverage of envelope and
 * wave regions, and DisplayText for a few entries.
 */
#include "core/editing/param_catalogue.h"

#include <gtest/gtest.h>


namespace brenmar {
namespace {

// Gives the largest value the test lets each encoding carry; an entry whose max exceeds it fails
// the range check. For ProgramSelect this is 128 * 128 * 128 - 1 = 2097151.
int MaxOfEncoding(const ParamDef& def) {
  switch (def.encoding) {
    case ValueEncoding::Plain: return 127;
    case ValueEncoding::TwoDigit: return 255;
    case ValueEncoding::FourDigit: return 65535;
    case ValueEncoding::SystemFourDigit:
    case ValueEncoding::EffectNibbles: return 4095;
    case ValueEncoding::ProgramSelect: return 128 * 128 * 128 - 1;
  }
  // Reached only for an encoding outside the cases, where any max above 0 fails.
  return 0;
}

TEST(ParamCatalogue, GroupsMatchTheAddressMapBlocks) {
  for (ParamGroup group : kAllParamGroups) {
    const GroupInfo& info = GroupOf(group);
    EXPECT_EQ(info.group, group);
    const BlockDef* block = FindBlock(info.layout, info.blockCode);
    ASSERT_NE(block, nullptr) << info.name;
    EXPECT_EQ(block->size, info.size) << info.name;
    EXPECT_EQ(block->count, info.instances) << info.name;
  }
}

TEST(ParamCatalogue, EveryEntryLiesInsideItsBlockWithoutOverlap) {
  for (ParamGroup group : kAllParamGroups) {
    const GroupInfo& info = GroupOf(group);
    // owner[b] holds the index of the entry that claimed byte b, or -1 while it is free. A second
    // claim fails; for example, Tone's entry at 10 with width 2 claims bytes 10 and 11.
    std::vector<int> owner(static_cast<std::size_t>(info.size), -1);
    ASSERT_FALSE(Catalogue(group).empty()) << info.name;
    for (const ParamDef& def : Catalogue(group)) {
      EXPECT_EQ(def.group, group);
      EXPECT_GE(def.index, 0) << info.name << " " << def.label;
      EXPECT_LE(def.index + def.width, info.size) << info.name << " " << def.label;
      // Name entries have widths of their own, such as 12 bytes for PatchCommon 0, so only the
      // other entries must match their encoding's width.
      if (!def.IsName()) {
        EXPECT_EQ(def.width, static_cast<int>(EncodedWidth(def.encoding))) << def.label;
      }
      // The b < info.size bound keeps an entry that runs past the block, already reported above,
      // from indexing outside owner.
      for (int b = def.index; b < def.index + def.width && b < info.size; ++b) {
        EXPECT_EQ(owner[static_cast<std::size_t>(b)], -1)
            << info.name << ": byte " << b << " of " << def.label << " is also in entry " << owner[static_cast<std::size_t>(b)];
        owner[static_cast<std::size_t>(b)] = def.index;
      }
    }
  }
}

TEST(ParamCatalogue, RangesLabelsAndTablesAreUsable) {
  for (ParamGroup group : kAllParamGroups) {
    for (const ParamDef& def : Catalogue(group)) {
      EXPECT_FALSE(def.label.empty()) << GroupOf(group).name << " " << def.index;
      EXPECT_LE(def.min, def.max) << def.label;
      EXPECT_LE(def.max, MaxOfEncoding(def)) << def.label << ": its range does not fit its bytes";
      if (def.rule == DisplayRule::Table) {
        ASSERT_NE(def.table, ValueTable::None) << def.label;
        const ValueTableInfo* table = FindValueTable(def.table);
        ASSERT_NE(table, nullptr) << def.label;
        // Both ends of the control's range have a place in the table.
        EXPECT_TRUE(HasTableIndex(def.table, def.min) || def.min < table->first) << def.label << " min " << def.min;
        EXPECT_TRUE(HasTableIndex(def.table, def.max)) << def.label << " max " << def.max;
      }
      if (def.menu != ValueTable::None) {
        ASSERT_NE(FindValueTable(def.menu), nullptr) << def.label;
        // A menu needs an item for every value from min to max inclusive.
        for (int v = def.min; v <= def.max; ++v) EXPECT_TRUE(HasTableIndex(def.menu, v)) << def.label << " item " << v;
      }
    }
  }
}

TEST(ParamCatalogue, WideValuesHaveTheirWidths) {
  struct Case {
    ParamGroup group;
    int index;
    int width;
  };
  const Case cases[] = {
      {ParamGroup::PatchCommon, 0, 12},  {ParamGroup::PatchCommon, 31, 2}, {ParamGroup::Tone, 10, 2},
      {ParamGroup::Tone, 110, 2},        {ParamGroup::Tone, 124, 2},       {ParamGroup::Tone, 44, 4},
      {ParamGroup::RhythmCommon, 14, 2}, {ParamGroup::RhythmTone, 130, 4}, {ParamGroup::SKey, 0, 4},
      {ParamGroup::SystemCommon, 1, 4},  {ParamGroup::SystemCommon, 18, 3}, {ParamGroup::SystemCommon, 22, 2},
      {ParamGroup::ScaleTune, 11, 1},    {ParamGroup::SystemEq, 32, 1},
  };
  for (const Case& c : cases) {
    const ParamDef* def = FindParam(c.group, c.index);
    ASSERT_NE(def, nullptr) << GroupOf(c.group).name << " " << c.index;
    EXPECT_EQ(def->width, c.width) << def->label;
  }
  // Second bytes and nibbles start nothing of their own but belong to their value.
  EXPECT_EQ(FindParam(ParamGroup::Tone, 11), nullptr);
  EXPECT_EQ(ParamCovering(ParamGroup::Tone, 11), FindParam(ParamGroup::Tone, 10));
  EXPECT_EQ(ParamCovering(ParamGroup::PatchCommon, 5), FindParam(ParamGroup::PatchCommon, 0));
}

TEST(ParamCatalogue, EnvelopesAndWaveBlocksAreComplete) {
  // Rhythm tone: everything from 12 to 192 except the wave selection's nibbles has an entry.
  for (int index = 12; index <= 192; ++index) {
    const ParamDef* covering = ParamCovering(ParamGroup::RhythmTone, index);
    EXPECT_NE(covering, nullptr) << "rhythm tone index " << index;
  }
  for (int w = 0; w < 4; ++w) {
    // Each wave of a rhythm tone takes 29 bytes starting at 33, with its level at +24 and its wave
    // number at +6.
    const int b = 33 + 29 * w;
    EXPECT_EQ(FindParam(ParamGroup::RhythmTone, b + 24)->label, "Wave " + std::to_string(w + 1) + " Level");
    EXPECT_EQ(FindParam(ParamGroup::RhythmTone, b + 6)->rule, DisplayRule::WaveNumber);
  }
  // Patch tone: every byte but the gap of unused indexes is covered.
  for (int index = 0; index <= 136; ++index) {
    // Tone indexes 39 to 51 are the gap that has no entry.
    if (index >= 39 && index <= 51) continue;
    EXPECT_NE(ParamCovering(ParamGroup::Tone, index), nullptr) << "tone index " << index;
  }
  EXPECT_EQ(FindParam(ParamGroup::Tone, 73)->label, "Frequency");
  EXPECT_EQ(FindParam(ParamGroup::RhythmTone, 163)->label, "Frequency");
  EXPECT_EQ(FindParam(ParamGroup::Tone, 124)->label, "LFO 2 LFO Rate");
}

TEST(ParamCatalogue, DisplayTextFollowsTheEntry) {
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::PatchCommon, 15), 64), "CNT");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::PatchCommon, 22), 0), "MONO");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::Tmt, 1), 0), "0 dB");
  // This offset display puts 64 at 0, so 1 shows as -63.
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::Tone, 67), 64), "0");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::Tone, 67), 1), "-63");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::SKey, 5), 0), "OFF");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::RhythmTone, 32), 2), "RND");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::ScaleTune, 4), 70), "6");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::SystemCommon, 13), 16), "OFF");
  EXPECT_EQ(DisplayText(*FindParam(ParamGroup::SystemCommon, 17), 0), "1");
}

}  // namespace
}  // namespace brenmar
