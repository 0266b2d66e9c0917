#pragma once

#include <filesystem>
#include <string>

namespace brenmar::testing {

// Gives a folder fewer permissions for the life of the object: read-only (the default), as a
// read-only mount or another user's folder would be, or none at all. Root gets past permission
// bits, so when the tests run as root the calling thread also gives up the capabilities that
// allow it, until the object goes.
class RestrictedFolder {
 public:
  static constexpr std::filesystem::perms kReadOnly =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec | std::filesystem::perms::group_read |
      std::filesystem::perms::group_exec | std::filesystem::perms::others_read | std::filesystem::perms::others_exec;

  explicit RestrictedFolder(std::filesystem::path folder, std::filesystem::perms allowed = kReadOnly);
  ~RestrictedFolder();
  RestrictedFolder(const RestrictedFolder&) = delete;
  RestrictedFolder& operator=(const RestrictedFolder&) = delete;

  // Empty when no file can be created in the folder now; else why it still can (the test then
  // cannot show anything and skips).
  const std::string& Problem() const { return problem_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::perms previous_{};
  bool capabilitiesDropped_ = false;
  std::string problem_;
};

}  // namespace brenmar::testing
