/*
 * Checks that every parameter catalogue entry and every effect-type row carries a well-formed
 * section id with a non-empty title, and that the titles built from those sections never collide.
 * Catalogue entries come from Catalogue and FindParam, and effect rows from EffectParamRow for
 * each group, type and slot; each is checked through SectionTitle, ParamTitle or EffectParamTitle.
 * For MFX types the layout from MfxPageOf is walked, so each row's section can be matched to the
 * heading shown above it. Fixed cases then pin known sections and titles, the numbered-family
 * rules of SectionFamily and InSection, and the section order SectionsOf gives.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/editing/effect_catalogue.h"
#include "core/editing/param_catalogue.h"

namespace brenmar {
namespace {

// The type byte's range of an effect group.
int TypeCount(ParamGroup group) {
  // Reverb is the fallback, so any group other than Mfx or Chorus gets kReverbTypeCount; the
  // callers here pass only the three effect groups.
  return group == ParamGroup::Mfx ? kMfxTypeCount : group == ParamGroup::Chorus ? kChorusTypeCount : kReverbTypeCount;
}

// Number of parameter slots per type, chosen the same way as TypeCount; the effect tests walk slot
// indices from 0 up to this count.
int SlotCount(ParamGroup group) {
  return group == ParamGroup::Mfx ? kMfxParamCount : group == ParamGroup::Chorus ? kChorusParamCount : kReverbParamCount;
}

// Accepts lowercase letters, digits and single hyphens between them: "pitch-env" and "lfo2" pass,
// while "", "-tvf", "tvf-" and "tvf--env" fail.
bool IsSectionId(const std::string& id) {
  if (id.empty() || id.front() == '-' || id.back() == '-') return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    // Reading id[i - 1] needs i > 0, which holds because a leading hyphen was already rejected, so
    // a hyphen can only appear from index 1 on.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '-' && id[i - 1] != '-');
    if (!ok) return false;
  }
  return true;
}

TEST(ParamSections, EveryEntryHasASectionWithATitle) {
  for (ParamGroup group : kAllParamGroups) {
    for (const ParamDef& def : Catalogue(group)) {
      EXPECT_TRUE(IsSectionId(def.section)) << GroupOf(group).name << " " << def.label << ": \"" << def.section << "\"";
      EXPECT_FALSE(SectionTitle(def.section).empty()) << GroupOf(group).name << " " << def.section;
    }
  }
}

TEST(ParamSections, EveryEffectRowHasASectionWithATitle) {
  for (ParamGroup group : {ParamGroup::Mfx, ParamGroup::Chorus, ParamGroup::Reverb}) {
    for (int type = 0; type < TypeCount(group); ++type) {
      for (int param = 0; param < SlotCount(group); ++param) {
        const EffectRow* row = EffectParamRow(group, type, param);
        // Slots a type leaves unused have no row and are skipped rather than counted as failures.
        if (!row) continue;
        EXPECT_TRUE(IsSectionId(row->section)) << GroupOf(group).name << " type " << type << " " << row->caption;
        EXPECT_FALSE(SectionTitle(row->section).empty()) << row->section;
      }
    }
  }
}

TEST(ParamSections, MfxRowsStandInTheSectionOfTheHeadingAboveThem) {
  // The section's caption is the heading the window shows (blanks aside), so one id never
  // stands for two different headings.
  for (int type = 1; type < kMfxTypeCount; ++type) {
    const MfxPage& page = MfxPageOf(type);
    std::string heading;
    // The left column is read before the right and heading carries over between them, so
    // right-column rows before any heading of their own belong to the left column's last heading.
    for (const auto* column : {&page.left, &page.right}) {
      for (const PageLine& line : *column) {
        if (line.kind == PageLine::Kind::Heading) {
          heading = std::string(line.heading);
          // Round trip heading to SectionId to SectionTitle, compared with blanks removed, so a
          // title may space its words differently from the page heading but must otherwise match
          // it.
          std::string shown = SectionTitle(SectionId(heading));
          std::erase(shown, ' ');
          std::erase(heading, ' ');
          EXPECT_EQ(shown, heading) << "type " << type;
          // Restores the heading with its blanks, since erase changed it in place and the rows
          // below compare against SectionId of the heading as shown.
          heading = std::string(line.heading);
        } else if (line.kind == PageLine::Kind::Row) {
          EXPECT_EQ(line.row.section, SectionId(heading)) << "type " << type << " " << line.row.caption;
        }
      }
    }
  }
}

TEST(ParamSections, TitlesAreUniqueInEachGroup) {
  for (ParamGroup group : kAllParamGroups) {
    std::map<std::string, std::string> seen;
    for (const ParamDef& def : Catalogue(group)) {
      const std::string title = ParamTitle(def);
      EXPECT_FALSE(title.empty()) << def.label;
      // Within one group every title must be distinct; the map keeps the first label for each
      // title, so a duplicate report names both entries.
      const auto [at, fresh] = seen.emplace(title, def.label);
      EXPECT_TRUE(fresh) << GroupOf(group).name << ": \"" << title << "\" for " << def.label << " and " << at->second;
    }
  }
}

TEST(ParamSections, EffectTitlesAreUniqueForEachType) {
  for (ParamGroup group : {ParamGroup::Mfx, ParamGroup::Chorus, ParamGroup::Reverb}) {
    const int base = group == ParamGroup::Mfx ? kMfxParamBase : group == ParamGroup::Chorus ? kChorusParamBase : kReverbParamBase;
    for (int type = 0; type < TypeCount(group); ++type) {
      // The fixed fields and the type's own parameters are named side by side.
      std::map<std::string, int> seen;
      for (const ParamDef& def : Catalogue(group)) {
        // Only the fixed fields below base are seeded; the generic slot entries are replaced by
        // each type's own titles in the loop below.
        if (def.index >= base) continue;
        seen.emplace(ParamTitle(def), def.index);
      }
      for (int param = 0; param < SlotCount(group); ++param) {
        if (!EffectParamRow(group, type, param)) continue;
        const std::string title = EffectParamTitle(group, type, param);
        // Slot param is recorded as catalogue index base + 4 * param, matching the generic entry
        // KnownEntries checks at kMfxParamBase + 4 for "MFX Parameter 2"; the index only serves
        // the failure message.
        const auto [at, fresh] = seen.emplace(title, base + 4 * param);
        EXPECT_TRUE(fresh) << GroupOf(group).name << " type " << type << ": \"" << title << "\" twice (index "
                           << at->second << ")";
      }
    }
  }
}

TEST(ParamSections, KnownEntries) {
  struct Case {
    ParamGroup group;
    int index;
    const char* section;
    const char* sectionTitle;
    const char* title;
  };
  // The expected titles show that some entries carry their section title as a prefix ("TVF Env
  // Depth") while others do not ("Frequency"), and that a section title can differ from its id
  // ("portamento" is titled "Mono/Poly and Portamento").
  const Case cases[] = {
      {ParamGroup::Tone, 0, "tone", "Tone", "Level"},
      {ParamGroup::Tone, 17, "output", "Output", "Output Assign"},
      {ParamGroup::Tone, 25, "control1", "Control 1", "Control 1 Switch 3"},
      {ParamGroup::Tone, 58, "pitch-env", "Pitch Env", "Pitch Env Depth"},
      {ParamGroup::Tone, 79, "tvf-env", "TVF Env", "TVF Env Depth"},
      {ParamGroup::Tone, 73, "tvf", "TVF", "Frequency"},
      {ParamGroup::Tone, 76, "tvf", "TVF", "TVF Velocity Sens"},
      {ParamGroup::Tone, 59, "pitch-env", "Pitch Env", "Pitch Env Velocity Sens"},
      {ParamGroup::Tone, 103, "tva-env", "TVA Env", "TVA Env Tm 2"},
      {ParamGroup::Tone, 96, "tva", "TVA", "Bias Direction"},
      {ParamGroup::Tone, 124, "lfo2", "LFO 2", "LFO 2 LFO Rate"},
      {ParamGroup::Tone, 44, "wave", "Wave", "Number L (mono)"},
      {ParamGroup::RhythmTone, 33 + 29 + 24, "wave2", "Wave 2", "Wave 2 Level"},
      {ParamGroup::RhythmTone, 27, "output", "Output", "Output Assign"},
      {ParamGroup::RhythmTone, 32, "tone", "Tone", "WMT Velocity Control"},
      {ParamGroup::RhythmTone, 168, "tvf-env", "TVF Env", "TVF Env Depth"},
      {ParamGroup::PatchCommon, 12, "patch", "Patch", "Category"},
      {ParamGroup::PatchCommon, 27, "portamento", "Mono/Poly and Portamento", "Portamento Type"},
      {ParamGroup::PatchCommon, 39, "output", "Output", "Output Assign"},
      {ParamGroup::PatchCommon, 43 + 9 * 3, "matrix4", "Matrix 4", "Matrix 4 Source"},
      {ParamGroup::Tmt, 5 + 9 + 3, "fade-widths", "Fade Widths", "Tone 2 Keyboard Zone Fade Width Lower"},
      {ParamGroup::Tmt, 5, "zones", "Zones", "Tone 1 Switch"},
      {ParamGroup::SystemCommon, 6, "tuning", "Master Tuning", "M Lev"},
      {ParamGroup::SystemCommon, 17, "midi", "MIDI", "Patch Receive Control Channel"},
      {ParamGroup::SystemEq, 4 * 2 + 3, "eq3", "EQ 3", "EQ 3 Hi Freq"},
      {ParamGroup::Mfx, kMfxSendIndex + 1, "mfx-send", "MFX Send Levels", "MFX Chorus Send Level"},
      {ParamGroup::Mfx, kMfxSensIndex, "mfx-control", "Control", "Control Sens 1"},
      {ParamGroup::Mfx, kMfxParamBase + 4, "mfx", "MFX", "MFX Parameter 2"},
      {ParamGroup::Reverb, 1, "reverb", "Reverb", "Reverb Level"},
  };
  for (const Case& c : cases) {
    const ParamDef* def = FindParam(c.group, c.index);
    ASSERT_NE(def, nullptr) << GroupOf(c.group).name << " " << c.index;
    EXPECT_EQ(def->section, c.section) << def->label;
    EXPECT_EQ(SectionTitle(def->section), c.sectionTitle) << def->label;
    EXPECT_EQ(ParamTitle(*def), c.title) << def->label;
  }
}

TEST(ParamSections, KnownEffectTitles) {
  struct Case {
    ParamGroup group;
    int type;
    int param;
    const char* section;
    const char* title;
  };
  const Case cases[] = {
      // 08 ROTARY: three levels, named by their headings.
      {ParamGroup::Mfx, 8, 8, "woofer", "Woofer Level"},
      {ParamGroup::Mfx, 8, 7, "tweeter", "Tweeter Level"},
      {ParamGroup::Mfx, 8, 10, "output", "Output Level"},
      {ParamGroup::Mfx, 8, 4, "rotary", "Speed"},
      // 73 KEYBOARD MULTI: the right column goes on under the left's last heading.
      {ParamGroup::Mfx, 73, 15, "pitch-shifter", "Pitch Shifter Balance"},
      {ParamGroup::Mfx, 73, 28, "delay", "Delay Balance"},
      {ParamGroup::Mfx, 73, 23, "sequence", "Sequence Delay"},
      // 74 RHODES MULTI has two "Type" rows under one heading: the second is numbered.
      {ParamGroup::Mfx, 74, 11, "chorus-flanger", "Chorus / Flanger Type"},
      {ParamGroup::Mfx, 74, 16, "chorus-flanger", "Chorus / Flanger Type 2"},
      // 83 GUITAR MULTI C: "Type" under "Filter" meets the wah's own "Filter Type".
      {ParamGroup::Mfx, 83, 26, "filter", "Filter Type"},
      {ParamGroup::Mfx, 83, 6, "wah", "Wah Filter Type"},
      // 03 DISTORTION shares the rows of 02 under its own first heading.
      {ParamGroup::Mfx, 3, 0, "distortion", "Drive"},
      {ParamGroup::Chorus, 2, 3, "chorus", "Feedback"},
      {ParamGroup::Reverb, kReverbTypeReverb, kReverbCharacterParam, "reverb", "Character"},
      {ParamGroup::Reverb, 3, 9, "reverb", "HF Damp Gain"},
  };
  for (const Case& c : cases) {
    // The row gives the section; the title comes separately from EffectParamTitle, which also
    // answers for slots that have no row.
    const EffectRow* row = EffectParamRow(c.group, c.type, c.param);
    ASSERT_NE(row, nullptr) << c.title;
    EXPECT_EQ(row->section, c.section) << c.title;
    EXPECT_EQ(EffectParamTitle(c.group, c.type, c.param), c.title);
  }
  // A slot the type leaves unused keeps the slot's own title.
  EXPECT_EQ(EffectParamRow(ParamGroup::Mfx, 1, 31), nullptr);
  // The slot counts from zero and the title from one, so unused slot 31 is named "MFX Parameter
  // 32".
  EXPECT_EQ(EffectParamTitle(ParamGroup::Mfx, 1, 31), "MFX Parameter 32");
  EXPECT_EQ(EffectParamRow(ParamGroup::Reverb, 0, 0), nullptr);
}

TEST(ParamSections, FamiliesAndNumberedTitles) {
  const std::pair<const char*, const char*> titles[] = {
      {"control", "Control Switch"}, {"control4", "Control 4"}, {"lfo1", "LFO 1"},      {"wave", "Wave"},
      {"wave3", "Wave 3"},           {"matrix2", "Matrix 2"},   {"eq-middle-2", "EQ Middle 2"},
      {"beat-1", "Beat 1"},          {"no-such-section", ""},
  };
  // "no-such-section" must yield an empty title, and "control" is titled "Control Switch" while
  // its numbered sibling "control4" is just "Control 4".
  for (const auto& [id, title] : titles) EXPECT_EQ(SectionTitle(id), title) << id;
  // A trailing number is dropped from "control3" and "eq8", a hyphenated id such as "beat-1" stays
  // whole, and an id without a number is its own family.
  EXPECT_EQ(SectionFamily("control3"), "control");
  EXPECT_EQ(SectionFamily("wave"), "wave");
  EXPECT_EQ(SectionFamily("beat-1"), "beat-1");
  EXPECT_EQ(SectionFamily("eq8"), "eq");
  // A family holds its numbered sections; a section holds only itself.
  const ParamDef& switch23 = *FindParam(ParamGroup::Tone, 23);
  // Tone entry 23 lies in section control1, so it is in the family "control" and in control1
  // itself, but not in sibling control2; entry 0 lies in no control section.
  EXPECT_TRUE(InSection(switch23, "control"));
  EXPECT_TRUE(InSection(switch23, "control1"));
  EXPECT_FALSE(InSection(switch23, "control2"));
  EXPECT_FALSE(InSection(*FindParam(ParamGroup::Tone, 0), "control"));
  // The whole vector is compared, so the order of the sections is checked as well as their ids.
  EXPECT_EQ(SectionsOf(ParamGroup::RhythmCommon), (std::vector<std::string>{"common", "clock", "output"}));
}

}  // namespace
}  // namespace brenmar
