#include "instrument/initial_memory.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace brenmar {

namespace {

using Block = std::vector<Byte>;

constexpr std::size_t kNameBytes = 12;
constexpr Byte kCentre = 64;  // every signed parameter's zero

// A block being written: every byte set by name and offset, as the parameter list gives them.
class Builder {
 public:
  explicit Builder(std::size_t size) : bytes_(size, 0) {}
  Builder& At(std::size_t offset, std::initializer_list<Byte> values) {
    std::copy(values.begin(), values.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
  }
  Builder& Fill(std::size_t offset, std::size_t count, Byte value) {
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, value);
    return *this;
  }
  // Twelve characters, blank padded.
  Builder& Name(std::string_view name) {
    for (std::size_t i = 0; i < kNameBytes; ++i) bytes_[i] = static_cast<Byte>(i < name.size() ? name[i] : ' ');
    return *this;
  }
  // A number in four 4-bit digits, most significant first (wave numbers, sample numbers).
  Builder& Nibbles(std::size_t offset, int value) {
    return At(offset, {static_cast<Byte>((value >> 12) & 0x0F), static_cast<Byte>((value >> 8) & 0x0F),
                       static_cast<Byte>((value >> 4) & 0x0F), static_cast<Byte>(value & 0x0F)});
  }
  // An effect parameter: four 4-bit digits with 8 added to the first (0 is 08 00 00 00).
  Builder& EffectValue(std::size_t offset, int value) {
    Nibbles(offset, value);
    bytes_[offset] = static_cast<Byte>(bytes_[offset] + 8);
    return *this;
  }
  // A value above 127 in two bytes: value div 16, value mod 16 (tempo, rates, times).
  Builder& TwoBytes(std::size_t offset, int value) {
    return At(offset, {static_cast<Byte>(value / 16), static_cast<Byte>(value % 16)});
  }
  Block Take() { return std::move(bytes_); }

 private:
  Block bytes_;
};

constexpr int kTempo = 120;

Block SystemCommon() {
  return Builder(30)
      .At(0, {0})                    // sound mode: performance
      .Nibbles(1, 1024)              // master tune 440.0 Hz
      .At(5, {kCentre, 127})         // key shift 0, master level
      .At(7, {1, 0, 0})              // scale tune on, patch remain off, mix
      .At(10, {1, 1, 1})             // MFX, chorus, reverb on
      .At(13, {15})                  // performance control channel 16
      .At(14, {85, 64, 0})           // performance PR-A 01
      .At(17, {0})                   // patch receive channel 1
      .At(18, {87, 64, 0})           // patch PR-A 001
      .At(21, {0})                   // clock: internal
      .TwoBytes(22, kTempo)
      .At(24, {0, 0, 0, 0})          // system controls 1..4 off
      .At(28, {1, 1})                // receive program change and bank select
      .Take();
}

Block SystemEq() {
  Builder b(33);
  b.At(0, {0});  // EQ off
  // Each of the eight outputs: low 200 Hz and high 4 kHz, both at 0 dB.
  for (std::size_t band = 0; band < 8; ++band) b.At(1 + 4 * band, {0, 15, 0, 15});
  return b.Take();
}

Block ScaleTune() { return Builder(12).Fill(0, 12, kCentre).Take(); }

Block PerformanceCommon() {
  return Builder(53)
      .Name("INIT PERFORM")
      .At(12, {0, 16, 0, 0})  // no solo part; MFX control channel off, MIDI 1 and 2 off
      .Fill(16, 32, 0)        // no voices reserved
      .Fill(48, 5, 0)         // every effect from the performance
      .Take();
}

// The same multi-effect, chorus and reverb in a performance, a patch or a rhythm set: through
// and off, with neutral controls.
Block Mfx() {
  Builder b(145);
  b.At(0, {0, 127, 0, 0, 0});  // through; dry send full, no chorus or reverb send; output A
  for (std::size_t c = 0; c < 4; ++c) b.At(5 + 2 * c, {0, kCentre});  // control source off, sens 0
  b.Fill(13, 4, 0);                                                   // no destinations
  for (std::size_t p = 0; p < 32; ++p) b.EffectValue(17 + 4 * p, 0);
  return b.Take();
}

Block Chorus() {
  Builder b(52);
  b.At(0, {0, 127, 0, 0});  // off, level, output A, to the main output
  for (std::size_t q = 0; q < 12; ++q) b.EffectValue(4 + 4 * q, 0);
  return b.Take();
}

Block Reverb() {
  Builder b(83);
  b.At(0, {0, 127, 0});  // off, level, output A
  for (std::size_t q = 0; q < 20; ++q) b.EffectValue(3 + 4 * q, 0);
  return b.Take();
}

// Every message kind received; phase lock off; velocity curve 1.
Block PerformanceMidi() { return Builder(12).Fill(0, 10, 1).At(10, {0, 1}).Take(); }

// The programs of parts 1..16 (again for 17..32): patches of the preset banks, a drum kit on 10.
constexpr Byte kPartPrograms[16][3] = {
    {87, 64, 0},  {87, 64, 17}, {87, 65, 4},  {87, 64, 40}, {87, 66, 9},  {87, 65, 60}, {87, 67, 2},  {87, 64, 90},
    {87, 68, 12}, {86, 64, 0},  {87, 66, 33}, {87, 69, 5},  {87, 67, 70}, {87, 70, 1},  {87, 68, 100}, {87, 65, 20}};

Block PerformancePart(std::uint32_t part) {
  const Byte* program = kPartPrograms[part % 16];
  return Builder(33)
      .At(0, {static_cast<Byte>(part % 16), static_cast<Byte>(part < 16 ? 1 : 0), 1, 1})  // channel, receive
      .At(4, {program[0], program[1], program[2]})
      .At(7, {100, kCentre, kCentre, kCentre})  // level, pan, coarse and fine tune
      .At(11, {2, 2, 25, 2})                    // mono/poly, legato, bend range, portamento: the patch's
      .TwoBytes(15, 128)                        // portamento time: the patch's
      .Fill(17, 4, kCentre)                     // cutoff, resonance, attack, release offsets 0
      .At(21, {kCentre, kCentre})               // octave shift 0, velocity sens 0
      .At(23, {0, 127, 0, 0})                   // the whole keyboard, no fades
      .At(27, {0, 127, 0, 40})                  // not muted; dry, chorus, reverb sends
      .At(31, {13, 0})                          // output: the patch's; MFX 1
      .Take();
}

Block PatchCommon() {
  Builder b(79);
  b.Name("INIT PATCH")
      .At(12, {0, 0})                               // no category; four tones
      .At(14, {127, kCentre, 0})                    // level, pan, priority last
      .At(17, {kCentre, kCentre, kCentre, 0, 0})    // coarse, fine, octave 0; stretch, analog feel
      .At(22, {1, 0, 1, 0, 0, 0, 0, 0})             // poly, legato off, retrigger on, portamento off
      .At(30, {0})                                  // clock: the patch's own
      .TwoBytes(31, kTempo)
      .At(33, {0})                                  // one shot off
      .Fill(34, 5, kCentre)                         // cutoff, resonance, attack, release, velocity 0
      .At(39, {0, 0, 2, 2});                        // output MFX, TMT control off, bend up and down 2
  for (std::size_t c = 0; c < 4; ++c) {
    b.At(43 + 9 * c, {0});                                                    // source off
    for (std::size_t j = 0; j < 4; ++j) b.At(44 + 9 * c + 2 * j, {0, kCentre});  // no destination
  }
  return b.Take();
}

// Tone 1 on over the whole keyboard and every velocity; the others waiting.
Block ToneMixTable() {
  Builder b(41);
  b.At(0, {0, 0, 0, 0, 0});  // structures 1, no boosters, velocity control off
  for (std::size_t t = 0; t < 4; ++t) {
    // Switch, keys C-1..G9, fade widths 1, velocities 1..127, fade widths 1.
    b.At(5 + 9 * t, {static_cast<Byte>(t == 0 ? 1 : 0), 0, 127, 1, 1, 1, 127, 1, 1});
  }
  return b.Take();
}

// An LFO of a patch tone: triangle at a moderate rate, no effect until a depth is set.
void Lfo(Builder& b, std::size_t at) {
  b.At(at, {0}).TwoBytes(at + 1, 80).At(at + 3, {2, 0, 0, kCentre, 0, 0, 0}).Fill(at + 10, 4, kCentre);
}

Block PatchTone() {
  Builder b(137);
  b.At(0, {127, kCentre, kCentre, 0, kCentre, kCentre, 0, kCentre})  // level, tunings, pans
      .At(8, {1, 0})                                                 // sustain; delay normal
      .TwoBytes(10, 0)
      .At(12, {127, 0, 0, 0, 0})                                     // dry send full, others none
      .At(17, {0, 1, 1, 1, 0, 0})                                    // output MFX; bender, expression, hold on
      .Fill(23, 16, 1)                                               // every control switch on
      .At(39, {0})                                                   // internal waves
      .Nibbles(40, 0)                                                // group 0
      .Nibbles(44, 1)                                                // wave 1 on the left
      .Nibbles(48, 0)                                                // none on the right
      .At(52, {1, 0, 0, 0, 0, 74})                                   // gain 0 dB, no FXM, keyfollow +100
      // Pitch envelope: depth 0, flat at the centre.
      .At(58, {kCentre, kCentre, kCentre, kCentre, kCentre, 0, 0, 0, 0})
      .Fill(67, 5, kCentre)
      // The filter open, its envelope ready.
      .At(72, {1, 127, kCentre, 1, kCentre, 0, kCentre, kCentre, 1, kCentre, kCentre, kCentre, kCentre})
      .At(85, {0, 40, 60, 40, 0, 127, 100, 80, 0})
      // The amplifier: centred bias, an organ-like envelope.
      .At(94, {kCentre, kCentre, 0, 1, kCentre, kCentre, kCentre, kCentre})
      .At(102, {0, 30, 60, 40, 127, 110, 100});
  Lfo(b, 109);
  Lfo(b, 123);
  return b.Take();
}

Block SKey() { return Builder(12).Nibbles(0, 0).At(4, {0, 0, 127, 0, 0, 0, 0, 0}).Take(); }

Block RhythmCommon() {
  return Builder(18).Name("INIT RHYTHM").At(12, {127, 0}).TwoBytes(14, kTempo).At(16, {0, 0}).Take();
}

Block RhythmTone() {
  Builder b(193);
  b.Name("INIT TONE")
      .At(12, {0, 0, 127, 60, kCentre, 0, kCentre, 0, kCentre, 0})  // multi, no mute group, level, C4
      .At(22, {127, 0, 0, 0, 0, 0})                                  // dry send full; output MFX
      .At(28, {0, 1, 0, 0, 0});                                      // bend 0, expression on, WMT off
  for (std::size_t w = 0; w < 4; ++w) {
    const std::size_t base = 33 + 29 * w;
    b.At(base, {static_cast<Byte>(w == 0 ? 1 : 0), 0})  // wave 1 on; internal waves
        .Nibbles(base + 2, 0)
        .Nibbles(base + 6, 0)
        .Nibbles(base + 10, 0)
        .At(base + 14, {1, 0, 0, 0, 0})                         // gain 0 dB, no FXM, no tempo sync
        .At(base + 19, {kCentre, kCentre, kCentre, 0, 0, 127})  // tunings, pan; level
        .At(base + 25, {127, 1, 0, 0});                         // every velocity, no fades
  }
  // Pitch envelope flat; the filter open; the amplifier at full level with a short release.
  b.At(149, {kCentre, kCentre, kCentre, kCentre, 0, 0, 0, 0}).Fill(157, 5, kCentre);
  b.At(162, {1, 127, 1, kCentre, 0, kCentre, kCentre, 1, kCentre, kCentre, kCentre, 0, 0, 0, 0})
      .Fill(177, 5, 127);
  b.At(182, {1, kCentre, kCentre, kCentre, 0, 0, 0, 40, 127, 127, 127});
  return b.Take();
}

// The bytes of a block of `kind` named `run` by the chart; empty for a block this list does not
// know, which then starts at zero.
Block MakeTemplate(MemoryAreaKind kind, std::string_view run) {
  using K = MemoryAreaKind;
  if (run == "MFX") return Mfx();
  if (run == "chorus") return Chorus();
  if (run == "reverb") return Reverb();
  switch (kind) {
    case K::System:
      if (run == "common") return SystemCommon();
      if (run == "EQ") return SystemEq();
      if (run == "part scale tune") return ScaleTune();
      break;
    case K::Performance:
      if (run == "common") return PerformanceCommon();
      if (run == "MIDI") return PerformanceMidi();
      break;
    case K::Patch:
      if (run == "common") return PatchCommon();
      if (run == "tone mix table") return ToneMixTable();
      if (run == "tone") return PatchTone();
      if (run == "S-Key") return SKey();
      break;
    case K::RhythmSet:
      if (run == "common") return RhythmCommon();
      if (run == "tone") return RhythmTone();
      break;
  }
  return {};
}

// One template per run of the chart, made once: every patch shares the patch runs.
const Block& TemplateOf(const HeldBlock& block) {
  static const std::map<const MemoryBlockRun*, Block> templates = [] {
    std::map<const MemoryBlockRun*, Block> t;
    for (const MemoryArea& area : MemoryAreas()) {
      for (const MemoryBlockRun& run : area.blocks) {
        if (!t.contains(&run)) t[&run] = MakeTemplate(area.kind, run.name);
      }
    }
    return t;
  }();
  static const Block none;
  const auto it = templates.find(block.run);
  return it == templates.end() ? none : it->second;
}

}  // namespace

void InitialBlock(const HeldBlock& block, std::span<Byte> out) {
  std::fill(out.begin(), out.end(), Byte{0});
  const auto put = [&out](const Block& bytes) { std::copy_n(bytes.begin(), std::min(bytes.size(), out.size()), out.begin()); };
  if (block.area->kind == MemoryAreaKind::Performance && block.run->name == "part") {
    put(PerformancePart(block.index));
  } else {
    put(TemplateOf(block));
  }
}

}  // namespace brenmar
