#pragma once
// "Select range": the frames an export or a batch operation works on, as 1-based numbers. The
// buttons under the edits fill in the first or last frame, or the current one, from the main
// window's frame slider. The edits keep their texts from one use to the next.
#include <QLabel>
#include <cstdint>

#include "widgets/vcl.h"

namespace qv {

class TForm5 : public DialogForm {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);
  QLabel* Label1;   // "From:"
  Edit* Edit1;
  Button* Button1;  // "Start"
  Button* Button5;  // "Actual" (From)
  QLabel* Label2;   // "To:"
  Edit* Edit2;
  Button* Button2;  // "End"
  Button* Button6;  // "Actual" (To)
  Button* Button3;  // OK
  Button* Button4;  // Cancel

  // The main window's frame slider, which "Start", "End" and "Actual" read.
  TrackBar* FrameSlider = nullptr;

  // Shows the dialog modally. On OK the edits' whole numbers go to from and to (a text that is
  // not a whole number raises the conversion error) and the result is true; on Cancel from and
  // to stay as they were.
  bool AskFrameRange(int32_t& from, int32_t& to);

  void Button1Click();  // From := the first frame
  void Button2Click();  // To := the last frame
  void Button5Click();  // From := the current frame
  void Button6Click();  // To := the current frame
};

}  // namespace qv
