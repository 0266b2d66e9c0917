/*
 * Tests the MFX preset file, which holds one record per MFX type. Each record sits in its own
 * 129-byte slot whose first byte is skipped, and its parameters are four-byte EffectNibbles
 * values. LoadMfxPresetFile reads the file from a folder and writes the shipped records when the
 * file is missing. A bad file is set aside as .bad, and the shipped records are used instead.
 */
#include "core/files/mfx_preset_file.h"

#include <gtest/gtest.h>

#include "core/editing/effect_catalogue.h"
#include "core/memory/value_codec.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

Bytes Shipped() { return Bytes(ShippedMfxPresets().begin(), ShippedMfxPresets().end()); }

// The shipped file is the catalogue's neutral presets: every shown row inside its range.
TEST(MfxPresetFile, TheShippedRecordsAreTheCataloguesNeutralPresets) {
  const Bytes shipped = Shipped();
  ASSERT_EQ(shipped.size(), kMfxPresetFileSize);
  EXPECT_EQ(CheckMfxPresets(shipped), "");
  for (int type = 0; type < kMfxTypeCount; ++type) {
    SCOPED_TRACE(type);
    const auto preset = NeutralMfxPreset(type);
    // Type n's 128 bytes run from 129n + 1 up to 129(n + 1). For type 5 that is bytes 646 to 773.
    const Bytes record(shipped.begin() + 129 * type + 1, shipped.begin() + 129 * (type + 1));
    EXPECT_EQ(record, Bytes(preset.begin(), preset.end()));
    for (const EffectRow* row : MfxRows(type)) {
      // Each shown row's parameter is the four bytes at 4 × param, decoded and checked against the
      // row's maximum.
      const int value = DecodeValue(ValueEncoding::EffectNibbles, ByteView(record).subspan(4 * row->param, 4));
      EXPECT_LE(value, row->max) << row->caption;
    }
  }
}

TEST(MfxPresetFile, AMissingFileIsWrittenFromTheShippedOneWithoutAWord) {
  TempDir dir;
  const MfxPresetLoad load = LoadMfxPresetFile(dir.Path());
  EXPECT_EQ(load.message, "");
  EXPECT_EQ(load.records, Shipped());
  EXPECT_EQ(ReadBytes(dir / kMfxPresetFileName), Shipped());
}

TEST(MfxPresetFile, AUsersOwnFileIsUsedAsItIs) {
  TempDir dir;
  Bytes own = Shipped();
  // A changed byte inside type 5's record. The file is still full length and seven-bit, so it is
  // used as it is.
  own[129 * 5 + 1] = 0x09;
  WriteBytes(dir / kMfxPresetFileName, own);
  const MfxPresetLoad load = LoadMfxPresetFile(dir.Path());
  EXPECT_EQ(load.message, "");
  EXPECT_EQ(load.records, own);
}

// A file of another length, or with a byte above 127 where a parameter is, is kept as .bad
// and said once; the shipped records stand in, and the next start writes a good file silently.
TEST(MfxPresetFile, AFileThatIsNoPresetFileIsKeptAsideAndSaidOnce) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes high = Shipped();
  // The last byte of slot 90, at 129 × 90 + 128, is set above 127.
  high[129 * 90 + 128] = 0x80;
  Bytes firstByteHigh = Shipped();
  firstByteHigh[129 * 3] = 0xFF;  // never read: still a good file
  const Case bad[] = {{"short", Bytes(11738, 0x08)}, {"long", Bytes(11740, 0x08)}, {"empty", Bytes{}}, {"high", high}};
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / kMfxPresetFileName, c.bytes);
    const MfxPresetLoad load = LoadMfxPresetFile(dir.Path());
    EXPECT_NE(load.message.find("Not Found!"), std::string::npos) << load.message;
    EXPECT_NE(load.status.find("not an MFX preset file"), std::string::npos) << load.status;
    EXPECT_EQ(load.records, Shipped());
    EXPECT_EQ(ReadBytes(dir / (std::string(kMfxPresetFileName) + ".bad")), c.bytes);
    // The bad file has been moved aside and a good one written, so the next load is silent.
    const MfxPresetLoad next = LoadMfxPresetFile(dir.Path());
    EXPECT_EQ(next.message, "");
    EXPECT_EQ(next.records, Shipped());
  }
  TempDir dir;
  WriteBytes(dir / kMfxPresetFileName, firstByteHigh);
  EXPECT_EQ(LoadMfxPresetFile(dir.Path()).records, firstByteHigh);
}

TEST(MfxPresetFile, WithNothingUsableTheRecordsStayEmpty) {
  TempDir dir;
  const Bytes broken(100, 0x08);
  // The second argument stands in for the shipped records. At 100 bytes it is unusable, so no
  // records are left to load.
  const MfxPresetLoad missing = LoadMfxPresetFile(dir.Path(), broken);
  EXPECT_TRUE(missing.records.empty());
  EXPECT_NE(missing.message.find("Not Found!"), std::string::npos);
  WriteBytes(dir / kMfxPresetFileName, Bytes(5, 0));
  EXPECT_TRUE(LoadMfxPresetFile(dir.Path(), broken).records.empty());
}

}  // namespace
}  // namespace brenmar
