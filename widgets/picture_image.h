#pragma once
// A picture control that shows a Bitmap24 it does not own, without copying it: each paint wraps
// the bitmap's rows in a QImage of Format_BGR888. By default it sizes itself to the picture;
// stretched, it keeps the size it is given and scales the picture into it. Whoever writes the
// bitmap calls PictureChanged (which repaints, and resizes when not stretched). It never takes
// the keyboard focus.
#include <QImage>
#include <QWidget>
#include <functional>

#include "base/bitmap24.h"

class QMouseEvent;

namespace qv {

class PictureImage : public QWidget {
  Q_OBJECT
 public:
  explicit PictureImage(const Bitmap24* picture = nullptr, QWidget* parent = nullptr);
  void SetPicture(const Bitmap24* picture);
  const Bitmap24* Picture() const { return picture_; }
  void SetStretch(bool stretch);
  bool Stretch() const { return stretch_; }
  void PictureChanged();

  // Mouse presses and moves with positions relative to the control.
  std::function<void(QMouseEvent*)> OnMouseDown;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const Bitmap24* picture_;
  bool stretch_ = false;
  QImage screen_;  // the exposed part in the screen's pixels, reused from paint to paint
};

}  // namespace qv
