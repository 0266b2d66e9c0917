#include "core/files/verify_choices.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(VerifyChoices, StartOnAndRoundTripThroughTheirFile) {
  TempDir dir;
  const VerifyChoicesLoad missing = ReadVerifyChoices(dir.Path());
  EXPECT_EQ(missing.choices, (VerifyChoices{true, true})) << "both start checked";
  EXPECT_EQ(missing.warning, "");
  for (const VerifyChoices choices : {VerifyChoices{false, true}, VerifyChoices{true, false}, VerifyChoices{false, false}}) {
    ASSERT_EQ(WriteVerifyChoices(dir.Path(), choices), "");
    const VerifyChoicesLoad read = ReadVerifyChoices(dir.Path());
    EXPECT_EQ(read.choices, choices);
    EXPECT_EQ(read.warning, "");
  }
  // Written by hand, with other line ends and a key left out.
  WriteBytes(dir / "brenmar-verify.ini", AsBytes("[Verify]\nwrite=0\n"));
  EXPECT_EQ(ReadVerifyChoices(dir.Path()).choices, (VerifyChoices{true, false}));
}

// A file that does not read as verify choices is kept as .bad, untouched, and Verify is on.
TEST(VerifyChoices, ADamagedFileIsKeptAsBadAndIgnored) {
  const char* cases[] = {
      "[Verify]\r\ntransmit=no\r\n",
      "transmit=0\r\ncolour=1\r\n",
      "some notes of mine\n",
      "transmit=0\x01\xFF\n",
  };
  for (const char* text : cases) {
    TempDir dir;
    WriteBytes(dir / "brenmar-verify.ini", AsBytes(text));
    const VerifyChoicesLoad read = ReadVerifyChoices(dir.Path());
    EXPECT_EQ(read.choices, (VerifyChoices{true, true})) << text;
    EXPECT_NE(read.warning.find("brenmar-verify.ini could not be used"), std::string::npos) << read.warning;
    EXPECT_NE(read.warning.find("kept as brenmar-verify.ini.bad"), std::string::npos) << read.warning;
    EXPECT_EQ(ReadBytes(dir / "brenmar-verify.ini.bad"), AsBytes(text));
    EXPECT_FALSE(std::filesystem::exists(dir / "brenmar-verify.ini"));
    // The next choice is written anew beside the kept file.
    ASSERT_EQ(WriteVerifyChoices(dir.Path(), VerifyChoices{false, true}), "");
    EXPECT_EQ(ReadVerifyChoices(dir.Path()).choices, (VerifyChoices{false, true}));
    EXPECT_EQ(ReadBytes(dir / "brenmar-verify.ini.bad"), AsBytes(text));
  }
}

}  // namespace
}  // namespace brenmar
