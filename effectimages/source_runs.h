#pragma once
// Source runs: how far the current frame is into the run of consecutive earlier frames whose
// record of the same layer names the same source in the same field. Animated sources (picture
// lists, clips) show the picture of that offset, so a list advances one line a frame for as long
// as the layer keeps naming it.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/timeline.h"

namespace qv {

// The record field a run is counted in: ColorSource for the colour pass and the picture effects,
// BladeSource for the blade pass.
enum class SourceField { Color, Blade };

// Remembers, per layer and field, the run found on the last frame asked for. Asking again for
// the same name on that frame or a later one then compares only the frames since, instead of
// walking back over the whole run, so an export going forward counts each run once. The
// remembered runs describe the timeline as it was: whoever changes records while keeping a memo
// calls Reset, or RecordChanged for one record.
class SourceRunMemo {
 public:
  void Reset() { entries_.clear(); }
  // The record (frame, layer) changed: the runs of that layer remembered on a later frame may
  // cover it and are forgotten. Runs remembered on that frame or an earlier one end before it.
  void RecordChanged(int64_t frame, int32_t layer);

 private:
  friend int32_t SourceRunOffset(const TimelineModel&, int32_t, int32_t, SourceField, std::string_view,
                                 SourceRunMemo*);
  struct Entry {
    const TimelineModel* timeline = nullptr;
    int32_t frame = 0;
    int32_t offset = 0;
    std::string name;
  };
  std::unordered_map<int64_t, Entry> entries_;
};

// The number of frames k < currentFrame, walking back from currentFrame - 1, whose record of
// `layer` holds exactly `name` (byte for byte) in `field`; the walk stops at the first that does
// not, or at a frame without that layer. `memo` may be null.
int32_t SourceRunOffset(const TimelineModel& timeline, int32_t currentFrame, int32_t layer, SourceField field,
                        std::string_view name, SourceRunMemo* memo);

}  // namespace qv
