#include "editor/ui/picture_area.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "editor/markers.h"

namespace qv {

PointMarker::PointMarker(Shape shape, QColor fill, QColor outline, QWidget* parent)
    : QWidget(parent), shape_(shape), fill_(fill), outline_(outline) {
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(MarkerSize, MarkerSize);
}

void PointMarker::SetContentPosition(int64_t x, int64_t y) {
  x_ = x;
  y_ = y;
  // Far enough out to be off any picture, near enough that Qt's int geometry cannot overflow.
  constexpr int64_t kFar = int64_t(1) << 24;
  move(int(std::clamp(x, -kFar, kFar)), int(std::clamp(y, -kFar, kFar)));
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

PictureArea::PictureArea(Form&, const Bitmap24& shownPicture, QWidget* parent) {
  ScrollBox1 = new QScrollArea(parent);
  ScrollBox1->setObjectName("ScrollBox1");
  Content = new QWidget;
  Content->setObjectName("ScrollBox1Content");
  Image1 = new PictureImage(&shownPicture, Content);
  Image1->setObjectName("Image1");
  Image2 = new PictureImage(nullptr, Content);
  Image2->setObjectName("Image2");
  Image2->SetStretch(true);
  Image2->hide();
  using S = PointMarker::Shape;
  Shape1 = new PointMarker(S::Square, Qt::white, Qt::black, Content);
  Shape2 = new PointMarker(S::Square, Qt::black, Qt::white, Content);
  Shape3 = new PointMarker(S::Circle, Qt::white, Qt::black, Content);
  Shape4 = new PointMarker(S::Circle, Qt::black, Qt::white, Content);
  const char* names[] = {"Shape1", "Shape2", "Shape3", "Shape4"};
  for (int i = 0; i < kMarkerCount; ++i) {
    Marker(i)->setObjectName(names[i]);
    Marker(i)->raise();
  }
  ScrollBox1->setWidget(Content);
  FitContent();
}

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

TPoint PictureArea::ScrollPosition() const {
  return {ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value()};
}

PointMarker* PictureArea::Marker(int index) const {
  switch (index) {
    case 0: return Shape1;
    case 1: return Shape2;
    case 2: return Shape3;
    default: return Shape4;
  }
}

TPoint PictureArea::MarkerLeftTop(int index) const {
  const TPoint scroll = ScrollPosition();
  const PointMarker* m = Marker(index);
  auto view = [](int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  };
  return {view(m->ContentX() - scroll.x), view(m->ContentY() - scroll.y)};
}

void PictureArea::SetMarkerLeftTop(int index, TPoint leftTop) {
  const TPoint scroll = ScrollPosition();
  Marker(index)->SetContentPosition(int64_t(leftTop.x) + scroll.x, int64_t(leftTop.y) + scroll.y);
}

}  // namespace qv
