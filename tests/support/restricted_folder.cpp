#include "support/restricted_folder.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace brenmar::testing {

namespace {

// The capabilities that let root past file permissions.
constexpr unsigned kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// capset through the system call, not libcap or glibc's setuid machinery: it changes only the
// calling thread, which is the one the test runs on.
bool SetEffective(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (unsigned cap : kOverrides) {
    const unsigned bit = 1u << (cap % 32);
    auto& effective = data[cap / 32].effective;
    if (on) {
      effective |= data[cap / 32].permitted & bit;
    } else {
      effective &= ~bit;
    }
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Whether a file can be created in the folder right now.
bool CanCreateIn(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / ".write-protect-probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

RestrictedFolder::RestrictedFolder(std::filesystem::path folder, std::filesystem::perms allowed)
    : folder_(std::move(folder)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  previous_ = fs::status(folder_, ec).permissions();
  if (ec) {
    problem_ = "cannot read the permissions of " + folder_.string() + ": " + ec.message();
    return;
  }
  fs::permissions(folder_, allowed, fs::perm_options::replace, ec);
  if (ec) {
    problem_ = "cannot change the permissions of " + folder_.string() + ": " + ec.message();
    return;
  }
  if (::geteuid() == 0) {
    capabilitiesDropped_ = SetEffective(false);
    if (!capabilitiesDropped_) problem_ = std::string("running as root and cannot drop capabilities: ") + std::strerror(errno);
  }
  if (problem_.empty() && CanCreateIn(folder_)) problem_ = folder_.string() + " can still be written";
}

RestrictedFolder::~RestrictedFolder() {
  if (capabilitiesDropped_) SetEffective(true);
  std::error_code ec;
  std::filesystem::permissions(folder_, previous_, std::filesystem::perm_options::replace, ec);
}

}  // namespace brenmar::testing
