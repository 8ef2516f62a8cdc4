#include "effectimages/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"

namespace qv {
namespace {

constexpr const char* kDefault = "<00FF00#300#400#5#2#0#0";
constexpr Color kGreen = MakeColor(0, 255, 0);
constexpr Color kBlack = 0;

// Presets are read with the regional decimal separator; the tests fix it and put it back.
class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DecimalSeparator();
    SetDecimalSeparator('.');
  }
  void TearDown() override { SetDecimalSeparator(saved_); }
  char saved_ = '.';
};

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

bool RowsEqual(const Bitmap24& b, int y1, int y2) {
  return std::memcmp(b.row(y1), b.row(y2), size_t(b.width()) * 3) == 0;
}

Bitmap24 Render(GeneratorState& state, const std::string& preset) {
  Bitmap24 b;
  GenerateImageFromPreset(state, b, preset);
  return b;
}

Bitmap24 Render(const std::string& preset) {
  GeneratorState state;
  return Render(state, preset);
}

// ---------------------------------------------------------------------------------------------
// Reading presets

struct ParseCase {
  const char* name;
  std::string text;
  std::string error;  // empty: reads in full
  PresetValues values;
  int32_t useColorStops;  // after the parse (the state starts with 7 to show it was not written)
  std::vector<TColorStop> stops;  // after the parse (the state starts with one stop {99,9,9,9})
};

TEST_F(Generator, ParsePresetTable) {
  const std::vector<TColorStop> old = {{99, 9, 9, 9}};
  const ParseCase cases[] = {
      {"default", kDefault, "", {0x00FF00, 300, 400, 5, 2, 0, 0}, 0, old},
      {"two stops", std::string(kDefault) + "#2,20,255,0,0,60,0,0,255,", "",
       {0x00FF00, 300, 400, 5, 2, 0, 0}, 1, {{20, 255, 0, 0}, {60, 0, 0, 255}}},
      {"hex width", "<0000FF#$12C#400#5.5#2#0.25#0.125", "", {0x0000FF, 300, 400, 5.5, 2, 0.25, 0.125}, 0, old},
      {"integer error", "<00FF00#3x0#400#5#2#0#0", "'3x0' is not a valid integer value",
       {0x00FF00, 0, 0, 0, 0, 0, 0}, 7, old},
      {"cut short in the numbers", "<0000FF#300#400#5", "'' is not a valid floating point value",
       {0x0000FF, 300, 400, 0, 0, 0, 0}, 7, old},
      {"float error", "<0000FF#300#400#5#2#x#0", "'x' is not a valid floating point value",
       {0x0000FF, 300, 400, 5, 2, 0, 0}, 7, old},
      {"cut short in the stops", std::string(kDefault) + "#3,10,1,2,3,50,4,", "'' is not a valid integer value",
       {0x00FF00, 300, 400, 5, 2, 0, 0}, 7, {{10, 1, 2, 3}, {50, 4, 0, 0}}},
      {"height missing", "<00FF00#300#", "'' is not a valid integer value", {0x00FF00, 300, 0, 0, 0, 0, 0}, 7, old},
      {"lower-case digits", "<ff0000#300#400#5#2#0#0", "", {0x00EF0000, 300, 400, 5, 2, 0, 0}, 0, old},
      {"stop values kept as low 8 bits", std::string(kDefault) + "#1,300,-1,256,7,", "",
       {0x00FF00, 300, 400, 5, 2, 0, 0}, 1, {{44, 255, 0, 7}}},
      {"no stops", std::string(kDefault) + "#0,", "", {0x00FF00, 300, 400, 5, 2, 0, 0}, 1, {}},
      {"negative stop count", std::string(kDefault) + "#-3,", "", {0x00FF00, 300, 400, 5, 2, 0, 0}, 1, {}},
      {"huge stop count", std::string(kDefault) + "#2000000000,10,20,30,40,", "'' is not a valid integer value",
       {0x00FF00, 300, 400, 5, 2, 0, 0}, 7, {{10, 20, 30, 40}, {0, 0, 0, 0}}},
      {"too short", "<", "", {0, 4, 4, 0, 0, 0, 0}, 7, old},
      {"empty", "", "", {0, 4, 4, 0, 0, 0, 0}, 7, old},
      {"no marker", "00FF00#300#400#5#2#0#0", "", {0, 0, 0, 0, 0, 0, 0}, 7, old},
      {"colour digits missing", "<0F", "'' is not a valid integer value", {0x000EEEEF, 0, 0, 0, 0, 0, 0}, 7, old},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratorState state;
    state.UseColorStops = 7;
    state.ColorStops = old;
    // Outputs from an earlier preset must not survive any way out of the reader.
    PresetValues v{0x123456, 11, 22, 33, 44, 55, 66};
    EXPECT_EQ(ErrorOf([&] { ParsePreset(state, c.text, v); }), c.error);
    EXPECT_EQ(v.Color, c.values.Color);
    EXPECT_EQ(v.W, c.values.W);
    EXPECT_EQ(v.H, c.values.H);
    EXPECT_EQ(v.Pieces, c.values.Pieces);
    EXPECT_EQ(v.Flatness, c.values.Flatness);
    EXPECT_EQ(v.PartInColor, c.values.PartInColor);
    EXPECT_EQ(v.PartInBlack, c.values.PartInBlack);
    EXPECT_EQ(state.UseColorStops, c.useColorStops);
    EXPECT_EQ(state.ColorStops, c.stops);
    EXPECT_LE(state.ColorStops.capacity(), 64u);  // no room is taken on the word of the count
  }
}

TEST_F(Generator, ParsePresetReportsHowFarItGot) {
  GeneratorState state;
  PresetValues v;
  EXPECT_EQ(ParsePreset(state, kDefault, v), PresetParse::Complete);
  EXPECT_EQ(ParsePreset(state, "<", v), PresetParse::TooShort);
  EXPECT_EQ(ParsePreset(state, "x<00FF00#300#400#5#2#0#0", v), PresetParse::NoMarker);
}

// Presets are stored with whatever separator the machine that wrote them used (the built-in
// "Reset blade" presets hold commas), so both read under either setting.
TEST_F(Generator, NumbersTakePointAndCommaUnderEitherSeparator) {
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(std::string(1, sep));
    SetDecimalSeparator(sep);
    for (const char* preset : {"<FFFFFF#300#400#22#10#0,6#0,25", "<FFFFFF#300#400#22#10#0.6#0.25",
                               "<FFFFFF#300#400#22#10#0,6#0.25#1,50,1,2,3,"}) {
      SCOPED_TRACE(preset);
      GeneratorState state;
      PresetValues v;
      ParsePreset(state, preset, v);
      EXPECT_EQ(v.Pieces, 22);
      EXPECT_EQ(v.PartInColor, 0.6);
      EXPECT_EQ(v.PartInBlack, 0.25);
    }
    GeneratorState state;
    PresetValues v;
    EXPECT_EQ(ErrorOf([&] { ParsePreset(state, "<FFFFFF#300#400#22#10#0,5.5#0", v); }),
              "'0,5.5' is not a valid floating point value");
  }
}

// The colour part, digit by digit: the last digit pair is red, the first blue; a character that
// is not an upper-case digit subtracts its place value, and only the low 24 bits become a colour.
TEST_F(Generator, ColourDigitsAndTheirPixels) {
  struct Case {
    const char* digits;
    Color color;
    Color centrePixel;  // (150, 200) of the default shape: full shade
  } cases[] = {
      {"00FF00", 0x00FF00, kGreen},
      {"0000FF", 0x0000FF, MakeColor(255, 0, 0)},
      {"FF0000", 0xFF0000, MakeColor(0, 0, 255)},
      {"ff0000", 0xEF0000, MakeColor(0, 0, 239)},
      {"00000g", 0xFFFFFF, MakeColor(255, 255, 255)},
      {"1A2B3C", 0x1A2B3C, MakeColor(0x3C, 0x2B, 0x1A)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    std::string preset = std::string("<") + c.digits + "#300#400#5#2#0#0";
    GeneratorState state;
    PresetValues v;
    ParsePreset(state, preset, v);
    EXPECT_EQ(v.Color, c.color);
    EXPECT_EQ(Render(preset).pixel(150, 200), c.centrePixel);
  }
}

// ---------------------------------------------------------------------------------------------
// The window's hook

struct Recorder {
  std::vector<std::string> events;
  void Attach(GeneratorState& state) {
    state.Window.SetAdvanced = [this, &state](bool ticked, PresetReader reader) {
      events.push_back(std::string("advanced ") + (ticked ? "on" : "off") +
                       (reader == PresetReader::Render ? " render" : " window") +
                       " use=" + std::to_string(state.UseColorStops) +
                       " stops=" + std::to_string(state.ColorStops.size()));
    };
    state.Window.BuildPresetString = [this, &state](bool render) {
      events.push_back(std::string("build ") + (render ? "render" : "quiet") +
                       " stops=" + std::to_string(state.ColorStops.size()));
    };
  }
};

TEST_F(Generator, ParsePresetTellsTheWindow) {
  struct Case {
    std::string text;
    PresetReader reader;
    std::vector<std::string> events;
  } cases[] = {
      {kDefault, PresetReader::Window, {"advanced off window use=0 stops=0"}},
      {std::string(kDefault) + "#2,20,255,0,0,60,0,0,255,", PresetReader::Window,
       {"advanced on window use=1 stops=2", "build quiet stops=2"}},
      {std::string(kDefault) + "#0,", PresetReader::Render, {"advanced on render use=1 stops=0", "build quiet stops=0"}},
      {"<00FF00#300#400#5#2#0#x", PresetReader::Window, {}},
      {"<", PresetReader::Window, {}},
      {"00FF00", PresetReader::Window, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GeneratorState state;
    Recorder rec;
    rec.Attach(state);
    PresetValues v;
    ErrorOf([&] { ParsePreset(state, c.text, v, c.reader); });
    EXPECT_EQ(rec.events, c.events);
  }
}

TEST_F(Generator, RenderUpdatesTheWindowAsARender) {
  GeneratorState state;
  Recorder rec;
  rec.Attach(state);
  Render(state, std::string(kDefault) + "#1,50,1,2,3,");
  Render(state, kDefault);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"advanced on render use=1 stops=1", "build quiet stops=1",
                                                  "advanced off render use=0 stops=1"}));
  EXPECT_EQ(state.UseColorStops, 0);
  EXPECT_EQ(state.ColorStops, (std::vector<TColorStop>{{50, 1, 2, 3}}));
}

// A window that answers the update by reading its own preset (as its click handler would when it
// renders) changes the shared state; the render's picture must still be its own preset's.
TEST_F(Generator, WindowCannotChangeTheRenderedPicture) {
  const std::string withStops = std::string(kDefault) + "#2,20,255,0,0,60,0,0,255,";
  struct Case {
    std::string rendered;
    std::string windowPreset;
  } cases[] = {
      {kDefault, "<0000FF#300#400#5#2#0#0#1,50,255,255,255,"},
      {withStops, "<0000FF#300#400#5#2#0#0"},
      {withStops, "<0000FF#300#400#5#2#0#0#1,10,9,9,9,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rendered + " / " + c.windowPreset);
    const Bitmap24 expected = Render(c.rendered);
    GeneratorState state;
    int calls = 0;
    state.Window.SetAdvanced = [&](bool, PresetReader) {
      ++calls;
      PresetValues own;
      GeneratorState& shared = state;
      GeneratorWindowHook keep = shared.Window;
      shared.Window = {};  // the window's own parse must not recurse into this test hook
      ParsePreset(shared, c.windowPreset, own);
      shared.Window = keep;
    };
    Bitmap24 got = Render(state, c.rendered);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got == expected);
  }
}

TEST_F(Generator, WindowErrorsNeverReachARender) {
  GeneratorState state;
  state.Window.SetAdvanced = [](bool, PresetReader) { Raise("window failed"); };
  state.Window.BuildPresetString = [](bool) { Raise("rebuild failed"); };
  Bitmap24 b;
  EXPECT_NO_THROW(GenerateImageFromPreset(state, b, std::string(kDefault) + "#1,50,255,0,0,"));
  ASSERT_EQ(b.width(), 300);
  ASSERT_EQ(b.height(), 400);
  EXPECT_EQ(b.pixel(150, 200), kGreen);  // shade 1 beyond the last stop: the base colour
  EXPECT_EQ(b.pixel(75, 200), MakeColor(255, 0, 0));  // shade 0.5: the stop's colour
  // The window's own use of the reader still sees its errors.
  PresetValues v;
  EXPECT_EQ(ErrorOf([&] { ParsePreset(state, kDefault, v); }), "window failed");
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST_F(Generator, DefaultPresetPixels) {
  Bitmap24 b = Render(kDefault);
  ASSERT_EQ(b.width(), 300);
  ASSERT_EQ(b.height(), 400);
  for (int x = 0; x < 300; ++x) {
    ASSERT_EQ(b.pixel(x, 0), kBlack) << x;
    ASSERT_EQ(b.pixel(x, 399), kBlack) << x;
  }
  EXPECT_EQ(b.pixel(150, 200), kGreen);
  EXPECT_EQ(b.pixel(75, 200), MakeColor(0, 128, 0));   // shade 0.5: 127.5 rounds to even
  EXPECT_EQ(b.pixel(225, 200), MakeColor(0, 128, 0));
  EXPECT_EQ(b.pixel(0, 200), kBlack);                  // r = 1
  EXPECT_EQ(b.pixel(149, 200), MakeColor(0, 253, 0));  // shade 149/150
  EXPECT_TRUE(RowsEqual(b, 80, 200));
  EXPECT_TRUE(RowsEqual(b, 320, 200));
  EXPECT_TRUE(RowsEqual(b, 81, 200));
  EXPECT_FALSE(RowsEqual(b, 79, 200));
  EXPECT_FALSE(RowsEqual(b, 321, 200));
  // Inside the top end: row 60 has py = 40, so the centre pixel is 40 from (150, 80).
  EXPECT_EQ(b.pixel(150, 60), MakeColor(0, 187, 0));  // 255 * (1 - 40/150) = 187
  // The bottom end mirrors the top end about H (H - y, not H - 1 - y): row 340 equals row 60.
  for (int y = 1; y < 80; ++y) ASSERT_TRUE(RowsEqual(b, y, 400 - y)) << y;
}

// An odd width: the ends are centred on Round(303 / 2) = 152, the straight part on 303 div 2 = 151.
TEST_F(Generator, OddWidthCentres) {
  Bitmap24 b = Render("<00FF00#303#400#5#2#0#0");
  auto g = [&](int x, int y) { return ColorG(b.pixel(x, y)); };
  EXPECT_EQ(g(151, 200), 255);
  EXPECT_GT(g(151, 200), g(152, 200));
  EXPECT_EQ(g(150, 200), g(152, 200));
  for (int y : {79, 321}) {
    SCOPED_TRACE(y);
    EXPECT_GT(g(152, y), g(151, y));
    EXPECT_EQ(g(151, y), g(153, y));
  }
}

TEST_F(Generator, PartInColorAndPartInBlack) {
  // W = 320: half width 160, straight part centred on column 160.
  Bitmap24 b = Render("<00FF00#320#400#5#2#0.5#0.25");
  struct Case {
    int d;
    int green;
  } cases[] = {
      {0, 255}, {80, 255},   // r <= 0.5: full colour
      {81, 249},             // r = 0.50625: shade 0.975, 248.625
      {100, 128},            // r = 0.625: shade 0.5
      {120, 0},              // r = 0.75: the last shaded column, shade 0
      {121, 0}, {159, 0},    // r > 0.75: black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(b.pixel(160 + c.d, 200), MakeColor(0, c.green, 0));
    EXPECT_EQ(b.pixel(160 - c.d, 200), MakeColor(0, c.green, 0));
  }

  // PartInColor + PartInBlack >= 1: only full colour or black, both present.
  for (const char* preset : {"<00FF00#300#400#5#2#0.6#0.5", "<00FF00#300#400#5#2#0.3#0.7"}) {
    SCOPED_TRACE(preset);
    Bitmap24 hard = Render(preset);
    bool sawGreen = false, sawBlack = false;
    for (int y = 0; y < hard.height(); ++y)
      for (int x = 0; x < hard.width(); ++x) {
        Color c = hard.pixel(x, y);
        ASSERT_TRUE(c == kGreen || c == kBlack) << x << "," << y;
        (c == kGreen ? sawGreen : sawBlack) = true;
      }
    EXPECT_TRUE(sawGreen && sawBlack);
  }
}

TEST_F(Generator, StopGradientInThePicture) {
  // Red at 20 %, blue at 60 %, the base colour green at 100 %.
  GeneratorState state;
  Bitmap24 b = Render(state, std::string(kDefault) + "#2,20,255,0,0,60,0,0,255,");
  EXPECT_EQ(b.pixel(150, 200), kGreen);                  // shade 1
  EXPECT_EQ(b.pixel(105, 200), MakeColor(0, 64, 191));   // shade 0.7: blue to green
  EXPECT_EQ(b.pixel(45, 200), MakeColor(191, 0, 64));    // shade 0.3: red to blue
  EXPECT_EQ(b.pixel(0, 200), kBlack);                    // shade 0
  EXPECT_EQ(b.pixel(150, 0), kBlack);
  // With "Advanced" on but no stops the plain colour is used.
  Bitmap24 plain = Render(state, std::string(kDefault) + "#0,");
  EXPECT_TRUE(plain == Render(kDefault));
}

TEST_F(Generator, GradientColorAt) {
  const PixelTriple black{}, red{0, 0, 255}, blue{255, 0, 0}, green{0, 255, 0};
  struct Case {
    const char* name;
    std::vector<TColorStop> stops;
    PixelTriple base;
    double t;
    PixelTriple expected;
  } cases[] = {
      {"two stops: black side", {{20, 255, 0, 0}, {60, 0, 0, 255}}, green, 0.0, black},
      {"two stops: towards the first", {{20, 255, 0, 0}, {60, 0, 0, 255}}, green, 0.05, {0, 0, 64}},
      {"two stops: at the first", {{20, 255, 0, 0}, {60, 0, 0, 255}}, green, 0.2, red},
      {"two stops: between", {{20, 255, 0, 0}, {60, 0, 0, 255}}, green, 0.3, {64, 0, 191}},
      {"two stops: at the last", {{20, 255, 0, 0}, {60, 0, 0, 255}}, green, 0.6, blue},
      {"two stops: towards the base", {{20, 255, 0, 0}, {60, 0, 0, 255}}, green, 0.7, {191, 64, 0}},
      {"two stops: base", {{20, 255, 0, 0}, {60, 0, 0, 255}}, green, 1.0, green},
      // One stop C = (200, 100, 40) at 50 %, base (0, 253, 0).
      {"one stop: half of C", {{50, 200, 100, 40}}, {0, 253, 0}, 0.25, {20, 50, 100}},
      {"one stop: C", {{50, 200, 100, 40}}, {0, 253, 0}, 0.5, {40, 100, 200}},
      {"one stop: middle of C and base", {{50, 200, 100, 40}}, {0, 253, 0}, 0.75, {20, 176, 100}},  // 176.5
      {"one stop: base", {{50, 200, 100, 40}}, {0, 253, 0}, 1.0, {0, 253, 0}},
      {"stop at 100 %: base unreachable", {{100, 10, 20, 30}}, green, 1.0, {30, 20, 10}},
      {"two stops at one place: the second", {{30, 1, 1, 1}, {30, 200, 0, 0}, {80, 0, 0, 0}}, green, 0.3, {0, 0, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratorState state;
    state.ColorStops = c.stops;
    EXPECT_EQ(GradientColorAt(state, c.base, c.t), c.expected);
  }
}

// GradientColorAt's colour at t, or the error it raises.
std::string ColourOrError(const std::function<PixelTriple()>& f) {
  try {
    const PixelTriple c = f();
    return std::to_string(c.B) + "," + std::to_string(c.G) + "," + std::to_string(c.R);
  } catch (const Error& e) {
    return e.what();
  }
}

// Stop lists whose result depends on their order: unsorted, repeated positions, positions
// beyond 100 %, a stop that is both first and last, and a long random list.
std::vector<std::vector<TColorStop>> OrderDependentStopLists() {
  std::vector<std::vector<TColorStop>> lists = {
      {},
      {{50, 200, 100, 40}},
      {{20, 255, 0, 0}, {60, 0, 0, 255}},
      {{60, 0, 0, 255}, {20, 255, 0, 0}},                       // last before first
      {{30, 1, 1, 1}, {30, 200, 0, 0}, {80, 0, 0, 0}},          // two at one place
      {{10, 1, 0, 0}, {70, 2, 0, 0}, {40, 3, 0, 0}, {90, 4, 0, 0}, {20, 5, 0, 0}, {100, 6, 0, 0}},
      {{90, 9, 9, 9}, {10, 1, 1, 1}, {50, 5, 5, 5}, {50, 6, 6, 6}, {0, 7, 7, 7}, {255, 8, 8, 8}},
      {{0, 1, 2, 3}, {255, 4, 5, 6}},
      {{100, 10, 20, 30}},
      {{40, 1, 2, 3}, {40, 4, 5, 6}, {40, 7, 8, 9}},
  };
  std::vector<TColorStop> random;
  uint32_t seed = 12345;
  auto next = [&] { return uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
  for (int i = 0; i < 1000; ++i) random.push_back({uint8_t(next() % 130), next(), next(), next()});
  lists.push_back(random);
  return lists;
}

// Every class of shade: on each possible stop position, just beside it, between two of them,
// outside 0..1 and the values that compare with nothing.
std::vector<double> ShadesToTry() {
  std::vector<double> ts = {-1.0, -0.0, 0.0, 0.005, 1.0, 1.5, 2.55, 3.0, 1e300, -1e300,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (int v = 0; v < 256; ++v) {
    const double p = v / 100.0;
    ts.push_back(p);
    ts.push_back(std::nextafter(p, -1.0));
    ts.push_back(std::nextafter(p, 3.0));
    ts.push_back((v + 0.5) / 100.0);
  }
  return ts;
}

TEST_F(Generator, GradientLookupGivesGradientColorAtForEveryShade) {
  const PixelTriple base{3, 250, 7};
  for (const std::vector<TColorStop>& stops : OrderDependentStopLists()) {
    SCOPED_TRACE(stops.size());
    GeneratorState state;
    state.ColorStops = stops;
    const GradientLookup lookup(stops, base);
    for (double t : ShadesToTry())
      ASSERT_EQ(ColourOrError([&] { return lookup.At(t); }),
                ColourOrError([&] { return GradientColorAt(state, base, t); }))
          << "t = " << t;
  }
}

// The straight part of a picture with stops has, at column x, shade 1 - d / halfW with
// d = |x - W div 2| (PartInColor and PartInBlack 0): each of its pixels must be GradientColorAt
// of that shade, whatever the order or the number of the stops.
TEST_F(Generator, PicturesWithManyStopsKeepTheirPixels) {
  std::vector<std::vector<TColorStop>> lists = OrderDependentStopLists();
  // 100,000 stops, in a scattered order and in ascending order.
  std::vector<TColorStop> scattered, ascending;
  for (int i = 0; i < 100000; ++i) {
    scattered.push_back({uint8_t((i * 37) % 101), uint8_t(i), uint8_t(i >> 8), uint8_t(i * 7)});
    ascending.push_back({uint8_t(i / 990), uint8_t(i * 3), uint8_t(i >> 4), uint8_t(i * 5)});
  }
  lists.push_back(scattered);
  lists.push_back(ascending);
  const int W = 1201, H = 40;
  const PixelTriple base = ColorToTriple(0x00FF00);
  for (const std::vector<TColorStop>& stops : lists) {
    if (stops.empty()) continue;
    SCOPED_TRACE(stops.size());
    std::string preset = "<00FF00#" + std::to_string(W) + "#" + std::to_string(H) + "#5#2#0#0#" +
                         std::to_string(stops.size()) + ",";
    for (const TColorStop& c : stops)
      for (int v : {c.Percent, c.R, c.G, c.B}) preset += std::to_string(v) + ",";
    GeneratorState state;
    const Bitmap24 b = Render(state, preset);
    ASSERT_EQ(state.ColorStops, stops);
    const int y = H / 2;  // ends of 8 rows: the middle row is straight
    const double halfW = W / 2.0;
    for (int x = 0; x < W; ++x) {
      const double d = std::abs(x - W / 2);
      const double r = static_cast<double>(d / (long double)halfW);
      const double shade = r <= 0 ? 1.0 : r > 1 ? 0.0 : static_cast<double>(1.0L - (long double)r);
      const PixelTriple want = GradientColorAt(state, base, shade);
      ASSERT_EQ(b.pixel(x, y), MakeColor(want.R, want.G, want.B)) << "x = " << x;
    }
  }
}

TEST_F(Generator, ColourHelpers) {
  EXPECT_EQ(ColorToTriple(0x00123456), (PixelTriple{0x12, 0x34, 0x56}));
  EXPECT_EQ(ColorToTriple(0xFF123456), (PixelTriple{0x12, 0x34, 0x56}));
  // Ties go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 127.5 -> 128.
  EXPECT_EQ(ScaleColor(0.5, PixelTriple{1, 3, 255}), (PixelTriple{0, 2, 128}));
  EXPECT_EQ(ScaleColor(1.0, PixelTriple{1, 3, 255}), (PixelTriple{1, 3, 255}));
  EXPECT_EQ(ScaleColor(0.0, PixelTriple{1, 3, 255}), (PixelTriple{0, 0, 0}));
  EXPECT_EQ(InterpolateColor(PixelTriple{255, 0, 100}, PixelTriple{0, 255, 100}, 1.0, 0.5, 0.75),
            (PixelTriple{128, 128, 100}));  // 127.5 both ways: to even
  EXPECT_EQ(InterpolateColor(PixelTriple{201, 0, 0}, PixelTriple{0, 0, 0}, 1.0, 0.0, 0.5),
            (PixelTriple{100, 0, 0}));  // 100.5

  GeneratorState state;
  double pos = -1;
  PixelTriple c{7, 7, 7};
  EXPECT_FALSE(GetColorStop(state, 0, pos, c));
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(c, (PixelTriple{7, 7, 7}));
  state.ColorStops = {{20, 1, 2, 3}, {255, 4, 5, 6}};
  EXPECT_TRUE(GetColorStop(state, 1, pos, c));
  EXPECT_EQ(pos, 2.55);
  EXPECT_EQ(c, (PixelTriple{6, 5, 4}));
  EXPECT_FALSE(GetColorStop(state, 2, pos, c));
  EXPECT_FALSE(GetColorStop(state, -1, pos, c));
}

TEST_F(Generator, PixelDistance) {
  EXPECT_EQ(PixelDistance({0, 0}, {3, 4}), 5.0);
  EXPECT_EQ(PixelDistance({-3, 7}, {0, 3}), 5.0);
  EXPECT_EQ(PixelDistance({2, 2}, {2, 2}), 0.0);
  // Differences and squares beyond 32 bits.
  EXPECT_EQ(PixelDistance({INT_MIN, 0}, {INT_MAX, 0}), 4294967295.0);
  EXPECT_EQ(PixelDistance({0, 100000}, {0, -100000}), 200000.0);
  EXPECT_NEAR(PixelDistance({-2000000000, -2000000000}, {2000000000, 2000000000}), 5656854249.4924, 1e-3);
}

TEST_F(Generator, SortAndSwapStops) {
  GeneratorState state;
  int rebuilds = 0;
  state.Window.BuildPresetString = [&](bool render) {
    EXPECT_TRUE(render);
    EXPECT_TRUE(std::is_sorted(state.ColorStops.begin(), state.ColorStops.end(),
                               [](const TColorStop& a, const TColorStop& b) { return a.Percent < b.Percent; }));
    ++rebuilds;
  };
  state.ColorStops = {{60, 1, 0, 0}, {5, 2, 0, 0}, {100, 3, 0, 0}, {5, 4, 0, 0}};
  SortColorStops(state);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(state.ColorStops, (std::vector<TColorStop>{{5, 2, 0, 0}, {5, 4, 0, 0}, {60, 1, 0, 0}, {100, 3, 0, 0}}));

  // Entry i is exchanged with every later smaller entry in turn, so equal values can change
  // places when a smaller one lies behind them.
  state.ColorStops = {{30, 1, 0, 0}, {30, 2, 0, 0}, {10, 3, 0, 0}};
  SortColorStops(state);
  EXPECT_EQ(state.ColorStops, (std::vector<TColorStop>{{10, 3, 0, 0}, {30, 2, 0, 0}, {30, 1, 0, 0}}));

  state.Window = {};
  state.ColorStops.clear();
  EXPECT_NO_THROW(SortColorStops(state));

  state.ColorStops = {{1, 0, 0, 0}, {2, 0, 0, 0}};
  SwapColorStops(state, 0, 1);
  EXPECT_EQ(state.ColorStops, (std::vector<TColorStop>{{2, 0, 0, 0}, {1, 0, 0, 0}}));
  for (auto [i, j] : {std::pair{0, 2}, std::pair{-1, 0}, std::pair{1, INT_MAX}}) {
    EXPECT_EQ(ErrorOf([&] { SwapColorStops(state, i, j); }), "Range check error") << i << "," << j;
  }
  EXPECT_EQ(state.ColorStops, (std::vector<TColorStop>{{2, 0, 0, 0}, {1, 0, 0, 0}}));
}

// Shapes and sizes that used to reach past the picture, divide by zero or allocate without bound:
// each gives the stated picture or error, and under the sanitizers nothing is written outside.
TEST_F(Generator, RobustnessTable) {
  auto allRowsLike = [](int y0) {
    return [y0](const Bitmap24& b) {
      for (int y = 0; y < b.height(); ++y) ASSERT_TRUE(RowsEqual(b, y, y0)) << y;
    };
  };
  auto allBlack = [](const Bitmap24& b) {
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) ASSERT_EQ(b.pixel(x, y), kBlack) << x << "," << y;
  };
  auto pixelIs = [](int x, int y, Color c) { return [=](const Bitmap24& b) { EXPECT_EQ(b.pixel(x, y), c); }; };
  struct Case {
    std::string preset;
    std::string error;
    int w, h;
    std::function<void(const Bitmap24&)> check;
  };
  const Case cases[] = {
      // Ends thinner than a row: the straight part reaches row H.
      {"<00FF00#300#400#1000#2#0#0", "", 300, 400, allRowsLike(200)},
      {"<00FF00#300#0#5#2#0#0", "", 0, 0, nullptr},
      {"<00FF00#300#-4#5#2#0#0", "", 0, 0, nullptr},
      {"<00FF00#0#400#5#2#0#0", "", 0, 0, nullptr},
      {"<00FF00#-300#400#0#0#0#0", "", 0, 0, nullptr},
      {"<00FF00#1#1#5#2#0#0", "", 1, 1, pixelIs(0, 0, kGreen)},
      {"<00FF00#1#2#5#2#0#0", "", 1, 2, allRowsLike(0)},
      {"<00FF00#2#1#1#1#0#0", "", 2, 1, nullptr},
      // Pieces of 1 or less: the top end reaches below the picture, the bottom end above it.
      {"<00FF00#300#400#1#2#0#0", "", 300, 400, pixelIs(150, 0, kGreen)},
      {"<00FF00#300#400#0.5#2#0#0", "", 300, 400, allBlack},
      {"<00FF00#300#400#-5#2#0#0", "", 300, 400, allRowsLike(200)},
      {"<00FF00#300#400#0#2#0#0", "Floating point division by zero", 300, 400, allBlack},
      {"<00FF00#300#400#5#0#0#0", "Floating point division by zero", 300, 400, allBlack},
      // No end is drawn, so the flatness is never used.
      {"<00FF00#300#400#-5#0#0#0", "", 300, 400, allRowsLike(200)},
      {"<00FF00#300#400#1e-300#2#0#0", "Invalid floating point operation", 300, 400, allBlack},
      {"<00FF00#300#400#1e-310#2#0#0", "Invalid floating point operation", 300, 400, allBlack},
      {"<00FF00#300#400#5#1e300#0#0", "Invalid floating point operation", 300, 400, nullptr},
      {"<00FF00#300#400#5#2#-1e400#0", "Invalid floating point operation", 300, 400, nullptr},
      {"<00FF00#100000#400#5#2#0#0", "Out of memory", 0, 0, nullptr},
      {"<00FF00#65536#65536#5#2#0#0", "Out of memory", 0, 0, nullptr},
      // At most 8192 on a side and 2^25 pixels: a blade picture never needs more, and a preset
      // must not make every render pass take gigabytes.
      {"<00FF00#20000#20000#5#2#0#0", "Out of memory", 0, 0, nullptr},
      {"<00FF00#8193#1#5#2#0#0", "Out of memory", 0, 0, nullptr},
      {"<00FF00#1#8193#5#2#0#0", "Out of memory", 0, 0, nullptr},
      {"<00FF00#8192#4097#1000000#2#0#0", "Out of memory", 0, 0, nullptr},
      {"<00FF00#4097#8192#1000000#2#0#0", "Out of memory", 0, 0, nullptr},
      {"<00FF00#8192#1#5#2#0#0", "", 8192, 1, nullptr},
      {"<00FF00#8192#4096#1000000#2#0#0", "", 8192, 4096, pixelIs(4096, 4095, kGreen)},
      {"<00FF00#300#400#5#2#0#0#2000000000,10,20,30,40,", "'' is not a valid integer value", 0, 0, nullptr},
      {"<00FF00#300#400#5#2#0#0#-1,", "", 300, 400, pixelIs(150, 200, kGreen)},
      {"<", "", 4, 4, allBlack},
      {"", "", 0, 0, nullptr},
      {"00FF00#300#400#5#2#0#0", "", 0, 0, nullptr},
      {"<0F", "'' is not a valid integer value", 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    GeneratorState state;
    Bitmap24 b;
    EXPECT_EQ(ErrorOf([&] { GenerateImageFromPreset(state, b, c.preset); }), c.error);
    EXPECT_EQ(b.width(), c.w);
    EXPECT_EQ(b.height(), c.h);
    if (c.check) c.check(b);
  }
}

// The bitmap handed in is resized: a picture drawn before leaves nothing behind.
TEST_F(Generator, ReusesTheBitmap) {
  GeneratorState state;
  Bitmap24 b(500, 500);
  b.fill(MakeColor(1, 2, 3));
  GenerateBladeImage(state, b, 300, 400, kGreen, 5, 2, 0, 0);
  EXPECT_TRUE(b == Render(kDefault));
  GenerateBladeImage(state, b, 0, 400, kGreen, 5, 2, 0, 0);
  EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace qv
