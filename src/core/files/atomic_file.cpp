#include "core/files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brenmar {

namespace fs = std::filesystem;

namespace {

// Linux gives up after 40 links as well.
constexpr int kMaxLinkHops = 40;

// The longest file name the usual file systems take, in bytes, and what a temporary name
// adds to the name it stands beside: ".%08x.tmp".
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kTemporarySuffixBytes = 13;

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// What every temporary name for `name` starts with: the name itself, cut where the suffix
// would take it past the longest name allowed, never inside a UTF-8 character.
std::string TemporaryStem(const std::string& name) {
  std::size_t keep = std::min(name.size(), kMaxNameBytes - kTemporarySuffixBytes);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

fs::path TemporaryNameBeside(const fs::path& path) {
  static std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  const std::string name = TemporaryStem(path.filename().string()) + suffix;
  return path.has_parent_path() ? path.parent_path() / name : fs::path(name);
}

// Whether `entry` is a temporary name TemporaryNameBeside gives for a file whose stem is `stem`.
bool IsTemporaryOf(std::string_view entry, std::string_view stem) {
  if (entry.size() != stem.size() + kTemporarySuffixBytes || !entry.starts_with(stem)) return false;
  const std::string_view suffix = entry.substr(stem.size());
  if (suffix.front() != '.' || !suffix.ends_with(".tmp")) return false;
  return std::all_of(suffix.begin() + 1, suffix.begin() + 9,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

#if defined(__unix__) || defined(__APPLE__)
// A write holds a lock on its temporary file until it has been renamed; the lock goes with the
// process. A temporary of `target` that nobody holds was left by a write that was killed.
void RemoveLeftTemporaries(const fs::path& target) {
  const std::string stem = TemporaryStem(target.filename().string());
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryOf(it->path().filename().string(), stem)) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code removeEc;
      fs::remove(it->path(), removeEc);
    }
    ::close(fd);
  }
}

// Locks a new temporary file for the whole write. False when another write's clean-up took
// the name away before the lock (the caller starts again with a new name).
bool LockTemporary(std::FILE* file, const fs::path& temp, int* lockFd) {
  *lockFd = ::dup(fileno(file));
  if (*lockFd < 0 || ::flock(*lockFd, LOCK_EX) != 0) return true;  // unlocked, but still ours
  struct stat opened {};
  struct stat named {};
  return ::fstat(*lockFd, &opened) == 0 && ::stat(temp.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
         opened.st_dev == named.st_dev;
}

void Unlock(int& lockFd) {
  if (lockFd >= 0) ::close(lockFd);
  lockFd = -1;
}
#else
void RemoveLeftTemporaries(const fs::path&) {}
bool LockTemporary(std::FILE*, const fs::path&, int* lockFd) {
  *lockFd = -1;
  return true;
}
void Unlock(int& lockFd) { lockFd = -1; }
#endif

// "x" (C11): the temporary name is never someone else's file.
std::FILE* CreateNew(const fs::path& path) { return std::fopen(path.c_str(), "wbx"); }

std::string CannotCreateIn(const fs::path& folder, int error) {
  if (error == ENOENT) return "the folder " + folder.string() + " does not exist";
  return "cannot create a file in " + folder.string() + ": " + std::strerror(error);
}

}  // namespace

fs::path FollowLinks(const fs::path& path, std::string* error) {
  fs::path target = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      if (error) *error = "cannot follow the link " + target.string() + ": " + ec.message();
      return {};
    }
    target = next.is_absolute() ? next : FolderOf(target) / next;
  }
  if (error) *error = "the link " + path.string() + " leads round in a circle";
  return {};
}

std::string WriteFileAtomically(const fs::path& path, ByteView bytes) {
  std::string error;
  // Renaming over a link would put a plain file where the user keeps a link to elsewhere.
  const fs::path target = FollowLinks(path, &error);
  if (target.empty()) return error;
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  if (fs::exists(old) && !fs::is_regular_file(old)) return "it is not a regular file";
  RemoveLeftTemporaries(target);
  fs::path temp;
  std::FILE* file = nullptr;
  int lockFd = -1;
  for (int attempt = 0; attempt < 3 && !file; ++attempt) {
    temp = TemporaryNameBeside(target);
    file = CreateNew(temp);
    if (!file) return CannotCreateIn(FolderOf(target), errno);
    if (LockTemporary(file, temp, &lockFd)) break;
    Unlock(lockFd);
    std::fclose(file);
    file = nullptr;
  }
  if (!file) return "cannot create a temporary file in " + FolderOf(target).string();
  if (fs::exists(old)) fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (!ok) error = std::string("write failed: ") + std::strerror(errno);
  ok = ok && std::fflush(file) == 0;
#if defined(__unix__) || defined(__APPLE__)
  ok = ok && ::fsync(fileno(file)) == 0;
#endif
  if (!ok && error.empty()) error = std::string("write failed: ") + std::strerror(errno);
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = std::string("write failed: ") + std::strerror(errno);
  }
  if (ok) {
    fs::rename(temp, target, ec);
    Unlock(lockFd);
    if (!ec) return {};
    error = "cannot replace the old file: " + ec.message();
  }
  fs::remove(temp, ec);
  Unlock(lockFd);
  return error;
}

std::string WriteFileAtomically(const fs::path& path, const std::string& text) {
  return WriteFileAtomically(path, ByteView(reinterpret_cast<const Byte*>(text.data()), text.size()));
}

std::string CheckFolderWritable(const fs::path& folder) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (status.type() == fs::file_type::not_found) return "the folder " + folder.string() + " does not exist";
  if (ec) return "the folder " + folder.string() + " cannot be used: " + ec.message();
  if (!fs::is_directory(status)) return folder.string() + " is not a folder";
  // Only making a file tells for sure: permission bits say nothing about read-only mounts,
  // access lists or a process running as root.
  const fs::path probe = TemporaryNameBeside(folder / ".brenmar-write-test");
  std::FILE* file = CreateNew(probe);
  if (!file) return "the folder " + folder.string() + " cannot be written: " + std::strerror(errno);
  std::fclose(file);
  fs::remove(probe, ec);
  return {};
}

std::string CheckFileWritable(const fs::path& path) {
  std::string error;
  const fs::path target = FollowLinks(path, &error);
  if (target.empty()) return error;
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status)) return "it is a folder";
  if (fs::exists(status) && !fs::is_regular_file(status)) return "it is not a regular file";
  return CheckFolderWritable(FolderOf(target));
}

ReadResult ReadWholeFile(const fs::path& path, std::size_t maxLength) {
  Bytes storage;
  return ReadWholeFile(path, maxLength, storage);
}

ReadResult ReadWholeFile(const fs::path& path, std::size_t maxLength, Bytes& storage) {
  ReadResult result;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    result.missing = true;
    result.error = "file not found";
    std::error_code linkEc;
    if (fs::is_symlink(fs::symlink_status(path, linkEc))) {
      result.error = "it is a link to " + fs::read_symlink(path, linkEc).string() + ", which does not exist";
    }
    return result;
  }
  // A loop of links, a folder on the way that may not be entered: not a missing file.
  if (ec) {
    result.error = ec.message();
    return result;
  }
  if (!fs::is_regular_file(status)) {
    result.error = fs::is_directory(status) ? "it is a folder" : "not a regular file";
    return result;
  }
  const auto size = fs::file_size(path, ec);
  if (ec) {
    result.error = "cannot read: " + ec.message();
    return result;
  }
  if (size > maxLength) {
    result.error = std::to_string(size) + " bytes is longer than any file of this kind";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = std::string("cannot open: ") + std::strerror(errno);
    return result;
  }
  Bytes bytes = std::move(storage);
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(in.gcount()) != bytes.size() || in.bad()) {
    result.error = "cannot read the whole file";
    return result;
  }
  result.bytes = std::move(bytes);
  return result;
}

fs::path SetFileAside(const fs::path& path) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = path;
    aside += n == 1 ? std::string(".bad") : ".bad" + std::to_string(n);
    if (fs::exists(aside, ec)) continue;
    fs::rename(path, aside, ec);
    return ec ? fs::path() : aside;
  }
  return {};
}

}  // namespace brenmar
