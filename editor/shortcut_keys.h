#pragma once
// The keyboard on the frame slider, which holds the focus after most actions: the one-key table
// of typed characters, and the keys whose going down holds back the automatic renders
// (KeyHeld), so that the user can run through frames quickly.
#include <cstdint>

namespace qv {

class EditorSession;

// What the one-key table runs. The main window implements it with its commands.
class ShortcutCommands {
 public:
  virtual ~ShortcutCommands() = default;
  virtual void ToggleAutoStep() = 0;                 // space
  virtual void RenderFrame() = 0;                    // "0", "J"
  virtual void PlacePointsAtCursor(char key) = 0;    // "1", "3", "7", "9"
  virtual void PreviousLayer() = 0;                  // "2", "A"
  virtual void StepBackward() = 0;                   // "4", "O"
  virtual void FrameChange() = 0;                    // "5"
  virtual void StepForward() = 0;                    // "6", "P"
  virtual void NextLayer() = 0;                      // "8", "Q"
  virtual void MarkIn() = 0;                         // "F"
  virtual void GotoDialog() = 0;                     // "G"
  virtual void Preview() = 0;                        // "K"
  virtual void Store() = 0;                          // "L"
  virtual void MarkOut() = 0;                        // "T"
  virtual void ToggleAutoPreview() = 0;              // "U"
};

// Runs the command of a typed character, upper-cased first so that letters work in both cases
// (keypad digits are the same characters as the top row's). Returns false, running nothing, for
// a character the table does not have.
bool RunShortcutKey(char32_t typed, ShortcutCommands& commands);

// Whether a key going down on the frame slider sets KeyHeld: Shift, the four arrow keys (also
// the keypad's with NumLock off), the letters A, I, O, P and Q, and the keypad digits 2, 4, 6
// and 8 (not the top row's). `key` is a Qt key code; `keypad` says it came from the keypad.
bool IsHoldKey(int key, bool keypad);

// KeyHeld := true.
void SetKeyHeld(EditorSession& session);
// A key went down on the frame slider (also each auto-repeat): a hold key sets KeyHeld.
void FrameSliderKeyDown(EditorSession& session, int key, bool keypad);
// A key came up on the frame slider, or the slider lost the focus (its key-up would never come):
// KeyHeld := false. Nothing is made up for the frames passed meanwhile.
void FrameSliderKeyUp(EditorSession& session);

}  // namespace qv
