/*
 * Reads and replaces whole files through Qt, turning a failed open, read, write or commit into a
 * raised error that names the path as the caller gave it.
 */
#include "base/file_io.h"

#include <QFile>
#include <QSaveFile>

#include "base/error.h"

namespace qv {

QString FileSystemName(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string ReadWholeFile(const std::string& path) {
  QFile file(FileSystemName(path));
  if (!file.open(QIODevice::ReadOnly)) Raise(FormatMessage(kCannotOpenFile, {path}));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    qint64 n = file.read(buffer, sizeof buffer);
    if (n < 0) Raise(FormatMessage(kCannotOpenFile, {path}));
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  return bytes;
}

void WriteWholeFile(const std::string& path, const void* data, size_t size) {
  QSaveFile file(FileSystemName(path));
  // With the fallback off, open fails where no temporary file can be made, rather than writing
  // over the target directly.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) Raise(FormatMessage(kCannotCreateFile, {path}));
  const char* p = static_cast<const char*>(data);
  qint64 left = qint64(size);
  // One write may take fewer bytes than asked, so the loop goes on from where the last one
  // stopped.
  while (left > 0) {
    qint64 n = file.write(p, left);
    if (n <= 0) {
      file.cancelWriting();
      Raise(FormatMessage(kCannotWriteFile, {path}));
    }
    p += n;
    left -= n;
  }
  if (!file.commit()) Raise(FormatMessage(kCannotWriteFile, {path}));
}

}  // namespace qv
