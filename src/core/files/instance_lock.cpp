#include "core/files/instance_lock.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace brenmar {

#if defined(_WIN32)

InstanceLock::~InstanceLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

InstanceLock::Attempt InstanceLock::Acquire(const std::filesystem::path& folder) {
  Attempt attempt;
  const std::filesystem::path path = folder / kLockFileName;
  // No sharing: a second open fails for as long as this handle lives.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) {
      attempt.heldByAnother = true;
    } else {
      attempt.error = std::system_category().message(static_cast<int>(error));
    }
    return attempt;
  }
  attempt.lock.reset(new InstanceLock(reinterpret_cast<std::intptr_t>(handle)));
  return attempt;
}

#else

InstanceLock::~InstanceLock() { ::close(static_cast<int>(handle_)); }

InstanceLock::Attempt InstanceLock::Acquire(const std::filesystem::path& folder) {
  Attempt attempt;
  const std::filesystem::path path = folder / kLockFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    attempt.error = std::strerror(errno);
    return attempt;
  }
  // flock belongs to this open file, not to the process, so it also keeps out a second
  // program object in the same process (the tests), and it ends with the process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      attempt.heldByAnother = true;
    } else {
      attempt.error = std::strerror(error);
    }
    return attempt;
  }
  // For whoever looks into the folder: which process holds it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const auto written = ::write(fd, pid.data(), pid.size());
  }
  attempt.lock.reset(new InstanceLock(fd));
  return attempt;
}

#endif

}  // namespace brenmar
