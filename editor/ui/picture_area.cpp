/*
 * Builds the scrollable picture view with its zoom column, and turns mouse input over it into
 * calls of the On... handlers. Three picture layers and four point markers share one Content
 * widget, whose size decides how far the view scrolls. Markers keep their place in content
 * coordinates, while callers read and set them relative to the visible view, so the scroll
 * position is added or taken off in between. One event filter serves all the watched widgets and
 * picks the handler by widget, press or move, and mask mode.
 */
#include "editor/ui/picture_area.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/rounding.h"
#include "editor/markers.h"
#include "editor/picture_view.h"

namespace qv {

namespace {

// Far enough out to be off any picture, near enough that Qt's int geometry cannot overflow.
constexpr int64_t kFar = int64_t(1) << 24;
// Limits a coordinate to 16777216 either way, so 20000000 becomes 16777216.
int WidgetCoordinate(int64_t v) { return int(std::clamp(v, -kFar, kFar)); }

}  // namespace

PointMarker::PointMarker(Shape shape, QColor fill, QColor outline, QWidget* parent)
    : QWidget(parent), shape_(shape), fill_(fill), outline_(outline) {
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(MarkerSize, MarkerSize);
}

// The exact position is kept apart from the widget's limited one. A marker at x = 10 shifted by
// 20000000 stands at 16777216 on screen, yet shifting it back by the same amount returns it to 10.
// Read positions through ContentX and ContentY, never from the widget.
void PointMarker::SetContentPosition(int64_t x, int64_t y) {
  x_ = x;
  y_ = y;
  move(WidgetCoordinate(x), WidgetCoordinate(y));
}

void PointMarker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(outline_);
  painter.setBrush(fill_);
  // The pen's outline lies on the last row and column, inside the 6 x 6 pixels.
  const QRect r(0, 0, width() - 1, height() - 1);
  if (shape_ == Shape::Square) painter.drawRect(r);
  else painter.drawEllipse(r);
}

// Image1 is given the address of shownPicture, so the caller must keep that bitmap alive as long
// as the area uses it.
PictureArea::PictureArea(Form& form, const Bitmap24& shownPicture, QWidget* parent) {
  Widget = new QWidget(parent);
  Widget->setObjectName("PictureArea");
  auto* columns = new QHBoxLayout(Widget);
  columns->setContentsMargins(0, 0, 0, 0);

  Panel2 = new QFrame(Widget);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameShape(QFrame::StyledPanel);
  auto* frame = new QVBoxLayout(Panel2);
  frame->setContentsMargins(3, 3, 3, 3);
  ScrollBox1 = new QScrollArea(Panel2);
  ScrollBox1->setObjectName("ScrollBox1");
  // The picture area never takes the keyboard focus: a click on the picture leaves it on the
  // frame slider, whose keys place points and step frames.
  ScrollBox1->setFocusPolicy(Qt::NoFocus);
  frame->addWidget(ScrollBox1);
  columns->addWidget(Panel2, 1);
  // Created without a parent; setWidget below hands it to the scroll area, which then owns it and
  // everything in it.
  Content = new QWidget;
  Content->setObjectName("ScrollBox1Content");
  Image1 = new PictureImage(&shownPicture, Content);
  Image1->setObjectName("Image1");
  Image2 = new PictureImage(nullptr, Content);
  Image2->setObjectName("Image2");
  Image3 = new PictureImage(nullptr, Content);
  Image3->setObjectName("Image3");
  for (PictureImage* hidden : {Image2, Image3}) {
    hidden->SetStretch(true);
    hidden->hide();
  }
  using S = PointMarker::Shape;
  Shape1 = new PointMarker(S::Square, Qt::white, Qt::black, Content);
  Shape2 = new PointMarker(S::Square, Qt::black, Qt::white, Content);
  Shape3 = new PointMarker(S::Circle, Qt::white, Qt::black, Content);
  Shape4 = new PointMarker(S::Circle, Qt::black, Qt::white, Content);
  const char* names[] = {"Shape1", "Shape2", "Shape3", "Shape4"};
  for (int i = 0; i < kMarkerCount; ++i) {
    Marker(i)->setObjectName(names[i]);
    // Raising them in turn puts every marker above the pictures, with Shape4 on top where markers
    // overlap.
    Marker(i)->raise();
  }
  ScrollBox1->setWidget(Content);
  ScrollBox1->viewport()->setBackgroundRole(QPalette::Window);
  ScrollBox1->viewport()->setAutoFillBackground(true);
  // These calls work on Content, the viewport and the scroll bars, so they must come after
  // setWidget.
  SetRedBackground(false);
  SetScrollTracking(true);
  FitContent();

  auto* zoom = new QWidget(Widget);
  zoom->setObjectName("ZoomColumn");
  auto* rows = new QVBoxLayout(zoom);
  rows->setContentsMargins(0, 0, 0, 0);
  TrackBar3 = new TrackBar(Qt::Vertical, zoom);
  TrackBar3->setObjectName("TrackBar3");
  TrackBar3->SetRange(kZoomMin, kZoomMax);
  TrackBar3->SetPosition(100);
  TrackBar3->setPageStep(50);
  TrackBar3->setTickInterval(10);
  TrackBar3->setTickPosition(QSlider::TicksBothSides);
  // The smallest zoom at the top; Down and Page Down zoom in.
  TrackBar3->setInvertedAppearance(true);
  TrackBar3->setInvertedControls(true);
  CheckBox6 = form.Add("CheckBox6", ComponentKind::CheckBox, new CheckBox("Zoom", false, zoom));
  SpeedButton11 = form.Add("SpeedButton11", ComponentKind::SpeedButton, new SpeedButton("100", zoom));
  SpeedButton12 = form.Add("SpeedButton12", ComponentKind::SpeedButton, new SpeedButton("OK", zoom));
  Label13 = form.Add("Label13", ComponentKind::Label, NewLabel("100%", zoom));
  rows->addWidget(TrackBar3, 1, Qt::AlignHCenter);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox6, SpeedButton11, SpeedButton12, Label13})
    rows->addWidget(w, 0, Qt::AlignHCenter);
  columns->addWidget(zoom);

  // The pictures and markers are watched as well as the surfaces behind them, so a press is caught
  // on whichever widget it lands. The zoom column is left out and handles its own mouse input.
  for (QObject* reporter : std::initializer_list<QObject*>{Image1, Image2, Image3, Shape1, Shape2, Shape3, Shape4,
                                                           Content, ScrollBox1->viewport(), ScrollBox1, Panel2})
    reporter->installEventFilter(this);
}

// Sizes Content to the right and bottom edges of the pictures that are not hidden: one at (10, 5)
// measuring 300 x 200 gives 310 x 205. Markers are skipped so that one lying far outside does not
// stretch the scroll range. isHidden() looks at the picture's own state, so pictures still count
// while the window is hidden. With no picture the size is 1 x 1.
void PictureArea::FitContent() {
  int w = 0, h = 0;
  for (QObject* child : Content->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isHidden() || qobject_cast<PointMarker*>(widget)) continue;
    w = std::max(w, widget->x() + widget->width());
    h = std::max(h, widget->y() + widget->height());
  }
  Content->resize(std::max(w, 1), std::max(h, 1));
}

// A missing or empty bitmap gives the image no size at all. The scroll range depends on the new
// size, hence the FitContent at the end.
void PictureArea::SizeToZoom(PictureImage* image, int32_t zoomPercent) {
  const Bitmap24* picture = image->Picture();
  if (!picture || picture->empty()) image->resize(0, 0);
  else image->resize(ShownSide(picture->width(), zoomPercent), ShownSide(picture->height(), zoomPercent));
  FitContent();
}

// The three pictures move together so that they stay on top of one another; the markers are not
// moved, which is what ShiftMarkers is for.
void PictureArea::MovePictures(int32_t left, int32_t top) {
  for (PictureImage* image : {Image1, Image2, Image3}) image->move(WidgetCoordinate(left), WidgetCoordinate(top));
  FitContent();
}

TPoint PictureArea::ScrollPosition() const {
  return {ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value()};
}

// Markers count from 0; every index other than 0, 1 and 2 yields Shape4.
PointMarker* PictureArea::Marker(int index) const {
  switch (index) {
    case 0: return Shape1;
    case 1: return Shape2;
    case 2: return Shape3;
    default: return Shape4;
  }
}

// A marker at content x = 150 with the view scrolled by 100 reads as 50. The difference is taken
// in 64 bits and then limited, because stored positions may lie outside the 32-bit range.
TPoint PictureArea::MarkerLeftTop(int index) const {
  const TPoint scroll = ScrollPosition();
  const PointMarker* m = Marker(index);
  return {ClampToInt32(m->ContentX() - scroll.x), ClampToInt32(m->ContentY() - scroll.y)};
}

// The reverse of MarkerLeftTop: 50 with a scroll of 100 is stored as 150. Widening before the
// addition keeps large values from overflowing.
void PictureArea::SetMarkerLeftTop(int index, TPoint leftTop) {
  const TPoint scroll = ScrollPosition();
  Marker(index)->SetContentPosition(int64_t(leftTop.x) + scroll.x, int64_t(leftTop.y) + scroll.y);
}

// Works on the stored content positions, so neither the scroll position nor the limit on widget
// coordinates affects the result.
void PictureArea::ShiftMarkers(int64_t dx, int64_t dy) {
  for (int i = 0; i < kMarkerCount; ++i) {
    PointMarker* m = Marker(i);
    m->SetContentPosition(m->ContentX() + dx, m->ContentY() + dy);
  }
}

void PictureArea::SetMarkersVisible(bool visible) {
  for (int i = 0; i < kMarkerCount; ++i) Marker(i)->setVisible(visible);
}

TPoint PictureArea::ViewPositionOf(QPoint global) const {
  const QPoint view = ScrollBox1->viewport()->mapFromGlobal(global);
  return {view.x(), view.y()};
}

// Content lies over the viewport, so both need the colour; otherwise the area beside the pictures
// would show two. Background() reads the viewport's copy.
void PictureArea::SetRedBackground(bool red) {
  QWidget* viewport = ScrollBox1->viewport();
  QPalette p = viewport->palette();
  p.setColor(QPalette::Window, red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Button));
  viewport->setPalette(p);
  Content->setPalette(p);
}

QColor PictureArea::Background() const { return ScrollBox1->viewport()->palette().color(QPalette::Window); }

// With tracking off, Qt reports a dragged scroll bar's value only once it is released.
void PictureArea::SetScrollTracking(bool tracking) {
  ScrollBox1->horizontalScrollBar()->setTracking(tracking);
  ScrollBox1->verticalScrollBar()->setTracking(tracking);
}

bool PictureArea::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The second press of a double click is a press like the first.
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  // Releases, wheel turns and all other events go on to the widget untouched.
  if (!press && type != QEvent::MouseMove) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  AreaMouse m;
  m.Button = press ? mouse->button() : Qt::NoButton;
  m.Buttons = mouse->buttons();
  m.Modifiers = mouse->modifiers();
  // Worked out from the global position, so it means the same whichever watched widget reported
  // the event.
  m.View = ViewPositionOf(mouse->globalPosition().toPoint());
  // Pictures and markers report in their own coordinates. For the surfaces around them Local is
  // simply the view position.
  const bool reportsLocally = qobject_cast<PictureImage*>(watched) || qobject_cast<PointMarker*>(watched);
  const QPoint local = mouse->position().toPoint();
  m.Local = reportsLocally ? TPoint{local.x(), local.y()} : m.View;

  // Points at the member to call, not at a copy of it. Null means that this widget takes no such
  // event in the current mode: a marker, for instance, ignores presses in mask mode, and Image3
  // ignores them outside it.
  const std::function<void(const AreaMouse&)>* handler = nullptr;
  if (qobject_cast<PointMarker*>(watched)) {
    handler = press ? (maskMode_ ? nullptr : &OnMarkerDown) : &OnPictureMove;
  } else if (watched == Image3) {
    handler = press ? (maskMode_ ? &OnMaskDown : nullptr) : &OnMaskMove;
  } else if (watched == Panel2) {
    // The frame panel takes presses only.
    handler = press ? (maskMode_ ? &OnMaskDown : &OnPictureDown) : nullptr;
  } else if (press) {
    // What remains is Image1, Image2, Content, the viewport and ScrollBox1, where mask mode alone
    // decides.
    handler = maskMode_ ? &OnMaskDown : &OnPictureDown;
  } else {
    handler = maskMode_ ? &OnMaskMove : &OnPictureMove;
  }
  // The second test covers a handler nobody has set, since calling an empty std::function throws.
  // The event is consumed either way, so the scroll area never acts on a press or move of its own
  // accord.
  if (handler && *handler) Entry([&] { (*handler)(m); });
  return true;
}

}  // namespace qv
