/*
 * Applies undo and layer paste to the session's model, marking the project changed only when a
 * record was really written; copying marks nothing.
 */
#include "editor/edit_commands.h"

#include "editor/current_record.h"
#include "editor/session.h"

namespace qv {

bool UndoLastStore(EditorSession& s) {
  if (s.Undo.Size() <= 1) return false;
  const tundoframe& newest = s.Undo.Entries().back();
  // Checked before the undo, which takes the entry off the list; afterwards its frame and layer
  // could no longer be looked up.
  const bool writes = s.Model.Record(newest.FrameIndex, newest.LayerIndex) != nullptr;
  s.Undo.Undo(s.Model);
  if (writes) s.MarkProjectChanged();
  return true;
}

void CopyLayer(EditorSession& s, int32_t framePosition, std::string_view layerText) {
  if (const auto at = CurrentRecord(s.Model, framePosition, layerText))
    s.LayerClipboard.Copy(s.Model, at->Frame, at->Layer);
}

bool PasteLayer(EditorSession& s, int32_t framePosition, std::string_view layerText) {
  const auto at = CurrentRecord(s.Model, framePosition, layerText);
  if (!at || !s.LayerClipboard.Paste(s.Model, at->Frame, at->Layer)) return false;
  s.MarkProjectChanged();
  return true;
}

}  // namespace qv
