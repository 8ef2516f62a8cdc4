/*
 * Saves records about to be overwritten and puts them back newest first.
 */
#include "model/undo.h"

namespace qv {

void UndoList::PushBeforeStore(const TimelineModel& model, int32_t frame, int32_t layer) {
  const tframe* record = model.Record(frame, layer);
  if (!record) return;
  // Reset leaves one entry and Undo never removes the last, so back() has an entry to return.
  const tundoframe& newest = entries_.back();
  if (entries_.size() > 1 && newest.FrameIndex == frame && newest.LayerIndex == layer) return;
  entries_.push_back(tundoframe{frame, layer, *record});
}

bool UndoList::Undo(TimelineModel& model) {
  if (entries_.size() <= 1) return false;
  tundoframe entry = std::move(entries_.back());
  entries_.pop_back();
  if (tframe* record = model.Record(entry.FrameIndex, entry.LayerIndex)) *record = std::move(entry.SavedRecord);
  return true;
}

}  // namespace qv
