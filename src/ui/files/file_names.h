#pragma once

#include <filesystem>

#include <QString>

class QUrl;

namespace brenmar {

// File names between Qt and the core. On Linux a name is a string of bytes that need not be
// UTF-8 (an old "café" written in Latin-1); QString cannot hold such bytes, so a path that
// came from outside as bytes (the command line, a dropped URL) stays a path and only its
// shown text goes through QString.

// A name Qt gave (a file dialog's choice) in the system's own encoding.
std::filesystem::path PathFromQt(const QString& name);
// A dropped local-file URL, byte for byte as its percent-encoding gives it.
std::filesystem::path PathFromUrl(const QUrl& url);
// For showing; bytes that are not text show as replacement characters.
QString ShownPath(const std::filesystem::path& path);

}  // namespace brenmar
