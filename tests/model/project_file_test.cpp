/*
 * Checks the project file format from both sides by laying out bytes by hand with small builders
 * and comparing them with what the writer produces and the reader returns. Opening goes through
 * ReadProject, which parses into a separate ProjectData, and then ApplyProject, which replaces the
 * model and frame list, so refusal tests can compare the editor state before and after. Layouts
 * 963 to 967 differ in which fields, counts and settings they carry, and the builders take a
 * version or mark to choose among them. The later tests work on real files in a temporary folder
 * that is made anew for each test.
 */
#include "model/project_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/error.h"

namespace qv {
namespace {

// ---- fixture builders: files laid out by hand, independent of the writer ------------------

struct Bytes {
  std::string s;
  // Appends the number as four bytes, lowest first, whatever the byte order of the machine. The
  // cast to unsigned keeps the shifts free of sign bits: -3 becomes 0xFFFFFFFD and is stored as FD
  // FF FF FF.
  Bytes& I(int32_t v) {
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) s.push_back(char(u >> (8 * i) & 0xFF));
    return *this;
  }
  // A string is its byte count followed by the bytes, with no terminator, so zero bytes inside it
  // survive. "a.bmp" becomes 05 00 00 00 and then five characters.
  Bytes& S(const std::string& text) {
    I(int32_t(text.size()));
    s += text;
    return *this;
  }
  Bytes& P(TPoint p) { return I(p.x).I(p.y); }
  // Adds no length, unlike S. That lets finished records be spliced in, and lets a test write a
  // length that disagrees with the text after it.
  Bytes& Raw(const std::string& raw) {
    s += raw;
    return *this;
  }
};

// One layer record in file order for the given layout version.
std::string RecordBytes(const tframe& r, int version) {
  // The order of these calls is the file layout, so a change here must match the writer and the
  // reader. A record with three empty strings takes 68 bytes at 963, 72 at 964 and 965, and 104
  // from 966 on.
  Bytes b;
  b.S(r.ColorSource).S(r.BladeSource).I(r.Width1).I(r.Width2).I(r.Lightness).I(r.EffectMode);
  b.P(r.Point1).P(r.Point2).P(r.Point3).P(r.Point4).I(r.PointsMode);
  if (version >= 964) b.I(r.InterpolateMode);
  b.I(r.MixModes).S(r.Mask);
  // These eight numbers come after the mask, at the very end of the record. The damaged-mask test
  // counts back over them to find the mask length.
  if (version >= 966)
    b.I(r.Blur1).I(r.Roundness1).I(int32_t(r.Color1)).I(r.RenderMode1).I(r.Blur2).I(r.Roundness2)
        .I(int32_t(r.Color2)).I(r.RenderMode2);
  return b.s;
}

// Every field distinct and non-zero, so a field read into the wrong place shows.
tframe FullRecord(int32_t seed) {
  // The seed shifts most numbers, so two records in one project can be told apart: Width1 is 11
  // for seed 10 and 21 for seed 20. Lightness and the y of Point4 are negative to show a lost
  // sign.
  tframe r;
  r.ColorSource = "glow" + std::to_string(seed) + ".bmp";
  r.BladeSource = "sub/blade.jpg";
  r.Width1 = seed + 1;
  r.Width2 = seed + 2;
  r.Lightness = -(seed + 3);
  r.EffectMode = 1;
  r.Point1 = {seed + 4, seed + 5};
  r.Point2 = {seed + 6, seed + 7};
  r.Point3 = {seed + 8, seed + 9};
  r.Point4 = {seed + 10, -(seed + 11)};
  r.PointsMode = 2;
  r.InterpolateMode = 1;
  r.MixModes = 0x00040003;
  // The explicit length 6 is needed because the literal holds zero bytes; without it the string
  // would end after the first byte.
  r.Mask = std::string("\x01\x00\x02\x00\x00\x07", 6);
  r.Blur1 = seed + 12;
  r.Roundness1 = seed + 13;
  r.Color1 = 0x80FF4020;  // high bit set: stored as a negative 32-bit number
  r.RenderMode1 = 1;
  r.Blur2 = seed + 14;
  r.Roundness2 = seed + 15;
  r.Color2 = 0x00123456;
  r.RenderMode2 = 2;
  return r;
}

// The same record as an older layout can hold it after reading.
tframe AsReadFrom(tframe r, int version) {
  // A reader must fill in 2 for a layout that has no InterpolateMode, whatever the record held
  // before it was written. FullRecord uses 1, so a value that leaked through would show.
  if (version < 964) r.InterpolateMode = 2;
  if (version < 966) {
    r.Blur1 = r.Roundness1 = r.RenderMode1 = r.Blur2 = r.Roundness2 = r.RenderMode2 = 0;
    r.Color1 = r.Color2 = 0;
  }
  return r;
}

// A buffer exactly as long as the data, so the address sanitizer catches any read past its end.
struct ExactBuffer {
  // At least one byte is allocated, yet size stays 0 for empty data, so the view of an empty file
  // is empty too.
  explicit ExactBuffer(std::string_view data) : size(data.size()), bytes(new char[data.size() ? data.size() : 1]) {
    std::copy(data.begin(), data.end(), bytes.get());
  }
  // The view borrows the buffer. In calls such as ReadProject(ExactBuffer(x).view()) the temporary
  // lives until the full expression ends, and the result is examined after the buffer has gone.
  std::string_view view() const { return {bytes.get(), size}; }
  size_t size;
  std::unique_ptr<char[]> bytes;
};

// The sample project used by several tests: 3 frames of 4 layers; frame 0 entirely empty,
// frame 1 with a full record at layer 1 and a colour source alone at layer 3, frame 2 with a
// full record at layer 0.
struct Sample {
  TimelineModel model;
  // The third name has a zero byte in the middle, hence the length: 3 + 1 + 8 = 12. A reader or
  // writer that treated names as C strings would cut it to "odd".
  std::vector<std::string> frameList{"clip.avi/1", "clip.avi/2", std::string("odd\0name.bmp", 12)};
  EditorSettings settings{1, -12, 34, 1, 3};
  Sample() {
    // Frames come first, because frames added by SetFrameCount have no layers until SetLayerCount
    // gives them some. The Record calls below would otherwise return null.
    model.SetFrameCount(3);
    SetLayerCount(model, 4);
    *model.Record(1, 1) = FullRecord(10);
    model.Record(1, 3)->ColorSource = "only-a-source.bmp";
    *model.Record(2, 0) = FullRecord(20);
  }
};

// The two layouts share everything up to the settings, and their records are identical, so one
// builder serves both and the records are always built as 967. The caller must pair the mark with
// the right withSettings value.
std::string SampleFile966Or967(int32_t mark, bool withSettings) {
  Sample s;
  Bytes b;
  b.I(mark).I(3).I(3);
  for (const auto& e : s.frameList) b.S(e);
  // The layer count follows the frame list. After it each frame has a count of stored layers, and
  // each stored layer has its index in front of its record; layers that are left out are read back
  // as new records.
  b.I(4);
  b.I(0);                                                                                   // frame 0
  b.I(2).I(1).Raw(RecordBytes(*s.model.Record(1, 1), 967)).I(3).Raw(RecordBytes(*s.model.Record(1, 3), 967));
  b.I(1).I(0).Raw(RecordBytes(*s.model.Record(2, 0), 967));
  if (withSettings) b.I(1).I(-12).I(34).I(1).I(3);
  return b.s;
}

// A model and frame list that are clearly not any file's, to see that a refused file leaves
// them alone.
struct EditorState {
  TimelineModel model;
  std::vector<std::string> frameList{"previous.bmp"};
  // Two frames of five layers differ from the sample's three frames of four, so a refused file
  // that had already changed a count would be noticed.
  EditorState() {
    model.SetFrameCount(2);
    SetLayerCount(model, 5);
    *model.Record(1, 4) = FullRecord(99);
  }
};

// What File > Open does with the bytes: parse and check everything, then replace.
void OpenBytes(std::string_view bytes, EditorState& state) {
  // ReadProject runs as an argument, so when it throws, ApplyProject is never entered and the
  // state keeps its old contents.
  ApplyProject(ReadProject(bytes), state.model, state.frameList);
}

// Passes only when Error is thrown with a non-empty message. Another exception type, such as a
// failed allocation for a huge count, is not caught here and fails the test.
void ExpectRefusedAndUnchanged(std::string_view bytes, const std::string& what) {
  EditorState state;
  // A full copy taken before opening, since the state itself is what a partial open would alter.
  const EditorState before = state;
  ExactBuffer exact(bytes);
  try {
    OpenBytes(exact.view(), state);
    ADD_FAILURE() << what << ": accepted";
  } catch (const Error& e) {
    EXPECT_STRNE(e.what(), "") << what;
  }
  EXPECT_EQ(state.model.Timeline, before.model.Timeline) << what;
  EXPECT_EQ(state.model.FrameCount, before.model.FrameCount) << what;
  EXPECT_EQ(state.model.LayerCount, before.model.LayerCount) << what;
  EXPECT_EQ(state.frameList, before.frameList) << what;
}

// ---- writing ------------------------------------------------------------------------------

TEST(WriteProject, ProjectWithoutFramesIsMarkCountsListLayerCountAndSettings) {
  // No frames are set, so the file has no layer data at all: the settings follow the layer count
  // directly. The frame list still has one entry, as its count is independent of the frame count.
  TimelineModel m;
  SetLayerCount(m, 10);
  const std::string bytes = WriteProject(m, {"a.bmp"}, {1, -3, 4, 0, 3});
  // The length is given because the literal is full of zero bytes: ten 32-bit numbers plus the
  // five characters of the name, 45 bytes. The first number is -967, or 0xFFFFFC39. Keeping
  // "a.bmp" in a literal of its own stops the hex escape before it from taking in the letter a.
  const std::string expected(
      "\x39\xFC\xFF\xFF"
      "\x00\x00\x00\x00"
      "\x01\x00\x00\x00"
      "\x05\x00\x00\x00"
      "a.bmp"
      "\x0A\x00\x00\x00"
      "\x01\x00\x00\x00"
      "\xFD\xFF\xFF\xFF"
      "\x04\x00\x00\x00"
      "\x00\x00\x00\x00"
      "\x03\x00\x00\x00",
      4 * 10 + 5);
  EXPECT_EQ(bytes, expected);
}

TEST(WriteProject, StoresEveryRecordThatHoldsAnythingWithItsIndex) {
  // Layer 3 of frame 1 holds nothing but a colour source. IsEmptyLayer calls such a record empty,
  // so a writer that used it to choose what to store would lose the source and fail here.
  Sample s;
  EXPECT_EQ(WriteProject(s.model, s.frameList, s.settings), SampleFile966Or967(ProjectVersionMark, true));
}

TEST(WriteLayerRecord, WritesTheFieldsInFileOrder) {
  // The expected bytes are spelled out as numbers rather than taken from RecordBytes, so this test
  // pins the field order that RecordBytes relies on elsewhere. With seed 0 the fields count
  // upwards: widths 1 and 2, lightness -3, points 4 to -11.
  const tframe r = FullRecord(0);
  std::string out;
  WriteLayerRecord(r, out);
  Bytes b;
  b.S("glow0.bmp").S("sub/blade.jpg").I(1).I(2).I(-3).I(1);
  b.I(4).I(5).I(6).I(7).I(8).I(9).I(10).I(-11).I(2).I(1).I(0x00040003);
  b.S(std::string("\x01\x00\x02\x00\x00\x07", 6));
  b.I(12).I(13).I(int32_t(0x80FF4020u)).I(1).I(14).I(15).I(0x00123456).I(2);
  EXPECT_EQ(out, b.s);
}

// ---- reading ------------------------------------------------------------------------------

TEST(ReadProject, Version967RoundTripIsByteExact) {
  Sample s;
  const std::string bytes = WriteProject(s.model, s.frameList, s.settings);
  // Reading from a heap block of the exact size lets the address sanitizer see an overrun that
  // spare capacity in the string could hide.
  ExactBuffer exact(bytes);
  ProjectData d = ReadProject(exact.view());
  EXPECT_EQ(d.Version, 967);
  EXPECT_EQ(d.FrameCount, 3);
  EXPECT_EQ(d.LayerCount, 4);
  EXPECT_EQ(d.FrameList, s.frameList);
  EXPECT_TRUE(d.HasSettings);
  EXPECT_EQ(d.Settings, s.settings);

  EditorState state;
  // The data is moved from here, so later checks look at the state and not at d.
  ApplyProject(std::move(d), state.model, state.frameList);
  EXPECT_EQ(state.model.Timeline, s.model.Timeline);  // the source-only record came back too
  EXPECT_EQ(state.model.FrameCount, 3);
  EXPECT_EQ(state.model.LayerCount, 4);
  EXPECT_EQ(state.frameList, s.frameList);
  // Writing the reopened project again must give the same bytes, which also shows that nothing was
  // added or reordered while opening.
  EXPECT_EQ(WriteProject(state.model, state.frameList, s.settings), bytes);
}

TEST(ReadProject, RecordsWithoutPointsSurviveSaveAndReload) {
  // Each case sets one field that IsEmptyLayer ignores. What counts as empty for the timeline and
  // what may be left out of a file are different questions, and a record must be stored if any
  // field differs from a new one.
  struct Case {
    const char* what;
    void (*set)(tframe&);
  };
  const Case cases[] = {
      {"colour source", [](tframe& r) { r.ColorSource = "glow.bmp"; }},
      {"blade source", [](tframe& r) { r.BladeSource = "blade.bmp"; }},
      {"mask of zero bytes", [](tframe& r) { r.Mask = std::string(6, '\0'); }},
      {"effect mode", [](tframe& r) { r.EffectMode = 2; }},
      {"interpolate mode", [](tframe& r) { r.InterpolateMode = 2; }},
      {"point 4", [](tframe& r) { r.Point4 = {0, 1}; }},
      {"render mode of the blade pass", [](tframe& r) { r.RenderMode2 = 2; }},
      {"colour of the colour pass", [](tframe& r) { r.Color1 = 0x00FFFFFF; }},
  };
  for (const Case& c : cases) {
    TimelineModel m;
    m.SetFrameCount(1);
    SetLayerCount(m, 3);
    c.set(*m.Record(0, 2));
    // Guards the purpose of the case: if IsEmptyLayer began to look at this field, the round trip
    // below would no longer test a record that it calls empty.
    ASSERT_TRUE(IsEmptyLayer(*m.Record(0, 2))) << c.what;
    ProjectData d = ReadProject(WriteProject(m, {}, {}));
    EXPECT_EQ(d.Timeline, m.Timeline) << c.what;
  }
}

TEST(ReadProject, Version963HasTenRecordsPerFrameNoInterpolationAndNoSettings) {
  // First number 5: no mark, five frames.
  std::vector<tframe> records(50);
  // Records lie frame by frame, so index f * 10 + k is layer k of frame f: 0 is the very first, 13
  // is layer 3 of frame 1, and 49 is the last layer of the last frame. An error in record size
  // would shift the later ones.
  records[0] = FullRecord(0);
  records[13] = FullRecord(13);
  records[49] = FullRecord(49);
  Bytes b;
  // There is no layer count and no stored index in this layout; the ten records of each frame
  // simply follow the frame list, empty ones included.
  b.I(5).I(2).S("a.bmp").S("b.bmp");
  for (const tframe& r : records) b.Raw(RecordBytes(r, 963));

  ProjectData d = ReadProject(ExactBuffer(b.s).view());
  EXPECT_EQ(d.Version, 963);
  EXPECT_EQ(d.FrameCount, 5);
  EXPECT_EQ(d.LayerCount, 10);
  EXPECT_EQ(d.FrameList, (std::vector<std::string>{"a.bmp", "b.bmp"}));
  EXPECT_FALSE(d.HasSettings);
  ASSERT_EQ(d.Timeline.size(), 5u);
  for (int f = 0; f < 5; ++f) {
    ASSERT_EQ(d.Timeline[f].Layers.size(), 10u);
    for (int k = 0; k < 10; ++k) {
      const tframe& got = d.Timeline[f].Layers[k];
      EXPECT_EQ(got, AsReadFrom(records[f * 10 + k], 963)) << f << "/" << k;
      EXPECT_EQ(got.InterpolateMode, 2);
    }
  }

  // Opened over a project of 5 layers, the layer count becomes 10.
  EditorState state;
  ApplyProject(std::move(d), state.model, state.frameList);
  EXPECT_EQ(state.model.LayerCount, 10);
  EXPECT_EQ(state.model.FrameCount, 5);
}

TEST(ReadProject, Versions964And965ReadTheInterpolateMode) {
  for (int32_t version : {964, 965}) {
    Bytes b;
    // The mark is the negated version, followed by two frames and an empty frame list.
    b.I(-version).I(2).I(0);
    std::vector<tframe> records(20);
    records[3] = FullRecord(3);
    // Modes 1 and 0 both differ from the 2 that a layout without this field gets, so a reader that
    // skipped the field would fail on either record.
    records[3].InterpolateMode = 1;
    records[17] = FullRecord(17);
    records[17].InterpolateMode = 0;
    for (const tframe& r : records) b.Raw(RecordBytes(r, version));

    ProjectData d = ReadProject(ExactBuffer(b.s).view());
    EXPECT_EQ(d.FrameCount, 2) << version;
    EXPECT_EQ(d.LayerCount, 10) << version;
    EXPECT_FALSE(d.HasSettings) << version;
    ASSERT_EQ(d.Timeline.size(), 2u);
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 10; ++k)
        EXPECT_EQ(d.Timeline[f].Layers[k], AsReadFrom(records[f * 10 + k], version)) << version << " " << f << "/" << k;
    // Checked against plain numbers as well, so the result does not rest on AsReadFrom alone.
    // Record 17 lands at frame 1, layer 7.
    EXPECT_EQ(d.Timeline[0].Layers[3].InterpolateMode, 1);
    EXPECT_EQ(d.Timeline[1].Layers[7].InterpolateMode, 0);
  }
}

TEST(ReadProject, Version966HasCountsAndIndicesButNoSettings) {
  Sample s;
  // The file ends right after the last frame. A reader that expected settings here would run out
  // of data, and the settings must stay at their defaults.
  ProjectData d = ReadProject(ExactBuffer(SampleFile966Or967(-966, false)).view());
  EXPECT_EQ(d.Version, 966);
  EXPECT_EQ(d.LayerCount, 4);
  EXPECT_EQ(d.FrameList, s.frameList);
  EXPECT_EQ(d.Timeline, s.model.Timeline);
  EXPECT_FALSE(d.HasSettings);
  EXPECT_EQ(d.Settings, EditorSettings{});
}

TEST(ReadProject, MarksAboveTheNewestReadAsItAndMarksBelow964AsTheOldest) {
  Sample s;
  // Negated, these give 968 and 2147483647. Both are capped to 967, so the file must have the full
  // 967 layout with settings.
  for (int32_t mark : {-968, -2147483647}) {
    ProjectData d = ReadProject(ExactBuffer(SampleFile966Or967(mark, true)).view());
    EXPECT_EQ(d.Version, 967) << mark;
    EXPECT_EQ(d.Timeline, s.model.Timeline) << mark;
    EXPECT_EQ(d.Settings, s.settings) << mark;
  }
  // -2^31 negated in 32 bits is itself: below 964, so the oldest layout.
  for (int32_t mark : {-963, -1, INT_MIN}) {
    Bytes b;
    b.I(mark).I(1).I(0);
    // One non-empty record at layer 4 shows that the nine empty ones around it are read at the
    // right size.
    for (int k = 0; k < 10; ++k) b.Raw(RecordBytes(k == 4 ? FullRecord(4) : tframe{}, 963));
    ProjectData d = ReadProject(ExactBuffer(b.s).view());
    EXPECT_EQ(d.Version, 963) << mark;
    EXPECT_EQ(d.FrameCount, 1) << mark;
    ASSERT_EQ(d.Timeline.size(), 1u);
    EXPECT_EQ(d.Timeline[0].Layers[4], AsReadFrom(FullRecord(4), 963)) << mark;
  }
}

TEST(ReadProject, OpeningReplacesEveryRecordOfThePreviousProject) {
  EditorState state;  // layer 4 of frame 1 holds points
  // The new project has the same two frames and five layers as the old one. Resizing alone would
  // change nothing then, so the old record at frame 1, layer 4 goes away only if the records
  // themselves are replaced.
  TimelineModel m;
  m.SetFrameCount(2);
  SetLayerCount(m, 5);
  OpenBytes(WriteProject(m, {"x.bmp", "y.bmp"}, {}), state);
  EXPECT_EQ(*state.model.Record(1, 4), tframe{});
  EXPECT_EQ(state.frameList, (std::vector<std::string>{"x.bmp", "y.bmp"}));
}

TEST(ReadProject, AFrameListCountThatDiffersFromTheFrameCountIsKept) {
  // Three frames with a single name: the reader must neither pad the list nor trim the timeline to
  // make the two agree.
  TimelineModel m;
  m.SetFrameCount(3);
  SetLayerCount(m, 2);
  ProjectData d = ReadProject(WriteProject(m, {"only.bmp"}, {}));
  EXPECT_EQ(d.FrameCount, 3);
  EXPECT_EQ(d.FrameList, std::vector<std::string>{"only.bmp"});
}

// ---- damaged files ------------------------------------------------------------------------

TEST(ReadProject, EveryTruncatedFileIsRefusedAndChangesNothing) {
  std::vector<tframe> records(10);
  records[2] = FullRecord(2);
  Bytes v963;
  // The first number is 1 and not negative, so it is the frame count itself and the file reads as
  // the oldest layout.
  v963.I(1).I(1).S("a.bmp");
  for (const tframe& r : records) v963.Raw(RecordBytes(r, 963));

  const std::pair<const char*, std::string> files[] = {
      {"963", v963.s},
      {"966", SampleFile966Or967(-966, false)},
      {"967", SampleFile966Or967(ProjectVersionMark, true)},
  };
  for (const auto& [name, file] : files) {
    // The whole file has to open first; otherwise the refusals below could come from a badly built
    // file and would prove nothing about the cut.
    ASSERT_NO_THROW(ReadProject(ExactBuffer(file).view())) << name;
    // Tries each shorter length from 0 to one byte less than the file, so cuts fall inside counts,
    // names, records and, for 967, the settings.
    for (size_t length = 0; length < file.size(); ++length)
      ExpectRefusedAndUnchanged(std::string_view(file).substr(0, length),
                                std::string(name) + " cut to " + std::to_string(length) + " bytes");
  }
}

TEST(ReadProject, DamagedCountsLengthsAndIndicesAreRefusedAndChangeNothing) {
  const tframe rec = FullRecord(1);
  const std::string r967 = RecordBytes(rec, 967);
  // A 967 file of one frame with one stored layer, with each item replaceable.
  struct Items {
    // The defaults agree with each other: entryLength 5 fits "a.bmp", and index 2 lies below the
    // layer count 4. Each case then breaks one rule, or two where the index needs a matching layer
    // count.
    int32_t frames = 1, entries = 1, entryLength = 5, layers = 4, stored = 1, index = 2;
    std::string record;
  };
  // The name's length and text are written separately, so entryLength can be wrong while the bytes
  // after it stay the same.
  auto build = [&](const Items& it) {
    Bytes b;
    b.I(ProjectVersionMark).I(it.frames).I(it.entries).I(it.entryLength).Raw("a.bmp").I(it.layers);
    b.I(it.stored).I(it.index).Raw(it.record);
    b.I(0).I(0).I(0).I(0).I(2);
    return b.s;
  };
  Items good;
  good.record = r967;
  // Shows that the unchanged items form a valid file, so each refusal below is due to the change
  // made.
  ASSERT_NO_THROW(ReadProject(build(good)));

  // The mask length sits right after MixModes: replace it by a damaged one.
  const size_t maskLengthAt = r967.size() - 8 * 4 - rec.Mask.size() - 4;
  // The position is counted from the end of the record: 32 bytes for the eight numbers, 6 for the
  // mask and 4 for its length, so the length starts 42 bytes before the end. Four bytes are
  // swapped for four, and the rest of the file does not move.
  auto withMaskLength = [&](int32_t length) {
    std::string r = r967;
    Bytes l;
    l.I(length);
    r.replace(maskLengthAt, 4, l.s);
    return r;
  };

  struct Case {
    const char* what;
    void (*change)(Items&);
  };
  // A value may be wrong without being absurd. With two frames, the second takes the first 0 of
  // the settings as its stored count, leaving four numbers where five are needed. An index must be
  // from 0 to the layer count less one, so 4 is refused with 4 layers and 0 is refused with none.
  const Case cases[] = {
      {"negative frame count", [](Items& i) { i.frames = -1; }},
      {"frame count beyond the data", [](Items& i) { i.frames = INT_MAX; }},
      {"frame count one too many", [](Items& i) { i.frames = 2; }},
      {"negative frame list count", [](Items& i) { i.entries = -1; }},
      {"huge frame list count", [](Items& i) { i.entries = INT_MAX; }},
      {"negative string length", [](Items& i) { i.entryLength = -1; }},
      {"huge string length", [](Items& i) { i.entryLength = INT_MAX; }},
      {"negative layer count", [](Items& i) { i.layers = -1; }},
      {"layer count above 32767", [](Items& i) { i.layers = 32768; }},
      {"negative stored count", [](Items& i) { i.stored = -1; }},
      {"huge stored count", [](Items& i) { i.stored = INT_MAX; }},
      {"negative layer index", [](Items& i) { i.index = -1; }},
      {"layer index equal to the layer count", [](Items& i) { i.index = 4; }},
      {"huge layer index", [](Items& i) { i.index = INT_MAX; }},
      {"layer index with no layers", [](Items& i) { i.layers = 0; i.index = 0; }},
  };
  for (const Case& c : cases) {
    Items it = good;
    c.change(it);
    ExpectRefusedAndUnchanged(build(it), c.what);
  }
  // The real length is 6. After the length field only 58 bytes remain (6 of mask, 32 of numbers,
  // 20 of settings), so even 1000 is more than the file can hold.
  for (int32_t maskLength : {-6, INT_MIN, INT_MAX, 1000}) {
    Items it = good;
    it.record = withMaskLength(maskLength);
    ExpectRefusedAndUnchanged(build(it), "mask length " + std::to_string(maskLength));
  }

  // Old layouts: a frame count the ten fixed records per frame cannot fit, and a damaged
  // string inside one of those records.
  Bytes old;
  // The data holds ten empty records, enough for a single frame, so the frame count must be
  // weighed against the remaining bytes before space is set aside for it.
  old.I(-964).I(INT_MAX).I(0);
  for (int k = 0; k < 10; ++k) old.Raw(RecordBytes(tframe{}, 964));
  ExpectRefusedAndUnchanged(old.s, "964 with a huge frame count");
  Bytes old2;
  old2.I(1).I(0).I(-2);  // 963: the first record's colour source has a negative length
  for (int k = 0; k < 10; ++k) old2.Raw(RecordBytes(tframe{}, 963));
  ExpectRefusedAndUnchanged(old2.s, "963 with a negative string length");
}

// A 967 file of empty frames: the mark, the counts, no frame list, one 0 per frame, settings.
std::string EmptyFrames(int32_t frames, int32_t layers) {
  // The size is 4 * (9 + frames) bytes whatever the layer count: 2084 bytes for 512 frames. The
  // layer count alone decides how many records the reader would have to create.
  Bytes b;
  b.I(ProjectVersionMark).I(frames).I(0).I(layers);
  for (int32_t f = 0; f < frames; ++f) b.I(0);
  b.I(0).I(0).I(0).I(0).I(2);
  return b.s;
}

// The memory the records of a read project hold.
size_t RecordBytesHeld(const ProjectData& d) {
  // Capacity is used rather than size because reserved but unused space costs memory too. Text
  // held by the records' strings is not counted.
  size_t bytes = d.Timeline.capacity() * sizeof(tretegframe);
  for (const tretegframe& frame : d.Timeline) bytes += frame.Layers.capacity() * sizeof(tframe);
  return bytes;
}

TEST(ReadProject, ASmallFileCannotMakeOpenReserveMoreThanAGigabyte) {
  // 2 KB of counts: 512 frames of 32767 empty layers would be 16 million records, 3 GB.
  ExpectRefusedAndUnchanged(EmptyFrames(512, kMaxLayerCount), "512 frames of 32767 layers");
  // 1000 frames of 32767 layers, 4 KB.
  ExpectRefusedAndUnchanged(EmptyFrames(1000, kMaxLayerCount), "1000 frames of 32767 layers");

  // The most such a file may ask for opens, within the bound; one layer more is refused.
  const int32_t layers = int32_t(kMaxProjectRecords / 512);
  // With a bound of 2^21 records, 512 frames may have 4096 layers each. At 4097 the total is
  // 2097664, which is 512 records too many.
  ExpectRefusedAndUnchanged(EmptyFrames(512, layers + 1), "one layer per frame beyond the bound");
  const std::string largest = EmptyFrames(512, layers);
  ASSERT_LT(largest.size(), 2100u);
  const ProjectData d = ReadProject(largest);
  EXPECT_EQ(d.Timeline.size(), 512u);
  EXPECT_LE(RecordBytesHeld(d), size_t(1) << 30);
}

TEST(ReadProject, AProjectOf100000FramesOf10LayersOpens) {
  // One million records from a file of about 400 KB. The limit on small files must not also refuse
  // a long clip with ten layers per frame.
  const ProjectData d = ReadProject(EmptyFrames(100000, 10));
  ASSERT_EQ(d.Timeline.size(), 100000u);
  EXPECT_EQ(d.Timeline.back().Layers.size(), 10u);
  EXPECT_LE(RecordBytesHeld(d), size_t(1) << 30);
}

TEST(ReadProject, TheStoredLayerCountErrorReadsRightForOneLayer) {
  // Both counts are within the ten layers, so the refusal comes from the missing data. The two
  // values exercise the singular and the plural wording of the message.
  for (int32_t stored : {1, 2}) {
    Bytes b;
    b.I(ProjectVersionMark).I(1).I(0).I(10).I(stored).I(0);  // the file ends inside the first record
    try {
      ReadProject(b.s);
      ADD_FAILURE() << stored << " stored layers accepted";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), stored == 1 ? "the 1 layer of frame 0 is more than the file can hold"
                                         : "the 2 layers of frame 0 are more than the file can hold");
    }
  }
}

TEST(ReadStreamString, KeepsZeroBytesAndRefusesLengthsTheDataCannotHold) {
  struct Case {
    std::string data;
    bool ok;
    std::string text;
  };
  // The third case promises three bytes where two are left, and the last has too few bytes for the
  // length itself. The text is compared only after a successful read, so nothing is fixed here
  // about the string after a refusal.
  const Case cases[] = {
      {Bytes().S("").s, true, ""},
      {Bytes().S(std::string("a\0b", 3)).s, true, std::string("a\0b", 3)},
      {Bytes().I(3).Raw("ab").s, false, ""},
      {Bytes().I(-1).Raw("ab").s, false, ""},
      {Bytes().I(INT_MAX).Raw("ab").s, false, ""},
      {std::string("\x01\x00\x00", 3), false, ""},
  };
  for (const Case& c : cases) {
    ExactBuffer exact(c.data);
    ByteReader in{exact.view()};
    std::string s;
    EXPECT_EQ(ReadStreamString(s, in), c.ok) << testing::PrintToString(c.data);
    if (c.ok) {
      EXPECT_EQ(s, c.text);
      // Nothing may be left over: the reader has to advance by exactly the four length bytes plus
      // the text.
      EXPECT_EQ(in.Remaining(), 0u);
    }
  }
}

// ---- files --------------------------------------------------------------------------------

class ProjectFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the real folder name. Each test gets its own folder, which keeps
    // parallel runs apart.
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-project-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Reads in binary so that bytes are compared unchanged. A file that cannot be opened gives an
  // empty string, not an error.
  static std::string Contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::filesystem::path dir_;
};

TEST_F(ProjectFiles, SaveReplacesTheWholeFileAndLoadReadsItBack) {
  Sample s;
  const std::string path = Path("project.qvt");
  {
    // The inner block closes the stream, so the old contents are on disk before the save starts.
    std::ofstream old(path, std::ios::binary);
    old << std::string(10000, 'x');  // longer than the project: no tail may remain
  }
  const std::string bytes = WriteProject(s.model, s.frameList, s.settings);
  SaveProjectFile(path, bytes);
  EXPECT_EQ(Contents(path), bytes);
  EXPECT_EQ(LoadProjectFile(path), bytes);
  ProjectData d = ReadProjectFile(path);
  EXPECT_EQ(d.Timeline, s.model.Timeline);
  // Nothing but the project is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(ProjectFiles, FailuresNameTheFile) {
  const std::string missing = Path("missing.qvt");
  try {
    LoadProjectFile(missing);
    ADD_FAILURE() << "missing file loaded";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }

  const std::string noFolder = Path("no/such/folder/p.qvt");
  try {
    // Saving does not create missing parent folders; it reports the full path that it could not
    // create.
    SaveProjectFile(noFolder, "data");
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + noFolder);
  }

  // A folder in the way is neither replaced nor filled.
  const std::string folder = Path("folder.qvt");
  std::filesystem::create_directory(folder);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the save is tried.
  std::ofstream(folder + "/keep") << "kept";
  EXPECT_THROW(SaveProjectFile(folder, "data"), Error);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(Contents(folder + "/keep"), "kept");
  // On some systems a folder can be opened for reading and fails only at the first read, so
  // loading has to report that failure too.
  EXPECT_THROW(LoadProjectFile(folder), Error);
}

TEST_F(ProjectFiles, ADamagedFileIsReportedAsNotAReadableProject) {
  const std::string path = Path("damaged.qvt");
  std::string bytes = SampleFile966Or967(ProjectVersionMark, true);
  // Cuts into the last settings number while the frames and records before it stay valid, so the
  // error has to come from the parser and not from opening the file.
  bytes.resize(bytes.size() - 3);
  std::ofstream(path, std::ios::binary) << bytes;
  try {
    ReadProjectFile(path);
    ADD_FAILURE() << "damaged file read";
  } catch (const Error& e) {
    const std::string prefix = "'" + path + "' is not a readable project file: ";
    const std::string text = e.what();
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_GT(text.size(), prefix.size());  // and says why
  }
}

TEST(IsMediaFileName, ExtensionOfTheLastNamePartInAnyCase) {
  // Only the text after the last dot of the last name part counts, so "dir.avi/file" is refused
  // for both kinds of slash. The dot is required but a name before it is not: "avi" fails and
  // ".avi" passes. A trailing dot or space is part of the extension and makes it unknown.
  const std::pair<const char*, bool> cases[] = {
      {"movie.avi", true},        {"script.AVS", true},   {"/home/u/pic.bmp", true},
      {"photo.Jpg", true},        {"a\\b.avi", true},     {"C:clip.AvI", true},
      {"archive.tar.bmp", true},  {"clip.mpg", false},    {"photo.jpeg", false},
      {"dir.avi/file", false},    {"dir.avi\\file", false}, {"c:.x\\noext", false},
      {"project.qvt", false},     {"avi", false},         {"", false},
      {".avi", true},             {"name.avi.", false},   {"name.avi ", false},
  };
  for (const auto& [name, media] : cases) EXPECT_EQ(IsMediaFileName(name), media) << name;
}

}  // namespace
}  // namespace qv
