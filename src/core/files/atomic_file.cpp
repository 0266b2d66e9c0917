#include "core/files/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace brenmar {

namespace fs = std::filesystem;

namespace {

// Linux gives up after 40 links as well.
constexpr int kMaxLinkHops = 40;

fs::path TemporaryNameBeside(const fs::path& path) {
  static std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  fs::path temp = path;
  temp += suffix;
  return temp;
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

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
  const fs::path temp = TemporaryNameBeside(target);
  std::FILE* file = CreateNew(temp);
  if (!file) return CannotCreateIn(FolderOf(target), errno);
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
    if (!ec) return {};
    error = "cannot replace the old file: " + ec.message();
  }
  fs::remove(temp, ec);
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
  Bytes bytes(static_cast<std::size_t>(size));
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
