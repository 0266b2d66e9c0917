/*
 * Checks where the data folder is placed and that it can be created. The command-line option comes
 * first, then BRENMAR_HOME, then a folder under HOME.
 */
#include "core/files/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

// Sets an environment variable for the life of the scope.
class ScopedEnv {
 public:
  // Remembers any earlier value, then sets the variable, or unsets it when value is null. The
  // destructor puts back the earlier state.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ResolveDataFolder, OptionThenEnvironmentThenHome) {
  ScopedEnv home("HOME", "/home/musician");
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  {
    ScopedEnv env("BRENMAR_HOME", "/srv/brenmar");
    EXPECT_EQ(ResolveDataFolder(std::string("/tmp/mine")), "/tmp/mine");
    EXPECT_EQ(ResolveDataFolder(std::nullopt), "/srv/brenmar");
  }
  ScopedEnv env("BRENMAR_HOME", nullptr);
  // With XDG_DATA_HOME unset, the fallback is HOME/.local/share/brenmar, and an empty option
  // counts as none.
  EXPECT_EQ(ResolveDataFolder(std::nullopt), "/home/musician/.local/share/brenmar");
  EXPECT_EQ(ResolveDataFolder(std::string()), "/home/musician/.local/share/brenmar");
}

TEST(EnsureFolder, CreatesMissingFoldersAndReportsFailures) {
  testing::TempDir dir;
  EXPECT_EQ(EnsureFolder(dir / "a" / "b"), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
  testing::WriteBytes(dir / "file", Bytes{1});
  // A path that runs through an existing plain file cannot become a folder, so an error comes
  // back.
  EXPECT_NE(EnsureFolder(dir / "file" / "sub"), "");
}

}  // namespace
}  // namespace brenmar
