#pragma once
// A region of the main window. It builds its controls into the parent it is given and registers
// the translatable ones under the main window ("Form1"), so language files address them as
// "Form1"/"Label4" wherever they sit. It holds no logic: the main window's handlers read and set
// its controls.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <cstdint>
#include <functional>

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

// A mouse press or move over the picture area, as its handlers take it.
struct AreaMouse {
  Qt::MouseButton Button = Qt::NoButton;  // the button pressed (presses only)
  Qt::MouseButtons Buttons;               // the buttons held
  Qt::KeyboardModifiers Modifiers;
  TPoint View;   // the pointer in view coordinates of the picture area
  TPoint Local;  // the pointer relative to the control that reports it (an image, a marker;
                 // the picture area itself reports view coordinates)
};

// The picture area: the frame panel with the scroll box, the frame picture, the double-buffer
// image, the mask image and the four point markers, and beside it the zoom controls.
class PictureArea : public QObject {
  Q_OBJECT
 public:
  PictureArea(Form& form, const Bitmap24& shownPicture, QWidget* parent);
  QWidget* Widget;        // the whole region
  QFrame* Panel2;         // the frame panel around the scroll box
  QScrollArea* ScrollBox1;
  QWidget* Content;       // the scroll box's content: every picture widget is its child
  PictureImage* Image1;   // shows the session's ShownPicture
  PictureImage* Image2;   // the double-buffer image (stretched, hidden)
  PictureImage* Image3;   // the mask image (stretched, hidden)
  PointMarker* Shape1;    // Point1: white square, black outline
  PointMarker* Shape2;    // Point2: black square, white outline
  PointMarker* Shape3;    // Point3: white circle, black outline
  PointMarker* Shape4;    // Point4: black circle, white outline
  // The zoom.
  TrackBar* TrackBar3;         // 25..400, vertical
  CheckBox* CheckBox6;         // "Zoom"
  SpeedButton* SpeedButton11;  // "100"
  SpeedButton* SpeedButton12;  // "OK"
  QLabel* Label13;             // the zoom as "N%"

  // The content grows to hold the pictures at their offsets (the markers do not count).
  void FitContent();
  // The image takes its picture's size at `zoomPercent` (0 x 0 without a picture).
  void SizeToZoom(PictureImage* image, int32_t zoomPercent);
  // The left and top edges of the three images (held to what a widget position holds).
  void MovePictures(int32_t left, int32_t top);

  // The horizontal and vertical scroll positions.
  TPoint ScrollPosition() const;
  // Marker 0..3 (Shape1 to Shape4) by its Left and Top in view coordinates: relative to the
  // visible top-left corner, so content position = view position + scroll position.
  PointMarker* Marker(int index) const;
  TPoint MarkerLeftTop(int index) const;
  void SetMarkerLeftTop(int index, TPoint leftTop);
  // Every marker moves by (dx, dy).
  void ShiftMarkers(int64_t dx, int64_t dy);
  void SetMarkersVisible(bool visible);
  // A screen position in view coordinates.
  TPoint ViewPositionOf(QPoint global) const;
  // The background of the area: red, or the button face colour.
  void SetRedBackground(bool red);
  QColor Background() const;
  // Whether the scroll bars move the picture while their thumb is dragged.
  void SetScrollTracking(bool tracking);

  // Where the mouse goes. Presses on the frame picture, the double-buffer image, the area and
  // its frame panel go to OnPictureDown; presses on a marker to OnMarkerDown; moves over the
  // pictures, the area and the markers to OnPictureMove. A marker that was pressed keeps
  // receiving the moves until the button is released.
  std::function<void(const AreaMouse&)> OnPictureDown;
  std::function<void(const AreaMouse&)> OnMarkerDown;
  std::function<void(const AreaMouse&)> OnPictureMove;
  // Mask mode: presses place no points; presses and moves over the pictures and the area go to
  // OnMaskDown and OnMaskMove instead, moves over the markers still to OnPictureMove. The mask
  // image reports to the mask handlers in either mode.
  void SetMaskMode(bool on) { maskMode_ = on; }
  bool MaskMode() const { return maskMode_; }
  std::function<void(const AreaMouse&)> OnMaskDown;
  std::function<void(const AreaMouse&)> OnMaskMove;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool maskMode_ = false;
};

}  // namespace qv
