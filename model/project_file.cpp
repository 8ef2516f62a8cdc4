/*
 * Turns the timeline, the frame list and the editor settings into the bytes of one project file
 * and back. Writing appends to a single string and reading moves a ByteReader through the bytes,
 * so both sides must handle the items in the same order. ReadProject checks counts against the
 * bytes left before it allocates or loops on them. It fills a ProjectData of its own, so a failed
 * parse leaves the open project untouched until ApplyProject moves the result in.
 */
#include "model/project_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <variant>

#include "base/error.h"
#include "base/file_io.h"
#include "base/le_bytes.h"
#include "base/numbers.h"

namespace qv {

namespace {

constexpr size_t kNumberSize = 4;
constexpr size_t kSettingsSize = 5 * kNumberSize;

// The file stores counts as signed numbers and the reader refuses negative ones, so a count that
// does not fit must fail here instead of wrapping.
int32_t CountToInt32(size_t count, const char* what) {
  if (count > size_t(std::numeric_limits<int32_t>::max()))
    Raise(std::string(what) + " is too large to be stored in a project file");
  return int32_t(count);
}

std::string FrameText(int64_t frame) { return "frame " + IntToStr(frame); }

}  // namespace

// ---- numbers and strings ------------------------------------------------------------------

bool ByteReader::ReadInt32(int32_t& value) {
  // Remaining() subtracts unsigned sizes, so Pos must not pass the end; testing before advancing
  // keeps that true.
  if (Remaining() < kNumberSize) return false;
  value = GetLe32Signed(reinterpret_cast<const uint8_t*>(Data.data() + Pos));
  Pos += kNumberSize;
  return true;
}

bool ByteReader::ReadPoint(TPoint& p) { return ReadInt32(p.x) && ReadInt32(p.y); }

void WriteInt32(int32_t value, std::string& out) { PutLe32(out, uint32_t(value)); }

void WriteStreamString(const std::string& s, std::string& out) {
  WriteInt32(CountToInt32(s.size(), "A text"), out);
  out.append(s);
}

bool ReadStreamString(std::string& s, ByteReader& stream) {
  int32_t length = 0;
  if (!stream.ReadInt32(length)) return false;
  // Tested before the copy, because substr would silently shorten a text whose count is too large.
  // A count equal to the bytes left is accepted.
  if (length < 0 || size_t(length) > stream.Remaining()) return false;
  s.assign(stream.Data.substr(stream.Pos, size_t(length)));
  stream.Pos += size_t(length);
  return true;
}

// ---- layer records ------------------------------------------------------------------------

namespace {

// The layer record's fields in file order, each with the first layout that stores it. The
// writer, the reader and the size check all walk this one table.
using RecordMember = std::variant<std::string tframe::*, int32_t tframe::*, uint32_t tframe::*, TPoint tframe::*>;
struct RecordField {
  RecordMember member;
  int32_t since;
};

// Moving a row changes the file format. A new field needs the number of the first layout that
// stores it, or files of older layouts are read out of step from that field on.
const RecordField kRecordFields[] = {
    {&tframe::ColorSource, 963},     {&tframe::BladeSource, 963}, {&tframe::Width1, 963},
    {&tframe::Width2, 963},          {&tframe::Lightness, 963},   {&tframe::EffectMode, 963},
    {&tframe::Point1, 963},          {&tframe::Point2, 963},      {&tframe::Point3, 963},
    {&tframe::Point4, 963},          {&tframe::PointsMode, 963},  {&tframe::InterpolateMode, 964},
    {&tframe::MixModes, 963},        {&tframe::Mask, 963},        {&tframe::Blur1, 966},
    {&tframe::Roundness1, 966},      {&tframe::Color1, 966},      {&tframe::RenderMode1, 966},
    {&tframe::Blur2, 966},           {&tframe::Roundness2, 966},  {&tframe::Color2, 966},
    {&tframe::RenderMode2, 966},
};

void WriteValue(const std::string& s, std::string& out) { WriteStreamString(s, out); }
void WriteValue(int32_t v, std::string& out) { WriteInt32(v, out); }
// The cast keeps all 32 bits and the reader casts back, so values from 0x80000000 up survive the
// round trip.
void WriteValue(uint32_t v, std::string& out) { WriteInt32(int32_t(v), out); }  // colours
void WriteValue(TPoint p, std::string& out) {
  WriteInt32(p.x, out);
  WriteInt32(p.y, out);
}

bool ReadValue(std::string& s, ByteReader& in) { return ReadStreamString(s, in); }
bool ReadValue(int32_t& v, ByteReader& in) { return in.ReadInt32(v); }
bool ReadValue(uint32_t& v, ByteReader& in) {
  int32_t stored = 0;
  if (!in.ReadInt32(stored)) return false;
  v = uint32_t(stored);
  return true;
}
bool ReadValue(TPoint& p, ByteReader& in) { return in.ReadPoint(p); }

// The fewest bytes a field occupies: a string's count, a number, a point's two numbers.
constexpr size_t MinSize(const std::string&) { return kNumberSize; }
constexpr size_t MinSize(int32_t) { return kNumberSize; }
constexpr size_t MinSize(uint32_t) { return kNumberSize; }
constexpr size_t MinSize(TPoint) { return 2 * kNumberSize; }

}  // namespace

void WriteLayerRecord(const tframe& r, std::string& out) {
  for (const RecordField& field : kRecordFields)
    std::visit([&](auto member) { WriteValue(r.*member, out); }, field.member);
}

// Stops at the first field that fails; the fields before it are already overwritten, so after
// false the record must be discarded.
bool ReadLayerRecord(tframe& r, ByteReader& in, int32_t Version) {
  // Old projects had no interpolation choice: their keyframes stand alone.
  if (Version < 964) r.InterpolateMode = 2;
  for (const RecordField& field : kRecordFields) {
    if (Version < field.since) continue;  // not stored: the record keeps its value
    // The visit passes a member pointer of the field's own type, and overload resolution then
    // picks the matching ReadValue. A new member type needs an alternative in RecordMember and its
    // own WriteValue, ReadValue and MinSize.
    if (!std::visit([&](auto member) { return ReadValue(r.*member, in); }, field.member)) return false;
  }
  return true;
}

// Gives 68 bytes for layout 963, 72 for 964 and 965 (InterpolateMode added), and 104 from 966 on
// (eight render fields added).
size_t MinLayerRecordSize(int32_t Version) {
  static const tframe blank;
  size_t size = 0;
  for (const RecordField& field : kRecordFields)
    if (Version >= field.since) size += std::visit([](auto member) { return MinSize(blank.*member); }, field.member);
  return size;
}

// ---- whole projects -----------------------------------------------------------------------

std::string WriteProject(const TimelineModel& model, const std::vector<std::string>& frameList,
                         const EditorSettings& settings) {
  std::string out;
  WriteInt32(ProjectVersionMark, out);
  // The frame blocks written are the timeline's, so the count in front of them is its length.
  WriteInt32(CountToInt32(model.Timeline.size(), "The frame count"), out);
  WriteInt32(CountToInt32(frameList.size(), "The frame list"), out);
  for (const std::string& entry : frameList) WriteStreamString(entry, out);
  // The reader refuses layer indexes at or above this number, so no frame may hold a non-blank
  // record beyond it.
  WriteInt32(model.LayerCount, out);

  const tframe blank;
  for (const tretegframe& frame : model.Timeline) {
    // Every record that holds anything is kept, also one without points: its sources, mask,
    // modes and render settings are the user's work too.
    size_t stored = size_t(std::count_if(frame.Layers.begin(), frame.Layers.end(),
                                         [&](const tframe& r) { return !(r == blank); }));
    // With only layers 3 and 7 in use, a frame is stored as 2, then 3 and its record, then 7 and
    // its record.
    WriteInt32(CountToInt32(stored, "A frame's layer list"), out);
    for (size_t k = 0; k < frame.Layers.size(); ++k) {
      // Must be the same test as in the count above, or the reader loses its place. Skipped
      // records come back blank because the reader starts every frame with blank ones.
      if (frame.Layers[k] == blank) continue;
      WriteInt32(int32_t(k), out);
      WriteLayerRecord(frame.Layers[k], out);
    }
  }

  WriteInt32(settings.KeyframeEditing, out);
  WriteInt32(settings.MoveImageX, out);
  WriteInt32(settings.MoveImageY, out);
  WriteInt32(settings.AntiAliasing, out);
  WriteInt32(settings.AAFactor, out);
  return out;
}

ProjectData ReadProject(std::string_view bytes) {
  ByteReader in{bytes};
  ProjectData d;

  int32_t first = 0;
  if (!in.ReadInt32(first)) Raise("the file is too short to hold a frame count");
  int32_t version = 963;
  int32_t frames = first;
  // A frame count cannot be negative, so a negative first number is the layout mark: -967 gives
  // version 967 and the frame count follows. Otherwise the number is itself the frame count of a
  // 963 file.
  if (first < 0) {
    // Negated in 32 bits, as the mark was made: the mark -2^31 stays negative and so reads as
    // the oldest layout rather than as some newer one.
    version = int32_t(0u - uint32_t(first));
    if (!in.ReadInt32(frames)) Raise("the file ends before the frame count");
  }
  // Newer marks read with the newest layout this program knows; marks below 964 with the oldest.
  d.Version = std::clamp(version, 963, kProjectVersion);
  if (frames < 0) Raise("the frame count " + IntToStr(frames) + " is negative");

  int32_t entries = 0;
  if (!in.ReadInt32(entries)) Raise("the file ends before the frame list");
  if (entries < 0) Raise("the frame list count " + IntToStr(entries) + " is negative");
  // An entry takes at least its four-byte length, so with 100 bytes left at most 25 entries pass.
  // This bounds the resize below.
  if (uint64_t(entries) * kNumberSize > in.Remaining())
    Raise("the frame list count " + IntToStr(entries) + " is larger than the file can hold");
  d.FrameList.resize(size_t(entries));
  for (int32_t i = 0; i < entries; ++i)
    if (!ReadStreamString(d.FrameList[size_t(i)], in))
      Raise("frame list entry " + IntToStr(i) + " is cut short or has a damaged length");

  // Layouts below 966 store no layer count; their frames hold exactly ten records.
  int32_t layers = 10;
  if (d.Version >= 966) {
    if (!in.ReadInt32(layers)) Raise("the file ends before the layer count");
    if (layers < 0 || layers > kMaxLayerCount)
      Raise("the layer count " + IntToStr(layers) + " is outside 0 to " + IntToStr(kMaxLayerCount));
    if (uint64_t(frames) * kNumberSize > in.Remaining())
      Raise("the frame count " + IntToStr(frames) + " is larger than the file can hold");
  } else {
    // Here blank records are stored too, so a 963 frame takes at least 10 * 68 = 680 bytes.
    if (uint64_t(frames) * 10 * MinLayerRecordSize(d.Version) > in.Remaining())
      Raise("the frame count " + IntToStr(frames) + " is larger than the file can hold");
  }
  // The bytes left do not bound the memory, since blank records take no room from 966 on: 1000
  // frames of 32767 layers need only 4000 bytes of counts but ask for 32,767,000 records.
  if (int64_t(frames) * layers > kMaxProjectRecords)
    Raise(IntToStr(frames) + " frames of " + IntToStr(layers) + " layers are more than " +
          IntToStr(kMaxProjectRecords) + " records");
  d.FrameCount = frames;
  d.LayerCount = layers;

  d.Timeline.resize(size_t(frames));
  for (tretegframe& frame : d.Timeline) frame.Layers.resize(size_t(layers));

  if (d.Version < 966) {
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t k = 0; k < 10; ++k)
        if (!ReadLayerRecord(d.Timeline[size_t(f)].Layers[size_t(k)], in, d.Version))
          Raise("layer " + IntToStr(k) + " of " + FrameText(f) + " is cut short or damaged");
  } else {
    // An index and the shortest record: 4 + 104 = 108 bytes.
    const size_t entrySize = kNumberSize + MinLayerRecordSize(d.Version);
    for (int32_t f = 0; f < frames; ++f) {
      int32_t count = 0;
      if (!in.ReadInt32(count)) Raise("the file ends before " + FrameText(f));
      if (count < 0) Raise("the layer count of " + FrameText(f) + " is negative");
      if (uint64_t(count) * entrySize > in.Remaining())
        Raise("the " + IntToStr(count) + (count == 1 ? " layer of " : " layers of ") + FrameText(f) +
              (count == 1 ? " is" : " are") + " more than the file can hold");
      for (int32_t i = 0; i < count; ++i) {
        int32_t k = 0;
        if (!in.ReadInt32(k)) Raise("the file ends inside " + FrameText(f));
        // Handled apart, because the range in the next message would read 0 to -1.
        if (layers == 0) Raise(FrameText(f) + " stores a layer, but the project has no layers");
        if (k < 0 || k >= layers)
          Raise("layer index " + IntToStr(k) + " of " + FrameText(f) + " is outside 0 to " + IntToStr(layers - 1));
        // Starts blank for each entry, so a repeated index replaces the earlier record whole
        // instead of mixing with it.
        tframe record;
        if (!ReadLayerRecord(record, in, d.Version))
          Raise("layer " + IntToStr(k) + " of " + FrameText(f) + " is cut short or damaged");
        d.Timeline[size_t(f)].Layers[size_t(k)] = std::move(record);
      }
    }
  }

  if (d.Version >= 967) {
    // One check covers all five numbers, which is why the results of the reads below are not
    // tested.
    if (in.Remaining() < kSettingsSize) Raise("the editor settings at the end are cut short");
    EditorSettings& s = d.Settings;
    in.ReadInt32(s.KeyframeEditing);
    in.ReadInt32(s.MoveImageX);
    in.ReadInt32(s.MoveImageY);
    in.ReadInt32(s.AntiAliasing);
    in.ReadInt32(s.AAFactor);
    d.HasSettings = true;
  }
  return d;
}

void ApplyProject(ProjectData&& data, TimelineModel& model, std::vector<std::string>& frameList) {
  model.Timeline = std::move(data.Timeline);
  model.FrameCount = data.FrameCount;
  model.LayerCount = data.LayerCount;
  frameList = std::move(data.FrameList);
}

// ---- files --------------------------------------------------------------------------------

std::string LoadProjectFile(const std::string& path) { return ReadWholeFile(path); }

ProjectData ReadProjectFile(const std::string& path) {
  // Outside the try block, so an error in opening the file keeps its own text and is not reported
  // as a damaged project.
  std::string bytes = LoadProjectFile(path);
  try {
    return ReadProject(bytes);
  } catch (const Error& e) {
    Raise(FormatMessage(kNotReadableProject, {path, e.what()}));
  } catch (const std::bad_alloc&) {
    Raise(FormatMessage(kNotReadableProject, {path, "there is not enough memory to load it"}));
  }
}

void SaveProjectFile(const std::string& path, const std::string& bytes) {
  WriteWholeFile(path, bytes.data(), bytes.size());
}

// Only the last extension counts: "a.bmp.qvt" gives false, while a bare ".avi" gives true.
bool IsMediaFileName(std::string_view name) {
  size_t folderEnd = name.find_last_of("/\\:");
  std::string_view base = folderEnd == std::string_view::npos ? name : name.substr(folderEnd + 1);
  size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(base.substr(dot));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return ext == ".AVS" || ext == ".AVI" || ext == ".BMP" || ext == ".JPG";
}

}  // namespace qv
