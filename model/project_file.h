#pragma once
// The project file (.qvt): the frame count, the frame list, the layer count, the layer records
// and five editor settings, as little-endian 32-bit numbers and length-prefixed byte strings.
// Layouts 963 to 967 are read; only 967 is written. Everything here works on byte buffers, so
// the window layer only converts its edits into EditorSettings and back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_io.h"  // the file error texts
#include "model/timeline.h"

namespace qv {

inline constexpr int32_t ProjectVersionMark = -967;
inline constexpr int32_t kProjectVersion = 967;

// The file name and the reason.
inline constexpr const char* kNotReadableProject = "'%s' is not a readable project file: %s";

// The five settings a 967 file carries after the records, in file order.
struct EditorSettings {
  int32_t KeyframeEditing = 0;  // "Keyframe editing": not 0 = ticked
  int32_t MoveImageX = 0;
  int32_t MoveImageY = 0;
  int32_t AntiAliasing = 0;     // "Use Anti Aliasing": not 0 = ticked
  int32_t AAFactor = 2;
  bool operator==(const EditorSettings&) const = default;
};

// Everything a project file holds, parsed and checked. Timeline has FrameCount frames of
// LayerCount records each.
struct ProjectData {
  int32_t Version = kProjectVersion;  // the layout read: 963, 964, 965, 966 or 967
  int32_t FrameCount = 0;
  std::vector<std::string> FrameList;
  int32_t LayerCount = 10;
  ttimeline Timeline;
  bool HasSettings = false;           // false for files older than 967
  EditorSettings Settings;
};

// Reading position in a byte buffer. Every read checks the bytes left and reports false instead
// of reading past the end; after a failed read the position is unspecified.
struct ByteReader {
  std::string_view Data;
  size_t Pos = 0;

  size_t Remaining() const { return Data.size() - Pos; }
  bool ReadInt32(int32_t& value);
  bool ReadPoint(TPoint& p);
};

void WriteInt32(int32_t value, std::string& out);

// A string: its byte count as a number, then its bytes. Strings longer than a 32-bit count can
// hold raise an error.
void WriteStreamString(const std::string& s, std::string& out);
// False when the count is negative or larger than the bytes left.
bool ReadStreamString(std::string& s, ByteReader& stream);

// One layer record in file order. The reader fills the given record field by field and follows
// the version rules: below 964 InterpolateMode becomes 2 (not stored), below 966 the render
// fields are not stored and stay as they were. False when the data ends early or a string is
// damaged.
void WriteLayerRecord(const tframe& record, std::string& out);
bool ReadLayerRecord(tframe& record, ByteReader& stream, int32_t Version);

// The fewest bytes one record of the given layout occupies (every string empty).
size_t MinLayerRecordSize(int32_t Version);

// The 967 file of the model, the frame list and the settings. Every record that differs from a
// new record in any field is stored, so nothing the user set is lost on reload.
std::string WriteProject(const TimelineModel& model, const std::vector<std::string>& frameList,
                         const EditorSettings& settings);

// Parses and checks the whole file. A damaged file raises qv::Error whose text is the reason
// (which item, where); nothing past the end of the data is read.
ProjectData ReadProject(std::string_view bytes);

// Replaces the timeline, the frame count, the frame list and the layer count by the file's.
// Call only after ReadProject succeeded; the settings are the caller's to apply.
void ApplyProject(ProjectData&& data, TimelineModel& model, std::vector<std::string>& frameList);

// The whole file as bytes. The path is in the file-system encoding. Raises kCannotOpenFile.
std::string LoadProjectFile(const std::string& path);
// Loads and parses; a damaged file raises kNotReadableProject with the path and the reason.
ProjectData ReadProjectFile(const std::string& path);
// Writes through a temporary file that replaces the target only when it is complete. Raises
// kCannotCreateFile when the file cannot be made, kCannotWriteFile when writing or replacing
// fails; the old file then stays as it was.
void SaveProjectFile(const std::string& path, const std::string& bytes);

// True when the name's extension, in any letter case, is .avs, .avi, .bmp or .jpg: a file that
// Open hands to the frame list instead of reading it as a project. "/", "\\" and ":" all end
// the folder part, so a dot in a folder name is no extension.
bool IsMediaFileName(std::string_view name);

}  // namespace qv
