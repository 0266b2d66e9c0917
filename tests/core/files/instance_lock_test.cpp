/*
 * Checks InstanceLock::Acquire, which takes a lock file in the data folder. Each attempt reports a
 * lock, a folder held by another running copy, or an error.
 */
#include "core/files/instance_lock.h"

#include <gtest/gtest.h>

#include "support/restricted_folder.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::RestrictedFolder;
using testing::TempDir;

TEST(InstanceLock, ASecondCopyIsToldTheFolderIsHeldUntilTheFirstLetsGo) {
  TempDir dir;
  InstanceLock::Attempt first = InstanceLock::Acquire(dir.Path());
  ASSERT_TRUE(first.lock) << first.error;
  const InstanceLock::Attempt second = InstanceLock::Acquire(dir.Path());
  EXPECT_FALSE(second.lock);
  // Being held by another copy is not an error, so error stays empty.
  EXPECT_TRUE(second.heldByAnother);
  EXPECT_EQ(second.error, "");
  // Releasing the first lock frees the folder for the next attempt.
  first.lock.reset();
  const InstanceLock::Attempt third = InstanceLock::Acquire(dir.Path());
  EXPECT_TRUE(third.lock) << third.error;
  EXPECT_FALSE(third.heldByAnother);
}

TEST(InstanceLock, ALockFileLeftByACrashIsTakenOver) {
  TempDir dir;
  // A lock file that has content but no live holder does not block a new lock.
  testing::WriteBytes(dir / std::string(kLockFileName), Bytes{'4', '2', '\n'});
  const InstanceLock::Attempt attempt = InstanceLock::Acquire(dir.Path());
  EXPECT_TRUE(attempt.lock) << attempt.error;
}

TEST(InstanceLock, AReadOnlyFolderIsAnErrorAndNotAnotherCopy) {
  TempDir dir;
  RestrictedFolder readOnly(dir.Path());
  if (!readOnly.Problem().empty()) GTEST_SKIP() << readOnly.Problem();
  const InstanceLock::Attempt attempt = InstanceLock::Acquire(dir.Path());
  EXPECT_FALSE(attempt.lock);
  EXPECT_FALSE(attempt.heldByAnother);
  EXPECT_EQ(attempt.error, "Permission denied");
}

}  // namespace
}  // namespace brenmar
