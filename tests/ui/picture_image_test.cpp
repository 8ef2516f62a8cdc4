// The picture control shows exactly the bitmap's pixels, whole or in part, at any width.
#include "widgets/picture_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace qv {
namespace {

Bitmap24 Noise(int w, int h) {
  Bitmap24 b(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      b.setPixel(x, y, seed >> 8 & 0xFFFFFF);
    }
  return b;
}

QRgb Expected(const Bitmap24& b, int x, int y) {
  const Color c = b.pixel(x, y);
  return qRgb(ColorR(c), ColorG(c), ColorB(c));
}

TEST(PictureImageTest, ShowsTheBitmapsPixelsAtEveryWidth) {
  for (int w : {1, 2, 3, 5, 6, 7, 9, 10, 17, 33}) {
    SCOPED_TRACE(w);
    const Bitmap24 picture = Noise(w, 3);
    PictureImage image(&picture);
    ASSERT_EQ(image.size(), QSize(w, 3));
    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(shown.pixel(x, y), Expected(picture, x, y)) << x << "," << y;
  }
}

TEST(PictureImageTest, APaintOfOnePartShowsThatPart) {
  const Bitmap24 picture = Noise(40, 20);
  PictureImage image(&picture);
  const QRect part(13, 5, 11, 7);
  QImage target(part.size(), QImage::Format_RGB32);
  target.fill(Qt::black);
  image.render(&target, QPoint(), QRegion(part), QWidget::RenderFlags());  // the part lands at (0, 0)
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      ASSERT_EQ(target.pixel(x, y), Expected(picture, part.left() + x, part.top() + y)) << x << "," << y;
}

TEST(PictureImageTest, StretchedItScalesThePictureIntoItsSize) {
  Bitmap24 picture(2, 1);
  picture.setPixel(0, 0, MakeColor(255, 0, 0));
  picture.setPixel(1, 0, MakeColor(0, 0, 255));
  PictureImage image(&picture);
  image.SetStretch(true);
  image.resize(8, 4);
  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(1, 2), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(6, 2), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace qv
