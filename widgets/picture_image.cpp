#include "widgets/picture_image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/vcl.h"

namespace qv {

PictureImage::PictureImage(const Bitmap24* picture, QWidget* parent) : QWidget(parent), picture_(picture) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  PictureChanged();
}

void PictureImage::SetPicture(const Bitmap24* picture) {
  picture_ = picture;
  PictureChanged();
}

void PictureImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  PictureChanged();
}

void PictureImage::PictureChanged() {
  if (!stretch_) {
    const bool none = !picture_ || picture_->empty();
    resize(none ? 0 : picture_->width(), none ? 0 : picture_->height());
  }
  update();
}

void PictureImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!picture_ || picture_->empty()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  const QImage view(picture_->data(), picture_->width(), picture_->height(), qsizetype(picture_->stride()),
                    QImage::Format_BGR888);
  if (size() == view.size()) {
    painter.drawImage(0, 0, view);
  } else {
    painter.drawImage(rect(), view);
  }
}

void PictureImage::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) Entry([&] { OnMouseDown(event); });
}

void PictureImage::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) Entry([&] { OnMouseMove(event); });
}

void PictureImage::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) Entry([&] { OnMouseUp(event); });
}

}  // namespace qv
