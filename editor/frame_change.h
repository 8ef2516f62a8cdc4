#pragma once
// The frame change: the redisplay of the current frame and layer that every command runs after it
// has moved the frame slider, changed the layer number or written records.
#include "editor/layer_panel_fields.h"

namespace qv {

class EditorSession;

// With frames, in this order: the Mask tab's show step when that tab is shown; the frame's
// picture; the counter "n/FrameCount" and the frame list entry; then, when there is a record at
// the slider's frame and the layer edit's number:
// - working copies of the points, widths and lightness; the record's non-zero colours become the
//   current colours and the swatches' colours;
// - with "Keyframe editing" the working copies are interpolated (which may fill the stored
//   record's empty sources);
// - a keyframe adds a blank and the keyframe mark to the file name;
// - the markers are placed from the working points (also under "Lock");
// - a non-empty record source becomes the current source, and recolours its swatch from the
//   picture first when it differs from the current one;
// - unless "Lock" is ticked: the non-zero widths, lightness (edit and slider), blurs and
//   roundnesses go into their edits, and the six modes into their menus and the "Points" group
//   (no store runs). A mode outside its menu raises "List index out of bounds (%d)" and the
//   change stops there;
// and the frame manager follows. Always: the "Empty" labels; then, unless a navigation key is
// held or an export runs (it renders itself), Preview when "Auto preview" is ticked and Render
// Frame when "Auto render" is ticked. A layer edit that is no whole number raises
// "'%s' is not a valid integer value" after the picture, the counter and the file name.
// Run while Preview or Render Frame draws (from its message pump), it marks that render
// overtaken (session.RenderOvertaken), which then draws no more.
void FrameChange(EditorSession& session, FrameChangeHost& host);

}  // namespace qv
