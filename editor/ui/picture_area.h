#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include <QScrollArea>
#include "base/bitmap24.h"
#include "widgets/picture_image.h"
#include "widgets/vcl.h"

namespace qv {

// The picture area: the scroll box with the frame picture.
class PictureArea {
 public:
  PictureArea(Form& form, const Bitmap24& shownPicture, QWidget* parent);
  QScrollArea* ScrollBox1;
  QWidget* Content;       // the scroll box's content: every picture widget is its child
  PictureImage* Image1;   // shows the session's ShownPicture
  // The content grows to hold the pictures at their offsets.
  void FitContent();
};

}  // namespace qv
