#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include <QColor>
#include <QScrollArea>
#include <QWidget>
#include <cstdint>

#include "base/bitmap24.h"
#include "model/timeline.h"
#include "widgets/picture_image.h"
#include "widgets/vcl.h"

namespace qv {

// A point marker: 6 x 6 pixels over the picture, a square or a circle with its fill and outline.
// It never takes the keyboard focus. It keeps its exact content position, which a point far
// outside the picture can put beyond what a widget position holds; the widget itself is placed
// there as far as it can be. Move it only through SetContentPosition.
class PointMarker : public QWidget {
  Q_OBJECT
 public:
  enum class Shape { Square, Circle };
  PointMarker(Shape shape, QColor fill, QColor outline, QWidget* parent);
  Shape MarkerShape() const { return shape_; }
  QColor Fill() const { return fill_; }
  QColor Outline() const { return outline_; }
  int64_t ContentX() const { return x_; }
  int64_t ContentY() const { return y_; }
  void SetContentPosition(int64_t x, int64_t y);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Shape shape_;
  QColor fill_, outline_;
  int64_t x_ = 0, y_ = 0;
};

// The picture area: the scroll box with the frame picture and the four point markers.
class PictureArea {
 public:
  PictureArea(Form& form, const Bitmap24& shownPicture, QWidget* parent);
  QScrollArea* ScrollBox1;
  QWidget* Content;       // the scroll box's content: every picture widget is its child
  PictureImage* Image1;   // shows the session's ShownPicture
  PictureImage* Image2;   // the double-buffer image: stretched, hidden unless shown in Image1's place
  PointMarker* Shape1;    // Point1: white square, black outline
  PointMarker* Shape2;    // Point2: black square, white outline
  PointMarker* Shape3;    // Point3: white circle, black outline
  PointMarker* Shape4;    // Point4: black circle, white outline
  // The content grows to hold the pictures at their offsets (the markers do not count).
  void FitContent();

  // The horizontal and vertical scroll positions.
  TPoint ScrollPosition() const;
  // Marker 0..3 (Shape1 to Shape4) by its Left and Top in view coordinates: relative to the
  // visible top-left corner, so content position = view position + scroll position.
  PointMarker* Marker(int index) const;
  TPoint MarkerLeftTop(int index) const;
  void SetMarkerLeftTop(int index, TPoint leftTop);
};

}  // namespace qv
