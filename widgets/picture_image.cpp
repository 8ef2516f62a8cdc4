#include "widgets/picture_image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

inline uint32_t ScreenPixel(const uint8_t* bgr) {
  return 0xFF000000u | (uint32_t(bgr[2]) << 16) | (uint32_t(bgr[1]) << 8) | uint32_t(bgr[0]);
}

// `count` pixels of a row; four at a time where the processor can shuffle bytes.
#if defined(__x86_64__)
__attribute__((target("ssse3"))) void RowToScreenShuffled(const uint8_t* in, uint32_t* to, int count) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  int x = 0;
  // Each step reads 16 bytes for 12: it stops while 6 whole pixels are left.
  for (; x + 6 <= count; x += 4, in += 12) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
  }
  for (; x < count; ++x, in += 3) to[x] = ScreenPixel(in);
}
#endif

void RowToScreen(const uint8_t* in, uint32_t* to, int count) {
#if defined(__x86_64__)
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles) return RowToScreenShuffled(in, to, count);
#endif
  for (int x = 0; x < count; ++x, in += 3) to[x] = ScreenPixel(in);
}

// The part `area` of the picture in the screen's 32-bit pixels (0xFFRRGGBB), from `at` of `out`.
void ToScreenPixels(const Bitmap24& picture, const QRect& area, QImage& out, QPoint at) {
  for (int y = 0; y < area.height(); ++y)
    RowToScreen(picture.row(area.top() + y) + ptrdiff_t(area.left()) * 3,
                reinterpret_cast<uint32_t*>(out.scanLine(at.y() + y)) + at.x(), area.width());
}

// The 32-bit picture the painter draws into, when it is one the converted rows can be written to
// straight (the window's back buffer, a grab, a render into an image): an image of 0xAARRGGBB
// pixels at one device pixel a pixel, reached from the control's coordinates by a shift alone.
// Its pixels are then written where the paint is allowed (the painter's clip region, in the
// image's coordinates), sparing a copy of the whole picture each paint.
QImage* DirectTarget(QPainter& painter, QPoint& shift) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(engine->paintDevice());
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || image->devicePixelRatio() != 1.0) return nullptr;
  shift = QPoint(int(t.dx()), int(t.dy()));
  if (QPointF(shift) != QPointF(t.dx(), t.dy())) return nullptr;
  return image;
}

}  // namespace

void PictureImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!picture_ || picture_->empty()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  const QSize natural(picture_->width(), picture_->height());
  if (size() == natural) {
    // Shown 1:1: only the exposed part is converted, by a loop of our own that is faster than
    // the painter's general conversion of 24-bit pictures (which a frame-by-frame playback
    // waits for), and where it can be, straight into the picture painted on.
    QPoint shift;
    if (QImage* target = DirectTarget(painter, shift)) {
      QRegion allowed = event->region().translated(shift);
      if (const QRegion clip = painter.paintEngine()->systemClip(); !clip.isEmpty()) allowed &= clip;
      const QRect bounds = rect().translated(shift) & target->rect();
      for (const QRect& r : allowed) {
        const QRect onTarget = r & bounds;
        if (!onTarget.isEmpty()) ToScreenPixels(*picture_, onTarget.translated(-shift), *target, onTarget.topLeft());
      }
      return;
    }
    const QRect area = event->rect() & rect();
    if (area.isEmpty()) return;
    if (screen_.width() < area.width() || screen_.height() < area.height())
      screen_ = QImage(area.width(), area.height(), QImage::Format_RGB32);
    ToScreenPixels(*picture_, area, screen_, QPoint());
    painter.drawImage(area.topLeft(), screen_, QRect(0, 0, area.width(), area.height()));
    return;
  }
  const QImage view(picture_->data(), picture_->width(), picture_->height(), qsizetype(picture_->stride()),
                    QImage::Format_BGR888);
  painter.drawImage(rect(), view);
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
