/*
 * Narrows slider position and layer text to an index step by step, leaving the frame's range to
 * the model's Record, which returns null outside it.
 */
#include "editor/current_record.h"

#include "base/numbers.h"

namespace qv {

std::optional<RecordIndex> CurrentRecord(const TimelineModel& model, int32_t framePosition,
                                         std::string_view layerText) {
  if (model.FrameCount <= 0) return std::nullopt;
  const int32_t layer = StrToInt(layerText);
  if (layer < 0 || layer >= model.LayerCount) return std::nullopt;
  if (!model.Record(framePosition, layer)) return std::nullopt;
  return RecordIndex{framePosition, layer};
}

}  // namespace qv
