/*
 * Maps keyboard input on the frame slider to commands and to the session's KeyHeld flag. The two
 * paths are separate: typed characters go through RunShortcutKey, while key codes going down and
 * up set and clear the flag, so "P" can both step forward and hold.
 */
#include "editor/shortcut_keys.h"

#include <QtCore/qnamespace.h>

#include "editor/session.h"

namespace qv {

bool RunShortcutKey(char32_t typed, ShortcutCommands& c) {
  // Only a to z are shifted: "j" is 9 past "a" and becomes "J", while digits and the blank pass
  // unchanged.
  const char32_t key = (typed >= U'a' && typed <= U'z') ? typed - U'a' + U'A' : typed;
  switch (key) {
    case U' ': c.ToggleAutoStep(); break;
    case U'0':
    case U'J': c.RenderFrame(); break;
    case U'1':
    case U'3':
    case U'7':
    // The cast loses nothing, as just these four digits get here.
    case U'9': c.PlacePointsAtCursor(char(key)); break;
    case U'2':
    case U'A': c.PreviousLayer(); break;
    case U'4':
    case U'O': c.StepBackward(); break;
    case U'5': c.FrameChange(); break;
    case U'6':
    case U'P': c.StepForward(); break;
    case U'8':
    case U'Q': c.NextLayer(); break;
    case U'F': c.MarkIn(); break;
    case U'G': c.GotoDialog(); break;
    case U'K': c.Preview(); break;
    case U'L': c.Store(); break;
    case U'T': c.MarkOut(); break;
    case U'U': c.ToggleAutoPreview(); break;
    default: return false;
  }
  return true;
}

bool IsHoldKey(int key, bool keypad) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_A:
    case Qt::Key_I:
    case Qt::Key_O:
    case Qt::Key_P:
    case Qt::Key_Q:
      return true;
    case Qt::Key_2:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_8:
      // "8" on the top row gives false here, though its character still runs NextLayer above.
      return keypad;
    default:
      return false;
  }
}

void SetKeyHeld(EditorSession& s) { s.KeyHeld = true; }

void FrameSliderKeyDown(EditorSession& s, int key, bool keypad) {
  if (IsHoldKey(key, keypad)) SetKeyHeld(s);
}

void FrameSliderKeyUp(EditorSession& s) { s.KeyHeld = false; }

}  // namespace qv
