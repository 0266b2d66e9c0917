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

fs::path TemporaryNameBeside(const fs::path& path) {
  static std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  fs::path temp = path;
  temp += suffix;
  return temp;
}

}  // namespace

std::string WriteFileAtomically(const fs::path& path, ByteView bytes) {
  const fs::path temp = TemporaryNameBeside(path);
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return "cannot create " + temp.string() + ": " + std::strerror(errno);
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::string error = ok ? "" : std::string("write failed: ") + std::strerror(errno);
  ok = ok && std::fflush(file) == 0;
#if defined(__unix__) || defined(__APPLE__)
  ok = ok && ::fsync(fileno(file)) == 0;
#endif
  if (ok == false && error.empty()) error = std::string("write failed: ") + std::strerror(errno);
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = std::string("write failed: ") + std::strerror(errno);
  }
  std::error_code ec;
  if (ok) {
    fs::rename(temp, path, ec);
    if (!ec) return {};
    error = "cannot replace " + path.string() + ": " + ec.message();
  }
  fs::remove(temp, ec);
  return error;
}

std::string WriteFileAtomically(const fs::path& path, const std::string& text) {
  return WriteFileAtomically(path, ByteView(reinterpret_cast<const Byte*>(text.data()), text.size()));
}

ReadResult ReadWholeFile(const fs::path& path, std::size_t maxLength) {
  ReadResult result;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    result.missing = true;
    result.error = "file not found";
    return result;
  }
  if (!fs::is_regular_file(status)) {
    result.error = "not a regular file";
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
