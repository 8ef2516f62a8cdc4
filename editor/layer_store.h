#pragma once
// The store ("Set positions", key L, and the end of every editing action): the whole layer panel
// is written into the record being edited.
#include "editor/layer_panel_fields.h"

namespace qv {

class EditorSession;

// Without a record (no frames, a frame or layer number the timeline does not have) only the
// focus goes back to the frame slider. Otherwise, in this order: the project is marked changed;
// the undo push rule saves the record unless the newest entry already names this frame and
// layer; then the four points (from the markers), the lightness, the two widths, the sources,
// the mix modes, the points mode, the interpolate and effect modes, the colour pass (blur,
// roundness, swatch colour, render mode) and the blade pass are written, each converted when
// the store comes to it, and the focus goes back. Text that is no whole number raises
// "'%s' is not a valid integer value" there: the fields before it stay written, the undo entry
// stays pushed, the focus stays. The mask is never written; numbers are taken as typed.
void StoreLayerPanel(EditorSession& session, LayerPanelFields& panel);

}  // namespace qv
