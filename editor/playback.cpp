/*
 * Runs playback as a loop inside the starting button's handler, with pending events let through at
 * each step. Two session flags steer it: Playing asks for another step, while PlaybackLoop stays
 * set until the loop has been left. A button pressed during the last step therefore stops playback
 * instead of nesting a second loop.
 */
#include "editor/playback.h"

#include "base/numbers.h"
#include "base/rounding.h"
#include "editor/session.h"

namespace qv {

namespace {

void ShowDoubleBuffer(EditorSession& s, PlaybackHost& host, bool shown) {
  // Makes repeated calls harmless, so stopping from an event and again at the loop's end swaps the
  // images back once.
  if (s.PlaybackSwapped == shown) return;
  host.ShowDoubleBuffer(shown);
  s.PlaybackSwapped = shown;
}

// The double-buffer image follows "Show 2 points only" as it reads now.
void FollowTwoPointsOnly(EditorSession& s, PlaybackHost& host) {
  if (host.TwoPointsOnly()) {
    ShowDoubleBuffer(s, host, false);
    return;
  }
  host.CopyPictureToDoubleBuffer();
  ShowDoubleBuffer(s, host, true);
}

void Steps(EditorSession& s, PlaybackHost& host) {
  while (s.Playing) {
    const int64_t next = int64_t(host.FramePosition()) + s.PlayStep;
    // Decided before events run, so a stop arriving there is not overwritten. With 10 frames and
    // step 4 from frame 3, 7 continues; 11 clears Playing, and the slider's range holds it at 9.
    s.Playing = next >= 0 && next < s.Model.FrameCount;
    FollowTwoPointsOnly(s, host);
    host.SetFramePosition(ClampToInt32(next));
    host.ProcessMessages();
    host.FrameChange();
  }
}

}  // namespace

bool PlaybackRunning(const EditorSession& s) { return s.Playing || s.PlaybackLoop; }

void Play(EditorSession& s, PlaybackHost& host, int32_t step) {
  RunningLoops::Scope running(s.Loops);
  s.Playing = true;
  s.PlayStep = step;
  s.PlaybackLoop = true;
  try {
    Steps(s, host);
  } catch (...) {
    s.PlaybackLoop = false;
    StopPlayback(s, host);
    throw;
  }
  s.PlaybackLoop = false;
  StopPlayback(s, host);
}

void StopPlayback(EditorSession& s, PlaybackHost& host) {
  s.Playing = false;
  ShowDoubleBuffer(s, host, false);
}

void PlayForward(EditorSession& s, PlaybackHost& host) {
  if (s.Exporting) return;
  if (PlaybackRunning(s)) return StopPlayback(s, host);
  Play(s, host, 1);
}

void PlayBackward(EditorSession& s, PlaybackHost& host) {
  if (s.Exporting) return;
  if (PlaybackRunning(s)) return StopPlayback(s, host);
  Play(s, host, -1);
}

void PlayEvery(EditorSession& s, PlaybackHost& host, std::string_view stepText) {
  if (s.Exporting) return;
  if (PlaybackRunning(s)) return StopPlayback(s, host);
  // Converted only after the running check, so unreadable text cannot keep the button from
  // stopping a playback.
  const int32_t step = StrToInt(stepText);
  // A step of 0 would show the same frame until stopped.
  if (step == 0) return;
  Play(s, host, step);
}

}  // namespace qv
