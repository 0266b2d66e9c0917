/*
 * Serves the effect catalogue from static tables that are built once on first use. The MFX pages
 * come from BuildMfxPages, and the chorus and reverb rows are literal tables indexed by type.
 * Lookups by type never fail: a type out of range gives the page of type 0 or an empty span, and a
 * missing parameter gives null. Rows turn values into text and back through their rule or their
 * own texts. They also yield neutral preset bytes, and their page headings give section ids.
 */
#include "core/editing/effect_catalogue.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/memory/value_codec.h"
#include "core/editing/display_parse.h"
#include "core/editing/effect_pages.h"
#include "core/editing/value_tables.h"

namespace brenmar {

namespace {

using R = DisplayRule;

// Built on the first call and kept for the program's life, so the row pointers and page references
// handed out below stay valid.
const std::vector<MfxPage>& Pages() {
  static const std::vector<MfxPage> pages = BuildMfxPages();
  return pages;
}

// Rows made here carry no texts of their own; the section defaults to chorus, so reverb rows pass
// kReverb explicitly.
EffectRow Def(int param, std::string_view caption, int max, DisplayRule rule,
              std::string_view section = kChorusSection) {
  return EffectRow{param, caption, max, rule, {}, std::string(section)};
}

// Indexed by chorus type: OFF is empty, CHORUS uses rows 0..6 and DELAY rows 0..7. Row numbers and
// parameters differ; in CHORUS, row 4 edits parameter 6 (Phase) and row 5 parameter 4.
const std::vector<std::vector<ChorusRow>>& ChorusTable() {
  static const std::vector<std::vector<ChorusRow>> table = {
      {},
      {
          {0, Def(0, "Chorus Rate", 125, R::Rate125)},
          {1, Def(1, "Chorus Depth", 127, R::Plain)},
          {2, Def(2, "Chorus Pre Delay", 125, R::PreDelay)},
          {3, Def(3, "Feedback", 127, R::Plain)},
          {4, Def(6, "Phase 0-180", 90, R::ChorusPhase)},
          {5, Def(4, "Filter Type", 2, R::FilterOLH)},
          {6, Def(5, "Cutoff Frequency", 16, R::EqFreq)},
      },
      {
          {0, Def(2, "Delay CENTER", 1022, R::ChorusDelay)},
          {1, Def(0, "Delay LEFT", 1022, R::ChorusDelay)},
          {2, Def(1, "Delay RIGHT", 1022, R::ChorusDelay)},
          {3, Def(3, "Feedback", 98, R::ChorusFeedback)},
          {4, Def(7, "Level CENTER", 127, R::Plain)},
          {5, Def(5, "Level LEFT", 127, R::Plain)},
          {6, Def(6, "Level RIGHT", 127, R::Plain)},
          {7, Def(4, "HiFreq Dump", 17, R::EqFreq)},
      },
  };
  return table;
}

// Indexed by reverb type; the three SRV types share the same ten rows, in which row r edits
// parameter r.
const std::vector<std::vector<EffectRow>>& ReverbTable() {
  constexpr std::string_view kReverb = kReverbSection;
  static const std::vector<EffectRow> srv = {
      Def(0, "Pre Delay", 125, R::PreDelay, kReverb),
      Def(1, "Reverb Time", 127, R::Plain, kReverb),
      Def(2, "Simulated Size", 7, R::PlusOne, kReverb),
      Def(3, "High Freq Cut", 20, R::HighFreqCut, kReverb),
      Def(4, "Reverb Density", 127, R::Plain, kReverb),
      Def(5, "Diffusion", 127, R::Plain, kReverb),
      Def(6, "Low Freq Damp", 19, R::LowFreqDamp, kReverb),
      Def(7, "LF Damp Gain", 36, R::DampGain, kReverb),
      Def(8, "High Freq Damp", 5, R::HighFreqDamp, kReverb),
      Def(9, "HF Damp Gain", 36, R::DampGain, kReverb),
  };
  // OFF has no rows; REVERB edits its character (parameter 0) with a list instead of a row.
  static const std::vector<std::vector<EffectRow>> table = {
      {},
      {
          Def(1, "Time", 127, R::Plain, kReverb),
          Def(2, "High Freq Dump", 17, R::EqFreq, kReverb),
          Def(3, "Feedback", 127, R::Plain, kReverb),
      },
      srv,
      srv,
      srv,
  };
  return table;
}

// A musically neutral value for a row: centred rows in their middle, levels and depths at
// 100, rates near 1 Hz, times of a few hundred milliseconds, lists and switches at their
// first entry; never above the row's maximum.
int NeutralValue(const EffectRow& row) {
  // Rules not named below, Listed among them, start from 0.
  int v = 0;
  switch (row.rule) {
    case R::Center20: v = 20; break;
    case R::Gain15: v = 15; break;
    case R::Gain60: v = 60; break;
    case R::Pan: v = 64; break;
    case R::DryWet:
    case R::BalanceAB:
    case R::Percent: v = 50; break;
    case R::Coarse: v = 24; break;
    case R::Fine: v = 50; break;
    case R::Feedback: v = 49; break;
    case R::Azimuth: v = 15; break;         // straight ahead
    case R::Phase: v = row.max / 2; break;  // half the widest spread
    case R::Plain: v = 100; break;
    case R::Rate125: v = 19; break;  // 1 Hz
    case R::RateSync:
    case R::RateSyncMin1: v = 20; break;  // 1 Hz
    case R::RateSyncFast: v = 10; break;  // 1 Hz
    case R::StepRate: v = 9; break;       // 1 Hz
    case R::PreDelay: v = 60; break;      // 10 mS
    case R::Delay500: v = 106; break;     // 200 mS
    case R::Delay1000:
    case R::Delay1000Sync: v = 40; break;  // 400 mS
    case R::TimeSync3000:
    case R::TimeSync1800:
    case R::TimeSync1500:
    case R::TimeSync900: v = 400; break;  // 400 mS
    case R::GateTime: v = 39; break;      // 200 mS
    case R::EqFreq: v = 8; break;         // 1250 Hz
    case R::PhaserManual: v = 55; break;  // 1 kHz
    case R::FilterManual: v = 50; break;  // 1.1 kHz
    default: v = 0; break;
  }
  // The clamp keeps a value legal on short ranges: a Plain row starts at 100, but with a max of 20
  // it gets 20; an EqFreq row with max 16 keeps 8.
  return std::clamp(v, 0, row.max);
}

}  // namespace

// A negative type, or one of 91 or more, falls back to pages.front(), the page of type 0, so
// callers always get a page.
const MfxPage& MfxPageOf(int type) {
  const auto& pages = Pages();
  if (type < 0 || type >= static_cast<int>(pages.size())) return pages.front();
  return pages[static_cast<std::size_t>(type)];
}

// Searches the left column and then the right, and returns the first row for the parameter;
// headings and blank lines never match.
const EffectRow* FindMfxRow(int type, int param) {
  const MfxPage& page = MfxPageOf(type);
  for (const auto* column : {&page.left, &page.right}) {
    for (const PageLine& line : *column) {
      if (line.kind == PageLine::Kind::Row && line.row.param == param) return &line.row;
    }
  }
  return nullptr;
}

// Headings and blank lines are skipped; the pointers refer into the static pages.
std::vector<const EffectRow*> MfxRows(int type) {
  const MfxPage& page = MfxPageOf(type);
  std::vector<const EffectRow*> rows;
  for (const auto* column : {&page.left, &page.right}) {
    for (const PageLine& line : *column) {
      if (line.kind == PageLine::Kind::Row) rows.push_back(&line.row);
    }
  }
  return rows;
}

// Listed rows index their own texts and give empty outside them. Other rules format through
// RuleText after raising, so a RateSyncMin1 row at 0 shows the text of 1.
std::string EffectRowText(const EffectRow& row, int value) {
  if (row.rule == R::Listed) {
    if (value < 0 || value >= static_cast<int>(row.texts.size())) return {};
    return std::string(row.texts[static_cast<std::size_t>(value)]);
  }
  return RuleText(row.rule, ValueTable::None, RaisedEffectValue(row, value));
}

// Listed rows are searched over 0..max by comparing each value's EffectRowText; other rules parse
// through RuleValueOf over the same range.
std::optional<int> EffectRowValueOf(const EffectRow& row, std::string_view text) {
  if (row.rule == R::Listed) {
    return FindDisplayValue(text, 0, row.max, [&row](int v) { return EffectRowText(row, v); });
  }
  return RuleValueOf(row.rule, ValueTable::None, text, 0, row.max);
}

int RaisedEffectValue(const EffectRow& row, int value) {
  // Only these two rules raise 0 to 1; every other value, and any nonzero value, passes through
  // unchanged.
  if ((row.rule == R::RateSyncMin1 || row.rule == R::RateSyncFast) && value == 0) return 1;
  return value;
}

// Parameter p fills bytes 4p..4p+3 of a zeroed array. Only types 0..90 are looked up; any other
// type, and any parameter without a row, gets the encoding of 0. Example: a Pan row on parameter 3
// writes the encoding of 64 to bytes 12..15.
std::array<Byte, kMfxParamBytes> NeutralMfxPreset(int type) {
  std::array<Byte, kMfxParamBytes> bytes{};
  for (int param = 0; param < kMfxParamCount; ++param) {
    const EffectRow* row = (type >= 0 && type < kMfxTypeCount) ? FindMfxRow(type, param) : nullptr;
    const Bytes value = EncodeValue(ValueEncoding::EffectNibbles, row ? NeutralValue(*row) : 0);
    std::copy(value.begin(), value.end(), bytes.begin() + 4 * param);
  }
  return bytes;
}

// An out-of-range type gives an empty span.
std::span<const ChorusRow> ChorusRowsOf(int type) {
  const auto& table = ChorusTable();
  if (type < 0 || type >= static_cast<int>(table.size())) return {};
  return table[static_cast<std::size_t>(type)];
}

// Matches the parameter number, not the row number.
const ChorusRow* FindChorusRow(int type, int param) {
  for (const ChorusRow& row : ChorusRowsOf(type)) {
    if (row.def.param == param) return &row;
  }
  return nullptr;
}

// Values are in parameter order 0..11, not row order. For CHORUS, parameter 6 (Phase) is 90, its
// row's maximum, and parameter 5 (Cutoff) is 7. Any other type gives twelve zeros.
std::array<int, kChorusParamCount> ChorusDefaults(int type) {
  switch (type) {
    case 1: return {72, 20, 65, 0, 0, 7, 90, 0, 0, 0, 0, 0};
    case 2: return {1015, 1012, 1012, 39, 17, 127, 127, 104, 0, 0, 0, 0};
    default: return {};
  }
}

// An out-of-range type gives an empty span.
std::span<const EffectRow> ReverbRowsOf(int type) {
  const auto& table = ReverbTable();
  if (type < 0 || type >= static_cast<int>(table.size())) return {};
  return table[static_cast<std::size_t>(type)];
}

// Matches the row's parameter, which for these tables equals its position.
const EffectRow* FindReverbRow(int type, int param) {
  for (const EffectRow& row : ReverbRowsOf(type)) {
    if (row.param == param) return &row;
  }
  return nullptr;
}

// Texts are collected by walking indices from 0 until HasTableIndex fails. The static vector is
// built before the row, so the string_views the row keeps point into strings that live for the
// program; with n texts the row's range is 0..n-1.
const EffectRow& ReverbCharacterRow() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> all;
    for (int c = 0; HasTableIndex(ValueTable::ReverbCharTexts, c); ++c) all.push_back(TableText(ValueTable::ReverbCharTexts, c));
    return all;
  }();
  static const EffectRow row = [] {
    EffectRow r{kReverbCharacterParam, "Character", static_cast<int>(texts.size()) - 1, R::Listed, {},
                std::string(kReverbSection)};
    for (const std::string& text : texts) r.texts.push_back(text);
    return r;
  }();
  return row;
}

// Letters and digits are appended in lower case; any run of other characters sets gap, which adds
// one '-' only between two kept characters. Leading and trailing separators add nothing: "  EQ 1 "
// gives "eq-1".
std::string SectionId(std::string_view caption) {
  std::string id;
  bool gap = false;
  for (const char c : caption) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      if (gap && !id.empty()) id += '-';
      gap = false;
      id += static_cast<char>(std::tolower(u));
    } else {
      gap = true;
    }
  }
  return id;
}

// The map is built once from the headings of types 1..90, in type order and column order.
// std::less<> lets find take the string_view without building a string.
std::string MfxHeadingOf(std::string_view section) {
  static const std::map<std::string, std::string, std::less<>> headings = [] {
    std::map<std::string, std::string, std::less<>> first;
    for (int type = 1; type < kMfxTypeCount; ++type) {
      const MfxPage& page = MfxPageOf(type);
      for (const auto* column : {&page.left, &page.right}) {
        for (const PageLine& line : *column) {
          if (line.kind != PageLine::Kind::Heading) continue;
          std::string_view text = line.heading;
          while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
          while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
          // emplace keeps the first heading for an id, so a later type's heading with the same id
          // never replaces it.
          first.emplace(SectionId(text), std::string(text));
        }
      }
    }
    return first;
  }();
  const auto found = headings.find(section);
  return found == headings.end() ? std::string() : found->second;
}

}  // namespace brenmar
