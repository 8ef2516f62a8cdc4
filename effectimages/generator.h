#pragma once
// Generator presets: a short text such as "<00FF00#300#400#5#2#0#0" that stands for a generated
// blade-shaped glow of one colour (or a colour-stop gradient) on black with rounded ends.
//
// Preset text: "<" + six colour digits (the 0x00BBGGRR value in upper-case hexadecimal) +
// "#W#H#Pieces#Flatness#PartInColor#PartInBlack", optionally followed by
// "#N," and N stops "Percent,R,G,B," (decimal). Decimal numbers take "." or "," as the
// separator (and the regional one), so presets read wherever they were written.
//
// The gradient state is shared between the colour generator window and every render of a preset
// source: both parse presets into the same GeneratorState, and the window is told about the
// changes through GeneratorWindowHook.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap24.h"
#include "model/timeline.h"

namespace qv {

// The digits of the preset's colour part.
inline constexpr std::string_view HexDigits = "0123456789ABCDEF";

struct TColorStop {
  uint8_t Percent = 0;  // position on the shade scale in percent (position = Percent / 100.0)
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  bool operator==(const TColorStop&) const = default;
};

// Three bytes in the order of a 24-bit row: blue, green, red.
struct PixelTriple {
  uint8_t B = 0;
  uint8_t G = 0;
  uint8_t R = 0;
  bool operator==(const PixelTriple&) const = default;
};

// Who reads a preset: the colour generator window itself, or a render of a preset source. A
// render updates the hidden window but must never make it render or let it raise into the render.
enum class PresetReader { Window, Render };

// How the colour generator window is told what ParsePreset and SortColorStops changed. Either
// member may be left empty (no window).
struct GeneratorWindowHook {
  // Tick (true) or untick (false) the "Advanced" box. The window runs its click handler when the
  // state changes; when the reader is a render, that handler must not render.
  std::function<void(bool ticked, PresetReader reader)> SetAdvanced;
  // The window's rebuild of its preset text and stop list; render = whether it may render.
  std::function<void(bool render)> BuildPresetString;
};

// The colour generator unit's gradient state; lives for the whole run.
struct GeneratorState {
  Color GeneratorColor = 0;  // base colour of the window (0x00BBGGRR)
  int32_t UseColorStops = 0;  // 1 = the stop gradient is used ("Advanced")
  std::vector<TColorStop> ColorStops;
  bool ApplyingPreset = false;  // set while the window copies a preset into its controls
  GeneratorWindowHook Window;
};

// The values a preset stands for.
struct PresetValues {
  qv::Color Color = 0;  // always within 24 bits
  int32_t W = 0;
  int32_t H = 0;
  double Pieces = 0;       // H divided by the height of one rounded end
  double Flatness = 0;     // vertical stretch of the rounded ends
  double PartInColor = 0;  // inner fraction of the half width drawn at full colour
  double PartInBlack = 0;  // outer fraction of the half width left black
};

// How far ParsePreset got.
enum class PresetParse {
  Complete,  // every value read
  TooShort,  // fewer than two characters: Color 0, W 4, H 4, the rest 0
  NoMarker,  // does not start with "<": everything 0
};

// Reads a preset into `out` and the gradient state. Every output is set to 0 first; then values
// are written as soon as they are read, so when a conversion raises ("'%s' is not a valid integer
// value", "'%s' is not a valid floating point value") the values before it stay set. A preset
// without stops sets UseColorStops 0 and unticks "Advanced"; one with stops sets ColorStops and
// UseColorStops 1, ticks "Advanced" and has the window rebuild without rendering.
PresetParse ParsePreset(GeneratorState& state, std::string_view S, PresetValues& out,
                        PresetReader reader = PresetReader::Window);

// The largest picture a preset makes: far beyond any blade picture, and small enough that a
// preset cannot make every render pass take gigabytes.
inline constexpr int32_t kMaxGeneratedSide = 8192;
inline constexpr int64_t kMaxGeneratedPixels = int64_t(1) << 25;

// Draws the picture into `bitmap` (resized to W x H and filled black first; an empty picture when
// W or H is 0 or less). Uses the stop gradient when state.UseColorStops is 1 and there is at
// least one stop. Raises "Floating point division by zero" for a Pieces or Flatness of 0,
// "Invalid floating point operation" when a value cannot become an integer and "Out of memory"
// for a side above kMaxGeneratedSide or more than kMaxGeneratedPixels pixels.
void GenerateBladeImage(const GeneratorState& state, Bitmap24& bitmap, int32_t W, int32_t H, Color color,
                        double Pieces, double Flatness, double PartInColor, double PartInBlack);

// ParsePreset (as a render) then GenerateBladeImage with the values read. The picture depends on
// the preset alone: the window's reaction to the parse can neither change it nor raise into it.
// A text that does not start with "<" gives an empty picture; "<" alone a black 4 x 4 one.
void GenerateImageFromPreset(GeneratorState& state, Bitmap24& bitmap, std::string_view preset);

// The stop gradient at t; `base` is the colour reached at 1.0 after the last stop. Needs at
// least one stop (black otherwise).
PixelTriple GradientColorAt(const GeneratorState& state, PixelTriple base, double t);

// GradientColorAt for one picture, with the stops that serve each shade worked out once: a
// shade then costs the same for any number of stops. Gives GradientColorAt's colours exactly,
// also for stops in any order. Stop positions are Percent / 100.0 with Percent 0..255, so t
// stands in one of 513 classes (below, on or between those 256 positions), and every
// comparison GradientColorAt makes has the same outcome throughout a class.
class GradientLookup {
 public:
  GradientLookup(const std::vector<TColorStop>& stops, PixelTriple base);
  PixelTriple At(double t) const;

  static constexpr int kClasses = 2 * 256 + 1;

 private:
  // InterpolateColor(c1, c0, p1, p0, t), or c1 itself when `flat`.
  struct Segment {
    PixelTriple c1, c0;
    double p1 = 0, p0 = 0;
    bool flat = true;
  };
  Segment segments_[kClasses];
  Segment unordered_;  // for a t that compares with nothing (NaN)
};
// Per byte: Round(((C1 - C0) / (P1 - P0)) * (t - P0) + C0).
PixelTriple InterpolateColor(PixelTriple C1, PixelTriple C0, double P1, double P0, double t);
// Position = Percent / 100.0 and the stop's colour; sets nothing and returns false when there is
// no stop at Index.
bool GetColorStop(const GeneratorState& state, int32_t Index, double& Position, PixelTriple& C);
// Each byte := Round(byte * F).
PixelTriple ScaleColor(double F, PixelTriple C);
PixelTriple ColorToTriple(Color color);
// Square root of (A.x - B.x)^2 + (A.y - B.y)^2, the squares formed without overflow.
double PixelDistance(TPoint A, TPoint B);

// Exchanges two stops; raises "Range check error" for an index outside the list.
void SwapColorStops(GeneratorState& state, int32_t I, int32_t J);
// Sorts the stops by ascending Percent, exchanging entry i with each later entry j of a smaller
// Percent in turn, then has the window rebuild with rendering on.
void SortColorStops(GeneratorState& state);

}  // namespace qv
