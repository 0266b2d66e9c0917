#include "ui/files/file_names.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

namespace brenmar {

namespace fs = std::filesystem;

fs::path PathFromQt(const QString& name) {
#if defined(Q_OS_WIN)
  return fs::path(name.toStdWString());
#else
  return fs::path(QFile::encodeName(name).toStdString());
#endif
}

fs::path PathFromUrl(const QUrl& url) {
#if defined(Q_OS_WIN)
  return fs::path(url.toLocalFile().toStdWString());
#else
  // toLocalFile() decodes the percent-escapes as UTF-8 and turns any other byte into U+FFFD,
  // which names another file; the still-encoded path keeps them.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (url.host().isEmpty() || url.host() == "localhost") return fs::path(bytes.toStdString());
  return fs::path("//" + url.host().toStdString() + bytes.toStdString());
#endif
}

QString ShownPath(const fs::path& path) {
#if defined(Q_OS_WIN)
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

}  // namespace brenmar
