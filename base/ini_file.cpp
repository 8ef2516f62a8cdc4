/*
 * Keeps a settings file as its raw lines plus an index of sections and keys that points back into
 * them by line number. The constructor splits the file and calls Parse; lookups go through
 * FindSection and FindEntry, and a value is cut out of its raw line when asked for. WriteString
 * edits a copy of the lines, saves it, and only then adopts it and runs Parse again, because an
 * inserted line shifts the numbers after it.
 */
#include "base/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/error.h"
#include "base/numbers.h"

namespace qv {
namespace {

constexpr const char* kWriteError = "Unable to write to %s";

// A carriage return counts as a blank but a line feed does not.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The line without its line end.
std::string_view Content(const std::string& line) {
  std::string_view s(line);
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return s;
}

// The text of line i without its line end; a UTF-8 byte-order mark in front of the first line
// is no part of it (it stays in the file, but must not hide the first section).
std::string_view LineText(const std::vector<std::string>& lines, size_t i) {
  std::string_view s = Content(lines[i]);
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (i == 0 && s.substr(0, kBom.size()) == kBom) s.remove_prefix(kBom.size());
  return s;
}

bool HasLineEnd(const std::string& line) { return !line.empty() && line.back() == '\n'; }

// The value of a key line: the text after the first "=", trimmed, and one matching pair of
// surrounding quotes removed.
std::string_view ValueOf(std::string_view content) {
  // Relies on the line containing "=", which Parse ensures for the lines it indexes; without one,
  // find() + 1 would wrap to 0 and yield the whole line.
  std::string_view v = Trim(content.substr(content.find('=') + 1));
  // The length test keeps a lone quote from being matched with itself, so it stays as the value.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

QString LocalName(const std::string& path) { return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))); }

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  const QString name = LocalName(path_);
  // readable_ stays true here, so a later WriteString can create the file.
  if (!QFileInfo::exists(name)) return;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    readable_ = false;
    return;
  }
  const QByteArray data = file.readAll();
  // readAll can return part of the data when an error occurs. Dropping it and clearing readable_
  // keeps a later write from replacing the file with a truncated copy.
  if (file.error() != QFileDevice::NoError) {
    readable_ = false;
    return;
  }
  const std::string_view text(data.constData(), size_t(data.size()));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // end lies one past the line feed, so each piece keeps its line end: "a\r\nb" becomes "a\r\n"
    // and "b".
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines_.emplace_back(text.substr(start, end - start));
    start = end;
  }
  for (const std::string& line : lines_) {
    if (HasLineEnd(line)) {
      newline_ = line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
      break;
    }
  }
  Parse();
}

void IniFile::Parse() {
  // The index is rebuilt from nothing, so pointers from FindSection and FindEntry do not outlive a
  // call to Parse.
  sections_.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view s = Trim(LineText(lines_, i));
    if (s.empty() || s.front() == ';') continue;
    if (s.front() == '[') {
      // The last "]" closes the name, so "[a]b] x" names the section "a]b". A line without "]"
      // falls through and can still be a key line: "[x=1" gives the key "[x".
      const size_t close = s.rfind(']');
      if (close != std::string_view::npos && close > 0) {
        sections_.push_back(Section{std::string(Trim(s.substr(1, close - 1))), i, {}});
        continue;
      }
    }
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos || sections_.empty()) continue;
    const std::string_view key = Trim(s.substr(0, eq));
    if (key.empty()) continue;
    sections_.back().entries.push_back(Entry{i, std::string(key)});
  }
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  name = Trim(name);
  for (const Section& section : sections_)
    if (SameName(section.name, name)) return &section;
  return nullptr;
}

const IniFile::Entry* IniFile::FindEntry(const Section& section, std::string_view key) const {
  key = Trim(key);
  for (const Entry& entry : section.entries)
    if (SameName(entry.key, key)) return &entry;
  return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const Section* s = FindSection(section);
  const Entry* e = s ? FindEntry(*s, key) : nullptr;
  if (!e) return std::string(def);
  // Content is enough here, without LineText: a key is indexed only below a section header, so it
  // is never on the first line, where a byte-order mark could stand.
  return std::string(ValueOf(Content(lines_[e->line])));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  int32_t value = def;
  // def is returned explicitly, so the result does not depend on what a failed conversion leaves
  // in value.
  if (!TryStrToInt(ReadString(section, key, ""), value)) return def;
  return value;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* s = FindSection(section);
  if (!s) return keys;
  // Keys of a later section with the same name are left out, in line with what ReadString can
  // reach.
  for (const Entry& entry : s->entries) {
    bool seen = false;
    for (const std::string& k : keys) seen = seen || SameName(k, entry.key);
    if (!seen) keys.push_back(entry.key);
  }
  return keys;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  return s && FindEntry(*s, key);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  const std::string_view sectionName = Trim(section);
  const std::string_view keyName = Trim(key);
  // Breaks are looked for in the untrimmed arguments, because Trim would silently drop a carriage
  // return at either end.
  if (!readable_ || hasBreak(section) || hasBreak(key) || hasBreak(value) || keyName.empty() ||
      keyName.find('=') != std::string_view::npos || keyName.front() == ';' || keyName.front() == '[')
    Raise(FormatMessage(kWriteError, {path_}));

  std::vector<std::string> lines = lines_;
  const auto terminate = [&](size_t i) {
    if (!HasLineEnd(lines[i])) lines[i] += newline_;
  };
  // The line numbers in s and e refer to lines_; they fit the copy as well until a line is
  // inserted.
  const Section* s = FindSection(sectionName);
  const Entry* e = s ? FindEntry(*s, keyName) : nullptr;
  if (e) {
    // Keep the key as written and the blanks around "=", replace only the value.
    std::string& line = lines[e->line];
    const std::string_view content = Content(line);
    const std::string ending = line.substr(content.size());
    const size_t eq = content.find('=');
    size_t keep = eq + 1;
    const std::string_view old = content.substr(keep);
    // Writing "new" over "Key = old" keeps the blank and gives "Key = new". If the new or the old
    // value is blank, the text is cut right after "=": clearing gives "Key =", and filling that
    // again gives "Key =new".
    if (!value.empty() && !Trim(old).empty())
      while (keep < content.size() && IsBlank(content[keep])) ++keep;
    // content is a view into line, so the whole replacement is built before the assignment
    // overwrites it.
    line = std::string(content.substr(0, keep)) + std::string(value) + ending;
  } else if (s) {
    // The new key goes straight below the last key, or below the header of a section without keys,
    // so comments and blank lines that follow stay beneath it. That line may be the file's last
    // and lack a line end; without terminate the two would run together.
    const size_t after = s->entries.empty() ? s->headerLine : s->entries.back().line;
    terminate(after);
    lines.insert(lines.begin() + std::ptrdiff_t(after + 1), std::string(keyName) + "=" + std::string(value) + newline_);
  } else {
    // A blank line sets the new section apart, unless the file is empty or already ends in a blank
    // line.
    if (!lines.empty()) {
      terminate(lines.size() - 1);
      if (!Trim(LineText(lines, lines.size() - 1)).empty()) lines.push_back(newline_);
    }
    lines.push_back("[" + std::string(sectionName) + "]" + newline_);
    lines.push_back(std::string(keyName) + "=" + std::string(value) + newline_);
  }
  // Save raises on failure, so lines_ and the index change only once the file has been replaced.
  Save(lines);
  lines_ = std::move(lines);
  Parse();
}

void IniFile::Save(const std::vector<std::string>& lines) const {
  QSaveFile file(LocalName(path_));
  bool ok = file.open(QIODevice::WriteOnly);
  // A short write counts as a failure too. The target is untouched until commit() renames the
  // temporary file over it, so cancelling leaves the old content in place.
  for (size_t i = 0; ok && i < lines.size(); ++i)
    ok = file.write(lines[i].data(), qint64(lines[i].size())) == qint64(lines[i].size());
  if (!ok) {
    file.cancelWriting();
    Raise(FormatMessage(kWriteError, {path_}));
  }
  if (!file.commit()) Raise(FormatMessage(kWriteError, {path_}));
}

}  // namespace qv
