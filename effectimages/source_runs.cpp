/*
 * Counts the consecutive frames just before the current one that name the same source in one layer
 * and field. Without a memo the whole run is walked; with one, a remembered run is extended. An
 * entry is reused only for the same timeline object, the same name and a frame not before the
 * remembered one; otherwise the run is counted afresh and the entry overwritten.
 */
#include "effectimages/source_runs.h"

namespace qv {
namespace {

bool Names(const TimelineModel& timeline, int64_t frame, int32_t layer, SourceField field, std::string_view name) {
  const tframe* r = timeline.Record(frame, layer);
  if (!r) return false;
  return (field == SourceField::Color ? r->ColorSource : r->BladeSource) == name;
}

int32_t WalkBack(const TimelineModel& timeline, int32_t currentFrame, int32_t layer, SourceField field,
                 std::string_view name) {
  int32_t k = currentFrame;
  while (k > 0 && Names(timeline, k - 1, layer, field, name)) --k;
  return currentFrame - k;
}

int64_t EntryKey(int32_t layer, SourceField field) {
  // Layer 3 gives 6 for Color and 7 for Blade, so the two fields never share an entry.
  return int64_t(layer) * 2 + (field == SourceField::Blade ? 1 : 0);
}

}  // namespace

void SourceRunMemo::RecordChanged(int64_t frame, int32_t layer) {
  for (SourceField field : {SourceField::Color, SourceField::Blade})
    if (const auto it = entries_.find(EntryKey(layer, field)); it != entries_.end() && it->second.frame > frame)
      entries_.erase(it);
}

int32_t SourceRunOffset(const TimelineModel& timeline, int32_t currentFrame, int32_t layer, SourceField field,
                        std::string_view name, SourceRunMemo* memo) {
  if (!memo) return WalkBack(timeline, currentFrame, layer, field, name);
  SourceRunMemo::Entry& e = memo->entries_[EntryKey(layer, field)];
  if (e.timeline == &timeline && e.name == name && e.frame <= currentFrame) {
    // The run before the remembered frame is known: only the frames from there on are new.
    int32_t k = currentFrame;
    while (k > e.frame && Names(timeline, k - 1, layer, field, name)) --k;
    // With offset 4 remembered at frame 10, asking at 13 gives 4 + 3 = 7 if frames 10 to 12 match;
    // if 11 differs, only 12 counts and the offset is 1.
    e.offset = k == e.frame ? e.offset + (currentFrame - e.frame) : currentFrame - k;
    e.frame = currentFrame;
    return e.offset;
  }
  e.timeline = &timeline;
  e.frame = currentFrame;
  e.name.assign(name);
  e.offset = WalkBack(timeline, currentFrame, layer, field, name);
  return e.offset;
}

}  // namespace qv
