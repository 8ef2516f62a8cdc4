#pragma once
// The clipboard of Edit > Copy and Paste: one whole layer record (all its fields, strings
// included), empty until the first copy. It lives as long as the program, across projects.
#include <cstdint>

#include "model/timeline.h"

namespace qv {

class RecordClipboard {
 public:
  // The record at (frame, layer) into the clipboard; nothing happens where the model has none.
  void Copy(const TimelineModel& model, int64_t frame, int64_t layer) {
    if (const tframe* r = model.Record(frame, layer)) held_ = *r;
  }
  // The clipboard over the record at (frame, layer). Returns whether a record was written (none
  // where the model has no such record).
  bool Paste(TimelineModel& model, int64_t frame, int64_t layer) const {
    tframe* r = model.Record(frame, layer);
    if (!r) return false;
    *r = held_;
    return true;
  }
  const tframe& Held() const { return held_; }

 private:
  tframe held_;
};

}  // namespace qv
