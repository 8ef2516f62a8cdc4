#pragma once
// The Edit menu: Undo of the last run of stores, and the layer clipboard (Copy and Paste of a
// whole layer record, all 22 fields, strings included). After Undo and Paste the caller runs the
// frame change, so the panel shows what was written and the next store does not write the old
// panel over it.
#include <cstdint>
#include <string_view>

namespace qv {

class EditorSession;

// Takes the newest undo entry: its saved record goes back to its frame and layer and the project
// is marked changed; an entry whose frame or layer no longer exists is dropped without writing.
// Returns false, and nothing changes, when only the start entry is left.
bool UndoLastStore(EditorSession& session);

// The record being edited (see CurrentRecord) into the layer clipboard. Without such a record
// nothing happens; a layer text that is no whole number raises.
void CopyLayer(EditorSession& session, int32_t framePosition, std::string_view layerText);

// The layer clipboard over the record being edited; the project is marked changed. Returns
// whether a record was written (none without frames or for a layer the frame does not have).
bool PasteLayer(EditorSession& session, int32_t framePosition, std::string_view layerText);

}  // namespace qv
