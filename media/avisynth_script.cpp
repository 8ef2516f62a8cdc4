/*
 * Turns the text of a script into a video path and an optional frame rate without running it.
 * ReadAvsScript loads the bytes under a size limit and hands them to ParseAvsScript, which reduces
 * them to a single statement and walks a Cursor over it from left to right. A step that doesn't
 * find what it expects ends in Refuse, so a returned AvsScript comes from a statement that matched
 * to its end. The Cursor and the quoted name are views into the caller's text, which has to stay
 * unchanged during the parse; the name is copied only for the result.
 */
#include "media/avisynth_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qv {
namespace {

// A script is a few lines; anything this large is not the form the program writes.
constexpr size_t kMaxScriptBytes = 64 * 1024;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

[[noreturn]] void Refuse(const std::string& script_path, const std::string& why) {
  Raise("The AviSynth script " + script_path + " cannot be opened: " + why +
        ". Only a script made of one line DirectShowSource(\"file\") or "
        "DirectShowSource(\"file\", fps=N) can be read.");
}

// A read position in one statement. Both Take overloads move only on a match, so after a failed
// attempt another form can be tried at the same place.
class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}
  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  // '\0' stands for the end, so Take must not be asked for that character: it would match there
  // and move pos_ past the size.
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  bool Take(std::string_view text) {
    // Near the end substr returns fewer characters, which compare unequal, so no separate length
    // check is needed.
    if (s_.substr(pos_, text.size()) != text) return false;
    pos_ += text.size();
    return true;
  }
  std::string_view Word() {
    const size_t from = pos_;
    while (pos_ < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      ++pos_;
    return s_.substr(from, pos_ - from);
  }
  // The text up to the next `end` (not taken); all the rest when there is none.
  std::string_view Until(std::string_view end, bool& found) {
    const size_t from = pos_;
    const size_t at = s_.find(end, pos_);
    found = at != std::string_view::npos;
    pos_ = found ? at : s_.size();
    return s_.substr(from, pos_ - from);
  }
  std::string_view Number() {
    const size_t from = pos_;
    while (pos_ < s_.size() &&
           (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
      ++pos_;
    return s_.substr(from, pos_ - from);
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// Keeps the separator, so a file name can be appended directly: "/v/a.avs" gives "/v/". A bare
// name gives an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool IsAvsScriptName(const std::string& path) {
  const size_t sep = path.find_last_of("/\\:");
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "dir.avs/movie" has no extension.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return false;
  return EqualsNoCase(std::string_view(path).substr(dot), ".avs");
}

AvsScript ParseAvsScript(const std::string& text, const std::string& script_path) {
  std::string_view all(text);
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);  // UTF-8 byte order mark
  std::vector<std::string_view> statements;
  size_t start = 0;
  // With start equal to the size, the empty rest is looked at once; start then becomes size + 1
  // and the loop ends. CR LF yields an extra empty line between its two characters, which is
  // dropped like other blank lines.
  while (start <= all.size()) {
    size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    // A '#' outside the quoted file name starts a comment; the statement form below checks quotes,
    // so only whole-line comments and comments after the closing parenthesis are cut here.
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] != '#') statements.push_back(line);
    start = end + 1;
  }
  if (statements.empty()) Refuse(script_path, "it contains no statement");
  if (statements.size() > 1) Refuse(script_path, "it contains more than one statement");

  Cursor c(statements.front());
  c.SkipBlanks();
  if (!EqualsNoCase(c.Word(), "DirectShowSource")) Refuse(script_path, "it calls another function");
  c.SkipBlanks();
  if (!c.Take('(')) Refuse(script_path, "the call has no argument list");
  c.SkipBlanks();
  // A string in three quotes runs to the next three quotes and may hold single quotes: the form
  // for names that contain '"'.
  const std::string_view quote = c.Take("\"\"\"") ? "\"\"\"" : c.Take('"') ? "\"" : "";
  // Three quotes have to be tried before one: a single quote also matches the start of """, and
  // the name would then end at once as empty.
  if (quote.empty()) Refuse(script_path, "the first argument is not a quoted file name");
  bool closed = false;
  const std::string_view name = c.Until(quote, closed);
  // Until stops in front of the closing quote, so it still has to be taken before a ',' or ')' can
  // be seen.
  if (!closed || !c.Take(quote)) Refuse(script_path, "the file name is not closed by a quote");
  if (name.empty()) Refuse(script_path, "the file name is empty");
  AvsScript script;
  c.SkipBlanks();
  if (c.Take(',')) {
    c.SkipBlanks();
    if (!EqualsNoCase(c.Word(), "fps")) Refuse(script_path, "it passes an argument other than fps");
    c.SkipBlanks();
    if (!c.Take('=')) Refuse(script_path, "the fps argument has no value");
    c.SkipBlanks();
    const std::string_view digits = c.Number();
    double fps = 0;
    // from_chars ignores the locale and must use up all the digits: "23.976" passes, while "1.2.3"
    // stops after "1.2" and is refused. A sign is not part of Number, so "-25" arrives here as
    // empty text.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fps);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(fps) || !(fps > 0))
      Refuse(script_path, "the fps value is not a positive number with '.' as decimal point");
    script.fps = fps;
    c.SkipBlanks();
  }
  if (!c.Take(')')) Refuse(script_path, "the call is not closed after its arguments");
  c.SkipBlanks();
  if (!c.AtEnd() && c.Peek() != '#') Refuse(script_path, "text follows the call");

  script.video_path = std::string(name);
  // front() relies on the check for an empty name above. A script "/v/a.avs" naming "b.avi" gives
  // "/v/b.avi".
  if (script.video_path.front() != '/') script.video_path = FolderOf(script_path) + script.video_path;
  if (IsAvsScriptName(script.video_path)) Refuse(script_path, "it names another script");
  return script;
}

AvsScript ReadAvsScript(const std::string& script_path) {
  // Closes the file on every way out, including the exception from Refuse; unique_ptr doesn't call
  // it for a null pointer.
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(script_path.c_str(), "rb"));
  if (!file) Raise(FormatMessage("Cannot open file %s", {script_path}));
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, got);
    // Checked after each block, so the text never grows beyond 65536 + 4096 = 69632 bytes,
    // whatever the file's size.
    if (text.size() > kMaxScriptBytes) Refuse(script_path, "it is too long");
  }
  // fread returns 0 at the end of the file and on an error alike; without this test a partly read
  // script would be parsed as if complete.
  if (std::ferror(file.get())) Raise(FormatMessage("Cannot open file %s", {script_path}));
  return ParseAvsScript(text, script_path);
}

}  // namespace qv
