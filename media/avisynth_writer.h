#pragma once
// AviSynth scripts as the frame list window writes them, the one form the script reader reads:
//   DirectShowSource("video")   or   DirectShowSource("video", fps=X)
// on one line ended by CR LF. A video path holding a double quote is written in AviSynth's
// triple-quoted form, DirectShowSource("""video"""); a path that neither form can hold is refused.
#include <string>

namespace qv {

// The frame rate a script can carry: the answer without surrounding blanks, which must be empty
// (no fps) or a positive number of digits with at most one "." ("25", "23.976"). Anything else
// raises a message naming the answer.
std::string CheckedFpsAnswer(const std::string& answer);

// The script's bytes for the video and the frame-rate answer. Raises for an answer that is no
// frame rate and for a path that cannot be written (a line break; a double quote where the path
// holds three in a row or ends with one).
std::string AviSynthScriptText(const std::string& videoPath, const std::string& fpsAnswer);

// Writes the script file, replacing an existing one as a whole. Everything is checked first:
// a refused answer or path writes nothing. File errors raise "Cannot create file %s" or
// "Cannot write file %s".
void WriteAviSynthScript(const std::string& scriptPath, const std::string& videoPath, const std::string& fpsAnswer);

}  // namespace qv
