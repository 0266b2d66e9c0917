#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace brenmar {

inline constexpr std::string_view kLockFileName = "brenmar.lock";

// Held while a copy of the program works on a data folder, so that a second copy does not
// overwrite the first one's files. The system drops it when the process ends, however it
// ends, so a crash never leaves the folder locked.
class InstanceLock {
 public:
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  struct Attempt {
    std::unique_ptr<InstanceLock> lock;  // set when this copy now holds the folder
    bool heldByAnother = false;          // another copy holds it
    std::string error;                   // neither: why the lock file could not be made
  };
  // Locks `folder` through the file brenmar.lock in it.
  static Attempt Acquire(const std::filesystem::path& folder);

 private:
  explicit InstanceLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

}  // namespace brenmar
