#pragma once
// The project's editable data: one entry per frame, each with LayerCount layer records.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

inline bool IsSet(TPoint p) { return p.x != 0 || p.y != 0; }

// One blade effect of one layer on one frame. A zero number, a (0,0) point and an empty string
// mean "not given".
struct tframe {
  TPoint Point1;
  TPoint Point2;
  int32_t Width1 = 0;
  int32_t Width2 = 0;
  int32_t Lightness = 0;
  std::string ColorSource;
  std::string BladeSource;
  int32_t EffectMode = 0;       // 0 Normal, 1 Clash, 2 Image, 3 Original image
  int32_t MixModes = 0;         // low 16 bits: colour pass, high 16 bits: blade pass
  int32_t PointsMode = 0;       // 0 two points, 1 four points, 2 two points rendered as four
  TPoint Point3;
  TPoint Point4;
  std::string Mask;             // six-byte mask runs; may hold zero bytes
  int32_t InterpolateMode = 0;  // 0 Normal, 1 Shoot, 2 Don't interpolate
  int32_t Blur1 = 0;
  int32_t Roundness1 = 0;
  uint32_t Color1 = 0;          // 0x00BBGGRR
  int32_t RenderMode1 = 0;      // 0 image, 1 colour, 2 don't render
  int32_t Blur2 = 0;
  int32_t Roundness2 = 0;
  uint32_t Color2 = 0;
  int32_t RenderMode2 = 0;

  bool operator==(const tframe&) const = default;
};

inline int32_t ColorMixMode(const tframe& r) { return r.MixModes & 0xFFFF; }
inline int32_t BladeMixMode(const tframe& r) { return int32_t(uint32_t(r.MixModes) >> 16); }

struct tretegframe {
  std::vector<tframe> Layers;
  bool operator==(const tretegframe&) const = default;
};

using ttimeline = std::vector<tretegframe>;

// The largest layer count the layer up-downs can hold (signed 16 bits).
inline constexpr int32_t kMaxLayerCount = 32767;

// The most records (frames times layers) a project holds. The editor refuses to grow a project
// beyond it, and the project file reader refuses files that ask for more, so every project that
// can be made can be saved and opened again. Every record of every frame is held in memory, also
// an empty one, so this bounds what a project (or a small file that asks for many empty layers)
// can take: 2^21 records are about 400 MB, and 100,000 frames of 10 layers fit.
inline constexpr int64_t kMaxProjectRecords = int64_t(1) << 21;
static_assert(kMaxProjectRecords * int64_t(sizeof(tframe)) <= int64_t(1) << 30,
              "a project of the most records must fit in about a gigabyte");

// The model's state. Timeline.size() always equals FrameCount.
struct TimelineModel {
  ttimeline Timeline;
  int32_t FrameCount = 0;
  int32_t LayerCount = 10;

  // Resizes the timeline to the given frame count; frames that stay keep their records, new
  // frames start without layers (SetLayerCount fills them). A count whose frames times
  // LayerCount exceeds kMaxProjectRecords raises an error and changes nothing.
  void SetFrameCount(int32_t count);
  // The record at (frame, layer), or nullptr where there is none.
  tframe* Record(int64_t frame, int64_t layer);
  const tframe* Record(int64_t frame, int64_t layer) const;
};

// Sets LayerCount and gives every frame exactly Count records (records that stay are kept, new
// ones are empty). A count below 0 or above kMaxLayerCount, or one that would make the project
// hold more than kMaxProjectRecords records, raises an error and changes nothing.
void SetLayerCount(TimelineModel& model, int32_t count);

// True when the two key points are (0,0) and both widths and the lightness are 0.
bool IsEmptyLayer(const tframe& record);
// False when layerIndex is outside the array; else true when Point1 and Point2 are both (0,0).
bool HasNoKeyPoints(const std::vector<tframe>& layers, int64_t layerIndex);
// File > New, model side: no frames. The layer count and the frame list stay.
void NewProject(TimelineModel& model);

}  // namespace qv
