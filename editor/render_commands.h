#pragma once
// Preview and Render Frame: the current frame's clean picture again, then its layers drawn over
// it by the layer drivers.
// - Preview draws the layer in the layer edit, filling empty current sources from its record
//   and taking its colours where they are not 0.
// - Render Frame draws every layer of the frame in layer order, each over the one before, with
//   the layer's own sources and colours; the current sources are given back afterwards (also
//   when a layer raises), the colours stay those of the last layer drawn.
// Values are interpolated between keyframes while keyframe editing is on, and "Render 2 points
// as 4" draws the motion quad on the frames between the first and the last.
//
// The drivers let window events run, so input can start another render in the middle of one:
// a render that starts while one runs is refused (false, nothing happens). Events can also show
// another frame meanwhile: once a frame change has run inside the render, the slider has moved
// or the layer's record is gone, nothing more is drawn, the render ends and returns false (the
// frame now shown keeps its clean picture, and the current sources the frame change set for it
// stay). True means the render ran to its end for the frame it started on.
#include "editor/render_host.h"
#include "editor/session.h"

namespace qv {

bool Preview(EditorSession& session, RenderHost& host);
bool RenderFrame(EditorSession& session, RenderHost& host);

}  // namespace qv
