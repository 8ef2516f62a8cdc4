// The frame list's commands: Add through the real readers, the entry split, the edits of the
// list, the list as text, and OK.
#include "editor/frame_list.h"

#include <gtest/gtest.h>

#include <QString>

#include "base/error.h"
#include "editor/frame_entry.h"
#include "editor/session.h"
#include "media/avi_reader.h"
#include "tests/media/avi_fixture.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qv {
namespace {

// Collects what would have gone into the application's error box.
struct ErrorList {
  ErrorList() {
    SetErrorReporter([this](const std::string& m) { Messages.push_back(m); });
  }
  ~ErrorList() { SetErrorReporter(nullptr); }
  std::vector<std::string> Messages;
};

// What the frame list window would do: the dialog's answer, the check box, the radio group.
struct FakeAddHost : FrameListAddHost {
  explicit FakeAddHost(EditorSession& session) : s(session) {}
  std::vector<std::string> ChooseFiles() override {
    ++dialogs;
    return chosen;
  }
  void SetDialogFileName(const std::string& name) override { dialogName = name; }
  bool ImportReversed() const override { return reversed; }
  void SelectMethod1AsClick() override {
    ++switches;
    s.VideoImportMethod = 1;  // the radio group's click handler
  }
  void ShowFourCC(const std::string& caption) override { fourCC = caption; }

  EditorSession& s;
  std::vector<std::string> chosen;
  bool reversed = false;
  int dialogs = 0;
  int switches = 0;
  std::string dialogName;
  std::string fourCC;
};

class FrameListAddTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    av_log_set_level(AV_LOG_QUIET);
    auto raw = [](const std::string& name, int frames) {
      test::RawAviOptions o;
      o.width = 8, o.height = 8, o.frames = frames;
      o.handler = test::FourCC("tst1");
      test::WriteRawAvi(Dir().File(name), o);
    };
    raw("V.avi", 3);
    raw("X.avi", 2);
    raw("Y.avi", 3);
    test::EncodedVideoOptions e;
    e.container = "mp4";
    e.encoder = "mpeg4";
    e.width = 32, e.height = 16, e.frames = 4;
    std::string why;
    if (!test::WriteEncodedVideo(Dir().File("clip.mp4"), e, &why)) FAIL() << why;
    test::WriteTextFile(Dir().File("broken.avi"), "not a video");
  }
  static test::TempDir& Dir() {
    static test::TempDir dir;
    return dir;
  }
  static std::string P(const std::string& name) { return Dir().File(name); }
};

TEST_F(FrameListAddTest, AddTable) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // the dialog's choice, or the handed-over file
    bool reversed;
    bool handedOver;
    int32_t method;
    std::vector<std::string> added;  // after the entry that was there before
    int32_t methodAfter;
    size_t errors;
  } cases[] = {
      {"a 3-frame video", {"V.avi"}, false, false, 0, {"V.avi/1", "V.avi/2", "V.avi/3"}, 0, 0},
      {"reversed", {"V.avi"}, true, false, 0, {"V.avi/3", "V.avi/2", "V.avi/1"}, 0, 0},
      {"pictures reversed", {"A.bmp", "B.jpg", "C.bmp"}, true, false, 0, {"C.bmp", "B.jpg", "A.bmp"}, 0, 0},
      {"two videos reversed", {"X.avi", "Y.avi"}, true, false, 0,
       {"Y.avi/3", "Y.avi/2", "Y.avi/1", "X.avi/2", "X.avi/1"}, 0, 0},
      {"an .mp4 switches method 0 to 1 and the method stays",
       {"clip.mp4", "X.avi"}, false, false, 0, {"clip.mp4/1", "clip.mp4/2", "clip.mp4/3", "clip.mp4/4", "X.avi/1", "X.avi/2"}, 1, 0},
      {"method 1 reads AVI files too", {"V.avi"}, false, false, 1, {"V.avi/1", "V.avi/2", "V.avi/3"}, 1, 0},
      {"method 2 counts like method 1", {"clip.mp4"}, false, false, 2,
       {"clip.mp4/1", "clip.mp4/2", "clip.mp4/3", "clip.mp4/4"}, 2, 0},
      {"upper-case picture extensions", {"D.BMP", "E.Jpg"}, false, false, 0, {"D.BMP", "E.Jpg"}, 0, 0},
      {"a .jpeg is taken as a video", {"F.jpeg"}, false, false, 0, {}, 1, 1},
      {"a video that does not open is reported, the next file is taken",
       {"broken.avi", "A.bmp"}, false, false, 0, {"A.bmp"}, 0, 1},
      {"a cancelled dialog", {}, false, false, 0, {}, 0, 0},
      {"the handed-over file, no dialog", {"X.avi"}, false, true, 0, {"X.avi/1", "X.avi/2"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorSession s("/nowhere/");
    ErrorList errors;
    s.Model.FrameList = {"before.bmp"};
    s.VideoImportMethod = c.method;
    FakeAddHost host(s);
    host.reversed = c.reversed;
    std::vector<std::string> files;
    for (const std::string& f : c.files) files.push_back(P(f));
    if (c.handedOver) {
      s.ExternalAdd = true;
      s.ExternalAddFileName = files.at(0);
    } else {
      host.chosen = files;
    }

    FrameListAdd(s, host);

    std::vector<std::string> expected = {"before.bmp"};
    for (const std::string& e : c.added) expected.push_back(P(e));
    EXPECT_EQ(s.Model.FrameList, expected);
    EXPECT_EQ(s.VideoImportMethod, c.methodAfter);
    EXPECT_EQ(host.switches, c.method == 0 && c.methodAfter == 1 ? 1 : 0);
    EXPECT_EQ(host.dialogs, c.handedOver ? 0 : 1);
    EXPECT_EQ(host.dialogName, c.handedOver ? files.at(0) : "");
    EXPECT_FALSE(s.ExternalAdd);
    EXPECT_EQ(s.ProjectChanged, !c.added.empty());
    EXPECT_EQ(errors.Messages.size(), c.errors);
    if (c.errors) {
      EXPECT_EQ(errors.Messages[0].rfind("Cannot open video " + files.at(0), 0), 0u) << errors.Messages[0];
    }
  }
}

TEST_F(FrameListAddTest, Method0ShowsTheCodecOfTheLastVideo) {
  EditorSession s("/nowhere/");
  FakeAddHost host(s);
  host.chosen = {P("V.avi"), P("A.bmp")};
  FrameListAdd(s, host);
  EXPECT_EQ(host.fourCC, "FourCC: tst1");
  // Add opens each video once to count its frames and reads none.
  EXPECT_EQ(s.AviReader->FileName, P("V.avi"));
}

// A handed-over file that cannot be read still leaves the next Add asking with its dialog.
TEST_F(FrameListAddTest, AFailedHandOverClearsExternalAdd) {
  EditorSession s("/nowhere/");
  ErrorList errors;
  s.ExternalAdd = true;
  s.ExternalAddFileName = P("missing.avi");
  FakeAddHost host(s);
  FrameListAdd(s, host);
  EXPECT_FALSE(s.ExternalAdd);
  EXPECT_EQ(errors.Messages.size(), 1u);
  FrameListAdd(s, host);
  EXPECT_EQ(host.dialogs, 1);
}

TEST(FrameEntryTest, SplitTable) {
  struct Case {
    std::string entry;
    bool video;
    std::string path;
    int32_t number;
  } cases[] = {
      {"C:\\c\\t.avi/1", true, "C:\\c\\t.avi", 1},
      {"/v/clip.avi/12", true, "/v/clip.avi", 12},
      {"/v/a.b/clip.avi/3", true, "/v/a.b/clip.avi", 3},  // split at the last "/"
      {"a/b/7", true, "a/b", 7},
      {"x.avi/007", true, "x.avi", 7},
      {"x.avi/0", true, "x.avi", 0},
      {"x.avi/abc", false, "", 0},
      {"x.avi/", false, "", 0},
      {"x.avi/-1", false, "", 0},
      {"x.avi/ 1", false, "", 0},
      {"x.avi/1a", false, "", 0},
      {"/pictures/frame.bmp", false, "", 0},
      {"C:\\p\\frame.bmp", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string path;
    int32_t number = -5;
    EXPECT_EQ(SplitFrameEntry(c.entry, path, number), c.video);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(number, c.video ? c.number : -5);
  }
  std::string path;
  int32_t number = 0;
  EXPECT_THROW(SplitFrameEntry("x.avi/99999999999", path, number), Error);
}

TEST(FrameEntryTest, UpperExtensionTable) {
  const std::pair<std::string, std::string> cases[] = {
      {"a.bmp", ".BMP"}, {"/p/A.Jpg", ".JPG"}, {"a.b.jpeg", ".JPEG"}, {"noext", ""},
      {"/dir.x/file", ""}, {"C:\\dir.x\\file", ""}, {"/p/.hidden", ".HIDDEN"}, {"a.", "."},
  };
  for (const auto& [name, ext] : cases) EXPECT_EQ(UpperExtension(name), ext) << name;
}

class FrameListEditTest : public ::testing::Test {
 protected:
  void SetUp() override { s.Model.FrameList = {"a", "b", "c", "d"}; }
  // Runs one edit and says whether it marked the project changed.
  template <class F>
  bool Marks(F&& edit) {
    s.ProjectChanged = false;
    edit();
    return s.ProjectChanged;
  }
  EditorSession s{"/nowhere/"};
  using List = std::vector<std::string>;
};

TEST_F(FrameListEditTest, MovesAndCopyKeepTheEntryCurrentAndMarkOnlyRealChanges) {
  int current = 0;
  EXPECT_FALSE(Marks([&] { current = FrameListMoveUp(s, 0); }));
  EXPECT_EQ(current, 0);
  EXPECT_TRUE(Marks([&] { current = FrameListMoveUp(s, 2); }));
  EXPECT_EQ(current, 1);
  EXPECT_EQ(s.Model.FrameList, (List{"a", "c", "b", "d"}));
  EXPECT_TRUE(Marks([&] { current = FrameListMoveDown(s, 0); }));
  EXPECT_EQ(current, 1);
  EXPECT_EQ(s.Model.FrameList, (List{"c", "a", "b", "d"}));
  EXPECT_FALSE(Marks([&] { current = FrameListMoveDown(s, 3); }));
  EXPECT_EQ(current, 3);
  EXPECT_TRUE(Marks([&] { current = FrameListDuplicate(s, 1); }));
  EXPECT_EQ(current, 2);
  EXPECT_EQ(s.Model.FrameList, (List{"c", "a", "a", "b", "d"}));
  // No current entry: nothing happens.
  for (auto edit : {&FrameListMoveUp, &FrameListMoveDown, &FrameListDuplicate}) {
    EXPECT_FALSE(Marks([&] { current = edit(s, -1); }));
    EXPECT_EQ(current, -1);
  }
  EXPECT_FALSE(Marks([&] { FrameListDuplicate(s, 5); }));
  EXPECT_EQ(s.Model.FrameList.size(), 5u);
}

TEST_F(FrameListEditTest, DeleteAndClear) {
  EXPECT_FALSE(Marks([&] { FrameListDelete(s, {}); }));
  EXPECT_TRUE(Marks([&] { FrameListDelete(s, {3, 1}); }));
  EXPECT_EQ(s.Model.FrameList, (List{"a", "c"}));
  EXPECT_TRUE(Marks([&] { FrameListClear(s); }));
  EXPECT_TRUE(s.Model.FrameList.empty());
  EXPECT_FALSE(Marks([&] { FrameListClear(s); }));
}

TEST_F(FrameListEditTest, TheListAsText) {
  EXPECT_EQ(FrameListText({"a", "", "C:\\b.bmp"}), "a\r\n\r\nC:\\b.bmp\r\n");
  const std::pair<std::string, List> cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},         // a break at the very end adds no entry
      {"a\rb\nc", {"a", "b", "c"}},       // CR and LF alone end a line
      {"a\r\n\r\nb", {"a", "", "b"}},     // inner empty lines stay
      {"a\n\n\nb\n", {"a", "", "", "b"}},
      {"a\n\r", {"a", ""}},               // LF then CR: two line ends
      {"\r\n", {""}},
      {"", {}},
      {"last", {"last"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(TextLines(text), lines) << text;

  // Edit's OK replaces the list; the same list again is no change.
  EXPECT_TRUE(Marks([&] { FrameListReplace(s, TextLines("x\r\n\r\ny\r\n")); }));
  EXPECT_EQ(s.Model.FrameList, (List{"x", "", "y"}));
  EXPECT_FALSE(Marks([&] { FrameListReplace(s, TextLines(FrameListText(s.Model.FrameList))); }));
}

// How the window shows an entry and gives it back: read as UTF-8, bytes that are not UTF-8
// become replacement characters.
std::string ShownInWindow(const std::string& entry) {
  return QString::fromUtf8(entry.data(), qsizetype(entry.size())).toUtf8().toStdString();
}

TEST_F(FrameListEditTest, EntriesTheWindowCannotShowKeepTheirBytes) {
  // A Windows project's entry in its ANSI code page: the window shows it with a replacement
  // character, so the line it gives back differs from the entry.
  const std::string ansi = "C:\\clips\\t\xE9te.avi/1";
  const std::string text = "new.bmp\n" + ShownInWindow(ansi) + "\n";
  EXPECT_EQ(EntriesFromEditedText(text, {ansi, "old.bmp"}, ShownInWindow), (List{"new.bmp", ansi}));
  // A line the user typed with that character stays as typed when no entry read like it.
  EXPECT_EQ(EntriesFromEditedText(ShownInWindow(ansi), {"old.bmp"}, ShownInWindow), (List{ShownInWindow(ansi)}));
}

// Two entries that differ only in bytes the window cannot show read alike there: each line keeps
// the entry it stood for, wherever the edit left it.
TEST_F(FrameListEditTest, LookalikeEntriesStayApartThroughAnEdit) {
  const std::string a = "Szene_\xE4.avi/1", o = "Szene_\xF6.avi/1";
  const std::string shown = ShownInWindow(a);
  ASSERT_EQ(shown, ShownInWindow(o));
  struct Case {
    const char* what;
    List before, lines, after;
  };
  const Case cases[] = {
      {"untouched", {a, o}, {shown, shown}, {a, o}},
      {"untouched among others", {"x.bmp", a, "y.bmp", o}, {"x.bmp", shown, "y.bmp", shown}, {"x.bmp", a, "y.bmp", o}},
      {"a line between edited", {a, "x.bmp", o}, {shown, "z.bmp", shown}, {a, "z.bmp", o}},
      {"lines around edited", {"x.bmp", a, o, "y.bmp"}, {"x2.bmp", shown, shown, "y2.bmp"}, {"x2.bmp", a, o, "y2.bmp"}},
      {"the first of them typed over", {"x.bmp", a, o, "y.bmp"}, {"x2.bmp", "z.bmp", shown, "y2.bmp"},
       {"x2.bmp", "z.bmp", o, "y2.bmp"}},
      {"a line in front deleted", {"x.bmp", a, o}, {shown, shown}, {a, o}},
      {"a line between deleted", {a, "x.bmp", o}, {shown, shown}, {a, o}},
      {"a line moved in front", {a, o, "y.bmp"}, {"y.bmp", shown, shown}, {"y.bmp", a, o}},
      {"a line moved between", {"y.bmp", a, o}, {shown, "y.bmp", shown}, {a, "y.bmp", o}},
      {"a line added between", {a, o}, {shown, "new.bmp", shown}, {a, "new.bmp", o}},
      // The text cannot tell which of two lookalike lines went: the one left keeps its own bytes.
      {"one of them deleted", {a, o}, {shown}, {a}},
      // A further copy of one entry is that entry; a further line that could be either is as typed.
      {"a copy of one", {a, "x.bmp"}, {shown, "x.bmp", shown}, {a, "x.bmp", a}},
      {"a third lookalike line", {a, o}, {shown, shown, shown}, {a, o, shown}},
      // An entry that is valid UTF-8 and reads like the other stays itself.
      {"a valid entry reading alike", {shown, a}, {shown, shown}, {shown, a}},
      {"a valid entry reading alike, moved", {shown, a, "x.bmp"}, {"x.bmp", shown, shown}, {"x.bmp", shown, a}},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string& line : c.lines) text += line + "\n";
    EXPECT_EQ(EntriesFromEditedText(text, c.before, ShownInWindow), c.after) << c.what;
  }

  // Edit then OK with nothing typed changes nothing.
  s.Model.FrameList = {a, "v.avi/2", o};
  const std::string untouched = ShownInWindow(FrameListText(s.Model.FrameList));
  EXPECT_FALSE(Marks([&] { FrameListReplace(s, EntriesFromEditedText(untouched, s.Model.FrameList, ShownInWindow)); }));
  EXPECT_EQ(s.Model.FrameList, (List{a, "v.avi/2", o}));
}

// What OK does to the main window, in order.
struct FakeOkHost : FrameListOkHost {
  explicit FakeOkHost(EditorSession& session) : s(session) {}
  std::string LayerCountText() const override { return layerText; }
  void HideFrameList() override { calls.push_back("hide"); }
  void SetFrameSliderRange(int32_t max) override { calls.push_back("slider " + std::to_string(max)); }
  void ApplyLayerCount(int32_t count) override {
    calls.push_back("layers " + std::to_string(count));
    s.SetLayerCount(count);
  }
  void FrameChange() override { calls.push_back("frame change, " + std::to_string(s.Model.FrameCount) + " frames"); }
  EditorSession& s;
  std::string layerText = "10";
  std::vector<std::string> calls;
};

class FrameListOkTest : public ::testing::Test {
 protected:
  // Three frames of two layers; layer 1 of frame f has Width1 = f + 1.
  void SetUp() override {
    s.Model.FrameList = {"a.bmp", "b.bmp", "c.bmp"};
    s.Model.SetFrameCount(3);
    SetLayerCount(s.Model, 2);
    for (int f = 0; f < 3; ++f) s.Model.Record(f, 1)->Width1 = f + 1;
  }
  EditorSession s{"/nowhere/"};
  FakeOkHost host{s};
};

TEST_F(FrameListOkTest, ALongerListAddsFramesWithNewRecords) {
  s.Model.FrameList.push_back("d.bmp");
  s.Model.FrameList.push_back("e.bmp");
  host.layerText = "3";
  FrameListOk(s, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "slider 4", "layers 3", "frame change, 5 frames"}));
  EXPECT_EQ(s.Model.FrameCount, 5);
  ASSERT_EQ(s.Model.Timeline.size(), 5u);
  for (const tretegframe& f : s.Model.Timeline) EXPECT_EQ(f.Layers.size(), 3u);
  EXPECT_EQ(s.Model.Record(2, 1)->Width1, 3);
  EXPECT_EQ(*s.Model.Record(4, 1), tframe{});
  EXPECT_TRUE(s.ProjectChanged);
}

TEST_F(FrameListOkTest, AShorterListDropsTheLastFrames) {
  s.Model.FrameList.pop_back();
  host.layerText = " 2";
  FrameListOk(s, host);
  EXPECT_EQ(s.Model.FrameCount, 2);
  EXPECT_EQ(s.Model.Timeline.size(), 2u);
  EXPECT_EQ(s.Model.Record(1, 1)->Width1, 2);
}

TEST_F(FrameListOkTest, AnEmptyListGivesNoFrames) {
  s.Model.FrameList.clear();
  FrameListOk(s, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "slider -1", "layers 10", "frame change, 0 frames"}));
  EXPECT_EQ(s.Model.FrameCount, 0);
  EXPECT_TRUE(s.Model.Timeline.empty());
  EXPECT_EQ(s.Model.LayerCount, 10);
}

TEST_F(FrameListOkTest, ALayerCountThatCannotBeAppliedChangesNothing) {
  s.Model.FrameList.push_back("d.bmp");
  const TimelineModel before = s.Model;
  for (const char* text : {"abc", "", "4x", "-1", "40000"}) {
    SCOPED_TRACE(text);
    host.layerText = text;
    try {
      FrameListOk(s, host);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      if (std::string(text) == "abc") {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
      }
    }
    EXPECT_TRUE(host.calls.empty());  // not even hidden
    EXPECT_EQ(s.Model.FrameCount, 3);
    EXPECT_EQ(s.Model.Timeline, before.Timeline);
    EXPECT_EQ(s.Model.LayerCount, 2);
    EXPECT_FALSE(s.ProjectChanged);
  }
}

}  // namespace
}  // namespace qv
