#pragma once
// The record being edited: the frame at the frame slider's position and the layer whose number
// the layer edit holds, converted again at every use.
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/timeline.h"

namespace qv {

struct RecordIndex {
  int32_t Frame = 0;
  int32_t Layer = 0;
  bool operator==(const RecordIndex&) const = default;
};

// The record at (framePosition, layer edit's number), or none when there are no frames, the
// frame lies outside the timeline, or the layer outside 0..LayerCount-1 (free text, a count
// lowered while the edit shows a higher number, negative numbers). Without frames the layer text
// is not looked at; otherwise text that is no whole number raises
// "'%s' is not a valid integer value". Callers keep the index, never a reference: whatever lets
// messages run may resize the timeline, so the record is fetched again by index after it.
std::optional<RecordIndex> CurrentRecord(const TimelineModel& model, int32_t framePosition,
                                         std::string_view layerText);

}  // namespace qv
