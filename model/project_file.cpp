/*
 * Turns a timeline, a frame list and editor settings into one byte string, and parses such a
 * string into a separate ProjectData. Writing appends to a buffer and reading moves one ByteReader
 * from front to back, so both sides must handle the fields in the same order. ReadProject tests
 * counts against the bytes left or the record limit before it takes memory for them, and raises at
 * the first bad item while the open model is still untouched. ApplyProject then moves the parsed
 * data into the model.
 */
#include "model/project_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/error.h"
#include "base/file_io.h"
#include "base/numbers.h"

namespace qv {

namespace {

constexpr size_t kNumberSize = 4;
constexpr size_t kSettingsSize = 5 * kNumberSize;

// The what text opens the error message, so it must read as the subject of a sentence. The largest
// count that passes is 2147483647.
int32_t CountToInt32(size_t count, const char* what) {
  if (count > size_t(std::numeric_limits<int32_t>::max()))
    Raise(std::string(what) + " is too large to be stored in a project file");
  return int32_t(count);
}

std::string FrameText(int64_t frame) { return "frame " + IntToStr(frame); }

}  // namespace

// ---- numbers and strings ------------------------------------------------------------------

bool ByteReader::ReadInt32(int32_t& value) {
  // Pos moves only after this test, so it stays within Data and the subtraction in Remaining
  // cannot wrap. A short buffer leaves both value and Pos as they were.
  if (Remaining() < kNumberSize) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(Data.data() + Pos);
  // Assembling the bytes by shifts gives the same number on any host byte order; unsigned
  // arithmetic keeps the top byte from overflowing a signed shift. The bytes 39 FC FF FF give
  // 0xFFFFFC39, which is -967.
  value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  Pos += kNumberSize;
  return true;
}

bool ByteReader::ReadPoint(TPoint& p) { return ReadInt32(p.x) && ReadInt32(p.y); }

void WriteInt32(int32_t value, std::string& out) {
  uint32_t u = uint32_t(value);
  char b[4] = {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24 & 0xFF)};
  out.append(b, 4);
}

void WriteStreamString(const std::string& s, std::string& out) {
  // The size is converted before anything is appended, so a text that is too long raises with out
  // unchanged. "abc" becomes 3, 0, 0, 0 and then its three bytes.
  WriteInt32(CountToInt32(s.size(), "A text"), out);
  out.append(s);
}

bool ReadStreamString(std::string& s, ByteReader& stream) {
  int32_t length = 0;
  if (!stream.ReadInt32(length)) return false;
  // The length is compared with the bytes left instead of being added to Pos, so a huge damaged
  // value cannot overflow the sum. Zero passes and gives an empty string.
  if (length < 0 || size_t(length) > stream.Remaining()) return false;
  s.assign(stream.Data.substr(stream.Pos, size_t(length)));
  stream.Pos += size_t(length);
  return true;
}

// ---- layer records ------------------------------------------------------------------------

void WriteLayerRecord(const tframe& r, std::string& out) {
  // This sequence is the file layout, not the member order of tframe: the four points stand
  // together and InterpolateMode comes between PointsMode and MixModes. A change here must be
  // matched in ReadLayerRecord and MinLayerRecordSize.
  WriteStreamString(r.ColorSource, out);
  WriteStreamString(r.BladeSource, out);
  WriteInt32(r.Width1, out);
  WriteInt32(r.Width2, out);
  WriteInt32(r.Lightness, out);
  WriteInt32(r.EffectMode, out);
  for (const TPoint& p : {r.Point1, r.Point2, r.Point3, r.Point4}) {
    WriteInt32(p.x, out);
    WriteInt32(p.y, out);
  }
  WriteInt32(r.PointsMode, out);
  WriteInt32(r.InterpolateMode, out);
  WriteInt32(r.MixModes, out);
  WriteStreamString(r.Mask, out);
  WriteInt32(r.Blur1, out);
  WriteInt32(r.Roundness1, out);
  // The cast keeps all 32 bits of the colour; ReadLayerRecord casts them back to unsigned.
  WriteInt32(int32_t(r.Color1), out);
  WriteInt32(r.RenderMode1, out);
  WriteInt32(r.Blur2, out);
  WriteInt32(r.Roundness2, out);
  WriteInt32(int32_t(r.Color2), out);
  WriteInt32(r.RenderMode2, out);
}

bool ReadLayerRecord(tframe& r, ByteReader& in, int32_t Version) {
  if (!ReadStreamString(r.ColorSource, in) || !ReadStreamString(r.BladeSource, in)) return false;
  if (!in.ReadInt32(r.Width1) || !in.ReadInt32(r.Width2) || !in.ReadInt32(r.Lightness) ||
      !in.ReadInt32(r.EffectMode))
    return false;
  if (!in.ReadPoint(r.Point1) || !in.ReadPoint(r.Point2) || !in.ReadPoint(r.Point3) || !in.ReadPoint(r.Point4))
    return false;
  if (!in.ReadInt32(r.PointsMode)) return false;
  if (Version >= 964) {
    if (!in.ReadInt32(r.InterpolateMode)) return false;
  } else {
    // A new tframe has 0 here, so each record read from such a project differs from a blank one
    // and WriteProject will store it even if nothing else is set.
    r.InterpolateMode = 2;  // old projects had no interpolation choice: keyframes stand alone
  }
  if (!in.ReadInt32(r.MixModes) || !ReadStreamString(r.Mask, in)) return false;
  if (Version >= 966) {
    int32_t color1 = 0, color2 = 0;
    if (!in.ReadInt32(r.Blur1) || !in.ReadInt32(r.Roundness1) || !in.ReadInt32(color1) ||
        !in.ReadInt32(r.RenderMode1) || !in.ReadInt32(r.Blur2) || !in.ReadInt32(r.Roundness2) ||
        !in.ReadInt32(color2) || !in.ReadInt32(r.RenderMode2))
      return false;
    r.Color1 = uint32_t(color1);
    r.Color2 = uint32_t(color2);
  }
  return true;
}

// ReadProject multiplies this by a count to reject impossible counts early, so it must never
// exceed the true minimum. The results are 68 bytes below 964, 72 for 964 and 965, and 104 from
// 966 on.
size_t MinLayerRecordSize(int32_t Version) {
  // Three empty strings, four numbers, four points, PointsMode and MixModes.
  size_t size = 3 * kNumberSize + 4 * kNumberSize + 8 * kNumberSize + 2 * kNumberSize;
  if (Version >= 964) size += kNumberSize;
  if (Version >= 966) size += 8 * kNumberSize;
  return size;
}

// ---- whole projects -----------------------------------------------------------------------

std::string WriteProject(const TimelineModel& model, const std::vector<std::string>& frameList,
                         const EditorSettings& settings) {
  std::string out;
  // The mark is negative so that ReadProject can tell it from a frame count, which is what the
  // oldest layout starts with.
  WriteInt32(ProjectVersionMark, out);
  // The frame blocks written are the timeline's, so the count in front of them is its length.
  WriteInt32(CountToInt32(model.Timeline.size(), "The frame count"), out);
  WriteInt32(CountToInt32(frameList.size(), "The frame list"), out);
  for (const std::string& entry : frameList) WriteStreamString(entry, out);
  WriteInt32(model.LayerCount, out);

  const tframe blank;
  for (const tretegframe& frame : model.Timeline) {
    // Every record that holds anything is kept, also one without points: its sources, mask,
    // modes and render settings are the user's work too.
    size_t stored = size_t(std::count_if(frame.Layers.begin(), frame.Layers.end(),
                                         [&](const tframe& r) { return !(r == blank); }));
    // The count has to precede the records, hence the separate counting pass; it must use the same
    // blank test as the loop below, or the reader loses its place.
    WriteInt32(CountToInt32(stored, "A frame's layer list"), out);
    for (size_t k = 0; k < frame.Layers.size(); ++k) {
      if (frame.Layers[k] == blank) continue;
      // Blank records are skipped, so each stored one carries its layer index. With only layers 0
      // and 3 filled, the frame is written as 2, 0, record, 3, record.
      WriteInt32(int32_t(k), out);
      WriteLayerRecord(frame.Layers[k], out);
    }
  }

  // These five numbers must keep the order in which ReadProject takes them, and their number is
  // fixed by kSettingsSize.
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
  int64_t version = 963;
  int32_t frames = first;
  // A first number of 0 or more is already the frame count of layout 963. A negative one is a
  // version mark: -966 gives version 966, and the frame count follows. The negation is done in 64
  // bits because the lowest 32-bit value has no positive counterpart.
  if (first < 0) {
    version = -int64_t(first);
    if (!in.ReadInt32(frames)) Raise("the file ends before the frame count");
  }
  // Newer marks read with the newest layout this program knows; marks below 964 with the oldest.
  d.Version = int32_t(std::clamp<int64_t>(version, 963, kProjectVersion));
  if (frames < 0) Raise("the frame count " + IntToStr(frames) + " is negative");

  int32_t entries = 0;
  if (!in.ReadInt32(entries)) Raise("the file ends before the frame list");
  if (entries < 0) Raise("the frame list count " + IntToStr(entries) + " is negative");
  // Even an empty entry takes four bytes for its length, so 1000 entries need at least 4000 bytes.
  // Testing this before the resize keeps a damaged count from allocating a huge list.
  if (uint64_t(entries) * kNumberSize > in.Remaining())
    Raise("the frame list count " + IntToStr(entries) + " is larger than the file can hold");
  d.FrameList.resize(size_t(entries));
  for (int32_t i = 0; i < entries; ++i)
    if (!ReadStreamString(d.FrameList[size_t(i)], in))
      Raise("frame list entry " + IntToStr(i) + " is cut short or has a damaged length");

  // Layouts before 966 store no layer count; their frames hold ten full records each.
  int32_t layers = 10;
  if (d.Version >= 966) {
    if (!in.ReadInt32(layers)) Raise("the file ends before the layer count");
    if (layers < 0 || layers > kMaxLayerCount)
      Raise("the layer count " + IntToStr(layers) + " is outside 0 to " + IntToStr(kMaxLayerCount));
    // Each frame has at least its own four-byte record count, even when all its layers are blank.
    if (uint64_t(frames) * kNumberSize > in.Remaining())
      Raise("the frame count " + IntToStr(frames) + " is larger than the file can hold");
  } else {
    // At 68 bytes a record, 100 frames of layout 963 need at least 68000 bytes.
    if (uint64_t(frames) * 10 * MinLayerRecordSize(d.Version) > in.Remaining())
      Raise("the frame count " + IntToStr(frames) + " is larger than the file can hold");
  }
  // Blank layers take no file space from 966 on, so file size alone does not bound the memory
  // needed. 2000 frames of 10000 layers are 20000000 records, above the limit of 16777216.
  if (int64_t(frames) * layers > kMaxProjectRecords)
    Raise(IntToStr(frames) + " frames of " + IntToStr(layers) + " layers are more than " +
          IntToStr(kMaxProjectRecords) + " records");
  d.FrameCount = frames;
  d.LayerCount = layers;

  d.Timeline.resize(size_t(frames));
  // Every record exists with default values from here on, so layers the file leaves out simply
  // stay blank.
  for (tretegframe& frame : d.Timeline) frame.Layers.resize(size_t(layers));

  if (d.Version < 966) {
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t k = 0; k < 10; ++k)
        if (!ReadLayerRecord(d.Timeline[size_t(f)].Layers[size_t(k)], in, d.Version))
          Raise("layer " + IntToStr(k) + " of " + FrameText(f) + " is cut short or damaged");
  } else {
    // The index and the smallest record together take 108 bytes.
    const size_t entrySize = kNumberSize + MinLayerRecordSize(d.Version);
    for (int32_t f = 0; f < frames; ++f) {
      int32_t count = 0;
      if (!in.ReadInt32(count)) Raise("the file ends before " + FrameText(f));
      if (count < 0) Raise("the layer count of " + FrameText(f) + " is negative");
      if (uint64_t(count) * entrySize > in.Remaining())
        Raise("the " + IntToStr(count) + " layers of " + FrameText(f) + " are more than the file can hold");
      for (int32_t i = 0; i < count; ++i) {
        int32_t k = 0;
        if (!in.ReadInt32(k)) Raise("the file ends inside " + FrameText(f));
        // Handled apart because the range message below would otherwise read "0 to -1".
        if (layers == 0) Raise(FrameText(f) + " stores a layer, but the project has no layers");
        if (k < 0 || k >= layers)
          Raise("layer index " + IntToStr(k) + " of " + FrameText(f) + " is outside 0 to " + IntToStr(layers - 1));
        tframe record;
        if (!ReadLayerRecord(record, in, d.Version))
          Raise("layer " + IntToStr(k) + " of " + FrameText(f) + " is cut short or damaged");
        // Stored indexes need not be in order; if one occurs twice in a frame, the later record
        // replaces the earlier.
        d.Timeline[size_t(f)].Layers[size_t(k)] = std::move(record);
      }
    }
  }

  if (d.Version >= 967) {
    // One test covers all 20 bytes, which is why the results of the five reads below can be
    // ignored.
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
  // The timeline and frame list are moved out of data, while its Settings and HasSettings stay
  // readable for the caller afterwards.
  model.Timeline = std::move(data.Timeline);
  model.FrameCount = data.FrameCount;
  model.LayerCount = data.LayerCount;
  frameList = std::move(data.FrameList);
}

// ---- files --------------------------------------------------------------------------------

std::string LoadProjectFile(const std::string& path) { return ReadWholeFile(path); }

ProjectData ReadProjectFile(const std::string& path) {
  // Loading stays outside the try block, so a file that cannot be opened keeps its own error
  // instead of being reported as damaged.
  std::string bytes = LoadProjectFile(path);
  try {
    return ReadProject(bytes);
  } catch (const Error& e) {
    // ReadProject knows only the reason; the path is added here.
    Raise(FormatMessage(kNotReadableProject, {path, e.what()}));
  } catch (const std::bad_alloc&) {
    Raise(FormatMessage(kNotReadableProject, {path, "there is not enough memory to load it"}));
  }
}

void SaveProjectFile(const std::string& path, const std::string& bytes) {
  WriteWholeFile(path, bytes.data(), bytes.size());
}

bool IsMediaFileName(std::string_view name) {
  // Cutting off the folder first makes "clips.avi/readme" a name without extension, while
  // "C:\a.b\take.Avi" yields ".AVI". Only the letters a to z are raised, independent of the
  // locale.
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
