#pragma once
// The undo list: before the first store of a run of stores to one layer record, the record is
// saved; Undo puts the newest saved record back. Entry 0 is the start entry (frame 0, layer 0,
// an empty record), never restored and never removed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/timeline.h"

namespace qv {

struct tundoframe {
  int32_t FrameIndex = 0;
  int32_t LayerIndex = 0;
  tframe SavedRecord;
  bool operator==(const tundoframe&) const = default;
};

class UndoList {
 public:
  UndoList() { Reset(); }

  // Back to the start entry alone (a new or opened project: no undo writes a record of another
  // project).
  void Reset() { entries_.assign(1, tundoframe{}); }

  // The push rule, run by the store before it writes the record at (frame, layer): a copy of the
  // record is appended unless the newest entry is not the start entry and names the same frame
  // and layer (later stores to one record extend one undo step). Nothing happens where the
  // model has no such record.
  void PushBeforeStore(const TimelineModel& model, int32_t frame, int32_t layer);

  // Writes the newest entry's record back into the model and removes the entry. An entry whose
  // frame or layer no longer exists is dropped without writing. False, and nothing changes, when
  // only the start entry is left.
  bool Undo(TimelineModel& model);

  const std::vector<tundoframe>& Entries() const { return entries_; }
  size_t Size() const { return entries_.size(); }

 private:
  std::vector<tundoframe> entries_;
};

}  // namespace qv
