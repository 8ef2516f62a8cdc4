#include "effectimages/text_lines.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QUtf8StringView>

#include "base/file_io.h"

namespace qv {
namespace {

std::string AsUtf8(std::string_view line) {
  if (QUtf8StringView(line.data(), qsizetype(line.size())).isValidUtf8()) return std::string(line);
  // Qt finds Windows-1252 through ICU; a Qt built without it reads such lines as Latin-1, which
  // differs only in the few characters of 0x80..0x9F.
  QStringDecoder decoder("windows-1252");
  if (!decoder.isValid()) decoder = QStringDecoder(QStringConverter::Latin1);
  const QString text = decoder(QByteArrayView(line.data(), qsizetype(line.size())));
  return text.toUtf8().toStdString();
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    lines.push_back(AsUtf8(bytes.substr(start, end - start)));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path) { return SplitTextLines(ReadWholeFile(path)); }

}  // namespace qv
