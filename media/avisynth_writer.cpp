/*
 * Builds the one-line script and saves it. WriteAviSynthScript gets the complete text from
 * AviSynthScriptText, which passes the rate through CheckedFpsAnswer and the path through Quoted,
 * and only then calls WriteWholeFile.
 */
#include "media/avisynth_writer.h"

#include <charconv>
#include <cmath>

#include "base/error.h"
#include "base/file_io.h"

namespace qv {

namespace {

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  // An answer of blanks alone becomes empty, which means no fps argument.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The characters are checked first because from_chars alone would also take "1e3" or "inf". The
// conversion then rules out zero, such as "0.0", and numbers too large for a double.
bool IsPositiveDecimal(const std::string& text) {
  int dots = 0, digits = 0;
  for (char c : text) {
    if (c == '.') ++dots;
    else if (c >= '0' && c <= '9') ++digits;
    else return false;
  }
  if (dots > 1 || digits == 0) return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0;
}

// The path as an AviSynth string literal.
std::string Quoted(const std::string& path) {
  // The script reader ends a statement at either character, so such a path would be cut in two.
  if (path.find_first_of("\r\n") != std::string::npos)
    Raise(FormatMessage("The path %s holds a line break and cannot be written into an AviSynth script", {path}));
  if (path.find('"') == std::string::npos) return "\"" + path + "\"";
  // A triple-quoted string ends at the first three quotes after its opening.
  if (path.find("\"\"\"") != std::string::npos || path.back() == '"')
    Raise(FormatMessage("The path %s holds double quotes that an AviSynth script cannot hold", {path}));
  return "\"\"\"" + path + "\"\"\"";
}

}  // namespace

std::string CheckedFpsAnswer(const std::string& answer) {
  const std::string fps = Trimmed(answer);
  if (!fps.empty() && !IsPositiveDecimal(fps))
    Raise(FormatMessage("'%s' is not a frame rate: leave it empty, or give a positive number with \".\" as "
                        "decimal point, like 23.976",
                        {answer}));
  return fps;
}

// For "/v/a.avi" and " 25 " the line is DirectShowSource("/v/a.avi", fps=25).
std::string AviSynthScriptText(const std::string& videoPath, const std::string& fpsAnswer) {
  const std::string fps = CheckedFpsAnswer(fpsAnswer);
  std::string line = "DirectShowSource(" + Quoted(videoPath);
  if (!fps.empty()) line += ", fps=" + fps;
  return line + ")\r\n";
}

void WriteAviSynthScript(const std::string& scriptPath, const std::string& videoPath, const std::string& fpsAnswer) {
  const std::string text = AviSynthScriptText(videoPath, fpsAnswer);
  WriteWholeFile(scriptPath, text.data(), text.size());
}

}  // namespace qv
