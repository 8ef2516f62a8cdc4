#pragma once
// The current frame's picture: the frame list entry at the frame slider's position is read again
// from its source (a BMP or JPG picture, or a frame of a video through the reader of the import
// method) into the shown picture.
#include <cstdint>
#include <string>

#include "base/bitmap24.h"

namespace qv {

class EditorSession;

// What the loading tells the window.
class CurrentFrameHost {
 public:
  virtual ~CurrentFrameHost() = default;
  // The frame rate of the video a frame was read from, as the export's frame-rate edit shows it.
  virtual void SetFrameRateText(const std::string& text) = 0;
  // The shown picture was rewritten (or may have been): repaint it.
  virtual void PictureChanged() = 0;
};

// Loads the picture of frame `position` into session.ShownPicture, through session.FrameBitmap:
// when that already holds this very frame (the same file on disk, frame and import method), the
// frame is copied from there and nothing is read. Nothing happens without frames (false). An entry the list does not have raises "List index out of bounds (%d)"; a
// picture that cannot be read raises its file error; either way the picture stays as it was.
// Returns whether the shown picture now holds the frame's picture: false when a video read
// delivered nothing (the picture then stays as it was, never a stale frame of another video) or
// when the entry is no picture kind that is read (the picture stays as it was). The result is
// also kept in session.FrameDelivered (false after an error), for the export's frame loop.
bool LoadCurrentFrameImage(EditorSession& session, int32_t position, CurrentFrameHost& host);

// Loads a picture entry into `picture`: ".JPG" and ".BMP" (any letter case) are read, any other
// extension leaves the picture as it was (false). After an error `picture` may hold part of the
// file; the current frame's loading reads into the frame bitmap, so the shown picture stays.
bool LoadFrameImage(const std::string& name, Bitmap24& picture);

}  // namespace qv
