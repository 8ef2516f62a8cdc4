// The view of the picture area: the picture offset ("Move image").
#include "base/numbers.h"
#include "editor/ui/main_window.h"

namespace qv {

void TForm1::Edit8Change(Edit* sender) {
  int32_t value = 0;
  if (!TryStrToInt(sender->Text(), value)) return;  // anything else is ignored silently
  PictureImage* image = Picture->Image1;
  if (sender->Tag == 1) {
    S.ImageOffsetX = value;
    image->move(value, image->y());
  } else if (sender->Tag == 2) {
    S.ImageOffsetY = value;
    image->move(image->x(), value);
  }
}

}  // namespace qv
