#pragma once
// AviSynth scripts are read, never run. The one form the frame-list window writes is understood:
//   DirectShowSource("file")   or   DirectShowSource("file", fps=X)
// (blank lines and '#' comments around it allowed; the name may also stand in AviSynth's triple
// quotes, """file""", which is how a name holding '"' is written). It names a video that the readers then open
// themselves, presented at X frames per second when fps is given. Any other script is refused.
#include <optional>
#include <string>

namespace qv {

struct AvsScript {
  std::string video_path;     // the named video; a relative name is joined to the script's folder
  std::optional<double> fps;  // the fps= argument, when given
};

// True for names whose extension is ".avs" in any letter case.
bool IsAvsScriptName(const std::string& path);

// Parses the text of a script located at script_path. Raises qv::Error naming the script and
// the reason when the script is not the supported form.
AvsScript ParseAvsScript(const std::string& text, const std::string& script_path);

// Reads and parses the script file. Raises qv::Error ("Cannot open file %s" or the reason).
AvsScript ReadAvsScript(const std::string& script_path);

}  // namespace qv
