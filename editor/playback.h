#pragma once
// Playback: the frames shown one after another from the current one, in steps of PlayStep,
// inside the handler of the button that started it. After every step pending window events run,
// so the stop button, keys, menus and timers work meanwhile; clearing Playing ends the loop
// after the step in progress.
//
// Unless "Show 2 points only" is ticked, the double-buffer image stands in the picture's place
// and shows a copy of the previous picture while the next frame loads and renders. The session
// remembers whether this playback swapped the two, so that stopping undoes exactly that.
#include <cstdint>
#include <string_view>

namespace qv {

class EditorSession;

// What playback reads and drives in the main window. The window implements it; tests fake it.
class PlaybackHost {
 public:
  virtual ~PlaybackHost() = default;
  // The frame slider; setting its position keeps it in the range and runs nothing.
  virtual int32_t FramePosition() const = 0;
  virtual void SetFramePosition(int32_t position) = 0;
  // "Show 2 points only": play without the double-buffer image. Read at every step.
  virtual bool TwoPointsOnly() const = 0;
  // The double-buffer image takes the picture's size and place and a copy of what it shows.
  virtual void CopyPictureToDoubleBuffer() = 0;
  // true: the double-buffer image is shown and the picture hidden; false: the double-buffer
  // image is hidden, its copy released, and the picture shown.
  virtual void ShowDoubleBuffer(bool shown) = 0;
  // Lets pending window events run.
  virtual void ProcessMessages() = 0;
  // The frame change.
  virtual void FrameChange() = 0;
};

// Whether a playback runs (also in its last step).
bool PlaybackRunning(const EditorSession& session);

// The play buttons. While an export runs they do nothing (a playback would move the frames the
// export writes). While a playback runs each of them stops it; otherwise:
// - ">" plays forward one frame a step, "<" backward;
// - the second ">" plays in steps of the whole number typed beside it: the text is converted
//   first (a bad number raises "'%s' is not a valid integer value" and nothing starts) and a
//   step of 0 starts nothing.
void PlayForward(EditorSession& session, PlaybackHost& host);
void PlayBackward(EditorSession& session, PlaybackHost& host);
void PlayEvery(EditorSession& session, PlaybackHost& host, std::string_view stepText);

// One playback from the current frame in steps of `step`. Each step: Playing := whether the next
// position lies in the clip; the double-buffer image follows "Show 2 points only" (shown with a
// copy of the picture unless it is ticked); the slider moves on (held at the clip's end, so the
// last step shows the last frame once more); pending events run; the frame change. The loop ends
// through StopPlayback, also when a step raises (the error is passed on).
void Play(EditorSession& session, PlaybackHost& host, int32_t step);

// "| |": Playing := false; the picture is shown again in place of the double-buffer image when
// this playback had swapped them.
void StopPlayback(EditorSession& session, PlaybackHost& host);

}  // namespace qv
