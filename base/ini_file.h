#pragma once
// Settings and language files in the Windows profile-string format:
//
//   ; a comment (only where ';' is the first character of a line, after blanks)
//   [Section]
//   Key = value
//
// Names and values are byte strings (Windows-1252 bytes stay as they are). Section and key names
// are matched without regard to ASCII case. A value is the text after the first "=" with blanks
// around it removed; a value enclosed in one matching pair of double or single quotes loses
// them (nothing else is unescaped: "\" and "," are ordinary characters). Where a section or a key
// appears twice, the first one is the one read and written. Lines before the first section,
// lines without "=" and lines whose key is empty are kept but never read. A UTF-8 byte-order mark
// at the start of the file is kept in it but is no part of the first line's text. Values are
// the bytes of the file; LineTextToUtf8 (base/text_encoding.h) turns one into text to show.
//
// The object holds the file as it was read when constructed plus its own writes. Each write is
// saved at once through a temporary file renamed over the old one, and changes only the line it
// concerns: every other line, comment and line end stays byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class IniFile {
 public:
  // Reads the file if it exists; a missing file reads as empty. A file that exists but cannot be
  // read also reads as empty, and then refuses every write (so it is never replaced by a file
  // holding only the new lines).
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }

  // The value, or def when the section or the key is missing.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // The value as a whole number ("0x1F" and "$1F" allowed), or def when it is missing or is not
  // a valid number.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // Every section name as written in the file, in file order (a name written twice is listed
  // twice).
  std::vector<std::string> ReadSections() const;
  // The key names of a section as written, in file order, each name once (the first spelling).
  std::vector<std::string> ReadSection(std::string_view section) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // Sets a value and writes the file at once: the key's line is changed in place, or a
  // "key=value" line is added after the section's last key, or the section is added at the end
  // of the file. Raises qv::Error "Unable to write to %s" when the file cannot be written (the
  // old file and this object stay as they were), and when a name or the value could not be read
  // back as written (a line break anywhere, an empty key, "=" in a key, a key that would read as
  // a comment or a section header).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Entry {
    size_t line;      // index into lines_
    std::string key;  // as written, trimmed
  };
  struct Section {
    std::string name;  // as written, trimmed
    size_t headerLine;
    std::vector<Entry> entries;  // every key line, duplicates included, in file order
  };

  void Parse();
  const Section* FindSection(std::string_view name) const;
  const Entry* FindEntry(const Section& section, std::string_view key) const;
  void Save(const std::vector<std::string>& lines) const;

  std::string path_;
  // The file's lines, each with its own line end ("\r\n", "\n", or none for a last line
  // without one).
  std::vector<std::string> lines_;
  std::string newline_ = "\n";  // the line end of the file's first line; used for added lines
  bool readable_ = true;
  std::vector<Section> sections_;
};

}  // namespace qv
