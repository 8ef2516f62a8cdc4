#include "effectimages/generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "base/rounding.h"

namespace qv {
namespace {

// What the window has to be told once a preset has been read in full.
enum class WindowNotice { None, Untick, TickWithStops };

// Takes the text before the next `sep` and removes it together with `sep`. Without a `sep` the
// field is empty (and its conversion fails), the text stays as it is.
std::string_view TakeField(std::string_view& s, char sep) {
  size_t p = s.find(sep);
  if (p == std::string_view::npos) return {};
  std::string_view field = s.substr(0, p);
  s.remove_prefix(p + 1);
  return field;
}

// A preset number is a 64-bit float; a text beyond its range becomes an infinity rather than
// an undefined conversion.
double ToDouble(long double v) {
  if (v > std::numeric_limits<double>::max()) return std::numeric_limits<double>::infinity();
  if (v < -std::numeric_limits<double>::max()) return -std::numeric_limits<double>::infinity();
  return static_cast<double>(v);
}

// "." and "," both serve as the separator: the program's own presets hold "0,6", and a preset
// must read under every regional setting.
double ReadFloat(std::string_view field) { return ToDouble(StrToFloatPointOrComma(field)); }

uint8_t LowByte(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF); }

PresetParse ReadPreset(GeneratorState& state, std::string_view S, PresetValues& out, WindowNotice& notice) {
  notice = WindowNotice::None;
  out = PresetValues{};
  if (S.size() < 2) {
    out.W = 4;
    out.H = 4;
    return PresetParse::TooShort;
  }
  if (S[0] != '<') return PresetParse::NoMarker;
  std::string_view s = S.substr(1);

  // Six colour digits, the last one the least significant. A character that is no upper-case
  // hexadecimal digit (or is missing) counts as -1; the sum is kept as 32-bit two's complement,
  // of which a colour keeps the low 24 bits.
  int64_t color = 0;
  int64_t weight = 1;
  for (int k = 1; k <= 6; ++k) {
    size_t index = size_t(6 - k);
    int64_t digit = -1;
    if (index < s.size()) {
      size_t p = HexDigits.find(s[index]);
      if (p != std::string_view::npos) digit = int64_t(p);
    }
    color += digit * weight;
    weight *= 16;
  }
  out.Color = static_cast<Color>(static_cast<uint64_t>(color) & 0x00FFFFFFu);
  s.remove_prefix(std::min<size_t>(7, s.size()));

  out.W = StrToInt(TakeField(s, '#'));
  out.H = StrToInt(TakeField(s, '#'));
  out.Pieces = ReadFloat(TakeField(s, '#'));
  out.Flatness = ReadFloat(TakeField(s, '#'));
  out.PartInColor = ReadFloat(TakeField(s, '#'));

  if (s.find('#') == std::string_view::npos) {
    out.PartInBlack = ReadFloat(s);
    state.UseColorStops = 0;
    notice = WindowNotice::Untick;
    return PresetParse::Complete;
  }
  out.PartInBlack = ReadFloat(TakeField(s, '#'));
  int32_t n = StrToInt(TakeField(s, ','));
  // The count is not trusted: the list grows only with stops actually read, and every stop
  // consumes text, so a huge count fails on the first missing number. A negative count means
  // no stops.
  state.ColorStops.clear();
  for (int32_t i = 0; i < n; ++i) {
    state.ColorStops.emplace_back();
    state.ColorStops.back().Percent = LowByte(StrToInt(TakeField(s, ',')));
    state.ColorStops.back().R = LowByte(StrToInt(TakeField(s, ',')));
    state.ColorStops.back().G = LowByte(StrToInt(TakeField(s, ',')));
    state.ColorStops.back().B = LowByte(StrToInt(TakeField(s, ',')));
  }
  state.UseColorStops = 1;
  notice = WindowNotice::TickWithStops;
  return PresetParse::Complete;
}

// A render only updates the hidden window: whatever the window does in reply must not stop the
// render, so its errors end here.
void CallWindow(PresetReader reader, const std::function<void()>& call) {
  if (reader == PresetReader::Window) {
    call();
    return;
  }
  try {
    call();
  } catch (...) {
  }
}

void NotifyWindow(GeneratorState& state, WindowNotice notice, PresetReader reader) {
  // Copies, so a window that replaces its hook while being told keeps the call valid.
  GeneratorWindowHook hook = state.Window;
  switch (notice) {
    case WindowNotice::None:
      break;
    case WindowNotice::Untick:
      if (hook.SetAdvanced) CallWindow(reader, [&] { hook.SetAdvanced(false, reader); });
      break;
    case WindowNotice::TickWithStops:
      if (hook.SetAdvanced) CallWindow(reader, [&] { hook.SetAdvanced(true, reader); });
      if (hook.BuildPresetString) CallWindow(reader, [&] { hook.BuildPresetString(false); });
      break;
  }
}

// Distance between two integer points whose differences are given; the squares are exact for
// any difference below 2^32 and the sum is exact below 2^64 (the long double mantissa).
double Distance(long double dx, long double dy) {
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

struct ShadeRule {
  double partInColor;
  long double blackAbove;  // 1 - PartInBlack
  long double span;        // 1 - PartInColor - PartInBlack
};

// Colours of the pixels of one picture, from the stop gradient or (without one) the base colour.
// Pixels at full shade or black (most of them) take the colour worked out once for shade 1 or
// shade 0.
class Painter {
 public:
  Painter(const GradientLookup* gradient, PixelTriple base, ShadeRule rule, double halfW)
      : gradient_(gradient), base_(base), rule_(rule), halfW_(halfW) {
    full_ = ForShade(1.0);
    black_ = ForShade(0.0);
  }

  PixelTriple ForDistance(double d) const {
    double r = static_cast<double>(d / (long double)halfW_);
    if (r <= rule_.partInColor) return full_;
    if (r > rule_.blackAbove) return black_;
    return ForShade(static_cast<double>(
        1.0L - FDivChecked<long double>(r - (long double)rule_.partInColor, rule_.span)));
  }

  // Fills one row from the colour at each horizontal distance from `centre`; both sides of the
  // centre have the same distance, so each is worked out once.
  template <typename DistanceOf>
  void Row(uint8_t* row, int W, int64_t centre, DistanceOf distanceOf) const {
    const int64_t reach = std::max<int64_t>(centre, int64_t(W) - 1 - centre);
    for (int64_t k = 0; k <= reach; ++k) {
      const int64_t right = centre + k, left = centre - k;
      const bool hasRight = right >= 0 && right < W;
      const bool hasLeft = k > 0 && left >= 0 && left < W;
      if (!hasRight && !hasLeft) continue;
      const PixelTriple c = ForDistance(distanceOf(k));
      if (hasRight) Put(row, right, c);
      if (hasLeft) Put(row, left, c);
    }
  }

 private:
  PixelTriple ForShade(double shade) const {
    return gradient_ ? gradient_->At(shade) : ScaleColor(shade, base_);
  }
  static void Put(uint8_t* row, int64_t x, PixelTriple c) {
    row[3 * x] = c.B;
    row[3 * x + 1] = c.G;
    row[3 * x + 2] = c.R;
  }

  const GradientLookup* gradient_;
  PixelTriple base_;
  ShadeRule rule_;
  double halfW_;
  PixelTriple full_, black_;
};

}  // namespace

PresetParse ParsePreset(GeneratorState& state, std::string_view S, PresetValues& out, PresetReader reader) {
  WindowNotice notice;
  PresetParse result = ReadPreset(state, S, out, notice);
  NotifyWindow(state, notice, reader);
  return result;
}

void GenerateBladeImage(const GeneratorState& state, Bitmap24& bitmap, int32_t W, int32_t H, Color color,
                        double Pieces, double Flatness, double PartInColor, double PartInBlack) {
  const PixelTriple base = ColorToTriple(color);
  if (W <= 0 || H <= 0) {
    bitmap.setSize(0, 0);
    return;
  }
  if (W > kMaxGeneratedSide || H > kMaxGeneratedSide || int64_t(W) * H > kMaxGeneratedPixels)
    Raise("Out of memory");
  bitmap.setSize(W, H);  // black

  const double ph = ToDouble(FDivChecked<long double>(H, Pieces));
  const int64_t capY = RoundTE(ph);
  const int64_t cx = RoundTE(W / 2.0L);
  const double halfW = W / 2.0;
  const int64_t bottomFrom = RoundTE((long double)H - ph);
  const int64_t straightCentre = W / 2;

  std::optional<GradientLookup> gradient;
  if (state.UseColorStops == 1 && !state.ColorStops.empty()) gradient.emplace(state.ColorStops, base);
  const Painter paint(gradient ? &*gradient : nullptr, base,
                      ShadeRule{PartInColor, 1.0L - PartInBlack, 1.0L - PartInColor - PartInBlack}, halfW);

  // Row ranges of the three parts, clipped to the picture. The straight part's first row and the
  // bottom end's first row are also the last rows of the part before and keep the later value.
  const int64_t last = H - 1;
  const int64_t topEnd = std::min(capY, last);
  const int64_t straightBegin = std::max<int64_t>(capY, 0);
  const int64_t straightEnd = std::min(bottomFrom, last);
  const int64_t bottomBegin = std::max<int64_t>(bottomFrom, 0);

  // (1 - 1/Flatness), only needed (and only able to fail) when an end is drawn.
  long double lift = 0;
  if (topEnd >= 0 || bottomBegin <= last) lift = 1.0L - FDivChecked<long double>(1.0L, Flatness);
  const long double liftRows = (long double)ph * lift;

  // A row of an end: the distance from (cx, capY) to (x, py).
  auto drawEndRow = [&](int64_t y, long double fromEdge) {
    const int64_t py = RoundTE((fromEdge - liftRows) * (long double)Flatness);
    const long double dy = (long double)py - (long double)capY;
    paint.Row(bitmap.row(int(y)), W, cx, [dy](int64_t dx) { return Distance((long double)dx, dy); });
  };

  for (int64_t y = 0; y <= topEnd; ++y) drawEndRow(y, (long double)y);

  if (straightBegin <= straightEnd) {
    // Every row of the straight part is the same: draw one, copy it.
    uint8_t* first = bitmap.row(int(straightBegin));
    paint.Row(first, W, straightCentre, [](int64_t dx) { return double(dx); });
    for (int64_t y = straightBegin + 1; y <= straightEnd; ++y)
      std::memcpy(bitmap.row(int(y)), first, size_t(W) * 3);
  }

  for (int64_t y = bottomBegin; y <= last; ++y) drawEndRow(y, (long double)H - (long double)y);
}

void GenerateImageFromPreset(GeneratorState& state, Bitmap24& bitmap, std::string_view preset) {
  PresetValues v;
  WindowNotice notice;
  PresetParse result = ReadPreset(state, preset, v, notice);
  // The picture is made from what this preset set, whatever the window does when it is told.
  GeneratorState own;
  own.UseColorStops = state.UseColorStops;
  own.ColorStops = state.ColorStops;
  NotifyWindow(state, notice, PresetReader::Render);

  if (preset.empty() || preset[0] != '<') {
    bitmap.setSize(0, 0);
    return;
  }
  if (result == PresetParse::TooShort) {
    bitmap.setSize(v.W, v.H);  // "<" alone: a black picture of the size it stands for
    return;
  }
  GenerateBladeImage(own, bitmap, v.W, v.H, v.Color, v.Pieces, v.Flatness, v.PartInColor, v.PartInBlack);
}

PixelTriple ColorToTriple(Color color) {
  return PixelTriple{uint8_t((color >> 16) & 0xFF), uint8_t((color >> 8) & 0xFF), uint8_t(color & 0xFF)};
}

PixelTriple ScaleColor(double F, PixelTriple C) {
  auto scale = [F](uint8_t b) { return LowByte(RoundTE((long double)b * F)); };
  return PixelTriple{scale(C.B), scale(C.G), scale(C.R)};
}

double PixelDistance(TPoint A, TPoint B) {
  return Distance((long double)(int64_t(A.x) - B.x), (long double)(int64_t(A.y) - B.y));
}

PixelTriple InterpolateColor(PixelTriple C1, PixelTriple C0, double P1, double P0, double t) {
  auto mix = [&](uint8_t c1, uint8_t c0) {
    long double slope = FDivChecked<long double>((long double)c1 - c0, (long double)P1 - P0);
    return LowByte(RoundTE(slope * ((long double)t - P0) + c0));
  };
  return PixelTriple{mix(C1.B, C0.B), mix(C1.G, C0.G), mix(C1.R, C0.R)};
}

bool GetColorStop(const GeneratorState& state, int32_t Index, double& Position, PixelTriple& C) {
  if (Index < 0 || size_t(Index) >= state.ColorStops.size()) return false;
  const TColorStop& s = state.ColorStops[size_t(Index)];
  Position = s.Percent / 100.0;
  C = PixelTriple{s.B, s.G, s.R};
  return true;
}

PixelTriple GradientColorAt(const GeneratorState& state, PixelTriple base, double t) {
  const int32_t n = int32_t(state.ColorStops.size());
  if (n == 0) return PixelTriple{};
  double p0, pl;
  PixelTriple c0, cl;
  GetColorStop(state, 0, p0, c0);
  GetColorStop(state, n - 1, pl, cl);
  if (t < p0) return InterpolateColor(c0, PixelTriple{}, p0, 0.0, t);
  if (t > pl) return InterpolateColor(base, cl, 1.0, pl, t);
  for (int32_t i = 0; i + 1 < n; ++i) {
    double pa, pb;
    PixelTriple ca, cb;
    GetColorStop(state, i, pa, ca);
    GetColorStop(state, i + 1, pb, cb);
    if (pa <= t && t < pb) return InterpolateColor(cb, ca, pb, pa, t);
  }
  return cl;
}

namespace {

// Stop positions as GetColorStop gives them, for every Percent a stop can hold.
const std::array<double, 256>& StopPositions() {
  static const std::array<double, 256> positions = [] {
    std::array<double, 256> p{};
    for (int v = 0; v < 256; ++v) p[size_t(v)] = v / 100.0;
    return p;
  }();
  return positions;
}

// The class of t: 2k when k positions lie below t and t is not on the next one, 2k + 1 when t
// is on position k. So t < position v exactly when the class is at most 2v, and t equals it
// exactly when the class is 2v + 1.
int ClassOf(double t) {
  const std::array<double, 256>& p = StopPositions();
  const size_t below = size_t(std::lower_bound(p.begin(), p.end(), t) - p.begin());
  return int(2 * below) + (below < p.size() && p[below] == t ? 1 : 0);
}

}  // namespace

GradientLookup::GradientLookup(const std::vector<TColorStop>& stops, PixelTriple base) {
  const size_t n = stops.size();
  if (n == 0) return;  // black everywhere, as GradientColorAt gives without stops
  auto colorOf = [&](size_t i) { return PixelTriple{stops[i].B, stops[i].G, stops[i].R}; };
  auto positionOf = [&](size_t i) { return StopPositions()[stops[i].Percent]; };
  const int first = stops.front().Percent, last = stops.back().Percent;
  const Segment lastStop{colorOf(n - 1), {}, 0, 0, true};
  unordered_ = lastStop;

  // For each class, the first pair of neighbouring stops i, i + 1 with P(i) <= t < P(i + 1),
  // that is the classes 2 Percent(i) + 1 .. 2 Percent(i + 1). Pairs are taken in list order and
  // each class keeps the first pair that covers it; `next` skips the classes already taken, so
  // the whole list is walked once.
  int pairOf[kClasses];
  std::fill(std::begin(pairOf), std::end(pairOf), -1);
  int next[kClasses + 1];
  for (int c = 0; c <= kClasses; ++c) next[c] = c;
  auto untaken = [&](int c) {
    int root = c;
    while (next[root] != root) root = next[root];
    while (next[c] != root) c = std::exchange(next[c], root);
    return root;
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    const int from = 2 * stops[i].Percent + 1, to = 2 * stops[i + 1].Percent;
    for (int c = untaken(from); c <= to; c = untaken(c + 1)) {
      pairOf[c] = int(i);
      next[c] = c + 1;
    }
  }

  for (int c = 0; c < kClasses; ++c) {
    Segment& s = segments_[c];
    if (c <= 2 * first) {  // t < P(0): from black at 0 to the first stop
      s = {colorOf(0), {}, positionOf(0), 0.0, false};
    } else if (c > 2 * last + 1) {  // t > P(n - 1): from the last stop to the base colour at 1
      s = {base, colorOf(n - 1), 1.0, positionOf(n - 1), false};
    } else if (pairOf[c] >= 0) {
      const size_t i = size_t(pairOf[c]);
      s = {colorOf(i + 1), colorOf(i), positionOf(i + 1), positionOf(i), false};
    } else {
      s = lastStop;
    }
  }
}

PixelTriple GradientLookup::At(double t) const {
  const Segment& s = std::isnan(t) ? unordered_ : segments_[ClassOf(t)];
  return s.flat ? s.c1 : InterpolateColor(s.c1, s.c0, s.p1, s.p0, t);
}

void SwapColorStops(GeneratorState& state, int32_t I, int32_t J) {
  const size_t n = state.ColorStops.size();
  if (I < 0 || J < 0 || size_t(I) >= n || size_t(J) >= n) Raise("Range check error");
  std::swap(state.ColorStops[size_t(I)], state.ColorStops[size_t(J)]);
}

void SortColorStops(GeneratorState& state) {
  const int32_t n = int32_t(state.ColorStops.size());
  for (int32_t i = 0; i + 1 < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (state.ColorStops[size_t(i)].Percent > state.ColorStops[size_t(j)].Percent) SwapColorStops(state, i, j);
  if (state.Window.BuildPresetString) {
    auto rebuild = state.Window.BuildPresetString;
    rebuild(true);
  }
}

}  // namespace qv
