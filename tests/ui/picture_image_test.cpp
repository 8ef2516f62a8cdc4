// The picture control shows exactly the bitmap's pixels, whole or in part, at any width.
#include "widgets/picture_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace qv {
namespace {

// The fixed seed gives the same pixels on every run, so a failing coordinate can be reproduced.
// The unsigned arithmetic wraps by definition, and the shift binds before the mask, so each colour
// is the upper 24 bits of the seed.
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

// qRgb sets alpha to 255, which is also what QImage::pixel returns for Format_RGB32, so the two
// values can be compared whole.
QRgb Expected(const Bitmap24& b, int x, int y) {
  const Color c = b.pixel(x, y);
  return qRgb(ColorR(c), ColorG(c), ColorB(c));
}

TEST(PictureImageTest, ShowsTheBitmapsPixelsAtEveryWidth) {
  // None of these widths is a multiple of 4, so at three bytes a pixel no row fills whole 32-bit
  // words: 5 pixels take 15 bytes.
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
  // A new QImage starts with undefined pixels; the fill gives any spot the paint misses a known
  // colour.
  target.fill(Qt::black);
  image.render(&target, QPoint(), QRegion(part), QWidget::RenderFlags());  // the part lands at (0, 0)
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      ASSERT_EQ(target.pixel(x, y), Expected(picture, part.left() + x, part.top() + y)) << x << "," << y;
}

// A paint lands where it is sent and nowhere else, whatever it paints on: 32-bit pictures that
// take the converted rows straight, a 24-bit one and a scaled painter that take them through the
// painter.
TEST(PictureImageTest, APaintLandsAtItsPlaceOnEveryKindOfTarget) {
  const Bitmap24 picture = Noise(40, 20);
  PictureImage image(&picture);
  // Placed at (5, 4), the 30 by 15 part covers columns 5 to 34 and rows 4 to 18, leaving untouched
  // target on all four sides to check.
  const QRect part(3, 2, 30, 15);
  const QPoint at(5, 4);
  struct Case {
    const char* name;
    QImage::Format format;
    int scale;
  } cases[] = {{"RGB32", QImage::Format_RGB32, 1},
               {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied, 1},
               {"ARGB32", QImage::Format_ARGB32, 1},
               {"RGB888", QImage::Format_RGB888, 1},
               {"scaled painter", QImage::Format_RGB32, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage target(60 * c.scale, 30 * c.scale, c.format);
    target.fill(qRgb(1, 2, 3));
    {
      // The painter's scope ends before the target is read, so painting is finished by then.
      QPainter painter(&target);
      painter.scale(c.scale, c.scale);
      image.render(&painter, at, QRegion(part), QWidget::RenderFlags());
    }
    const QImage shown = target.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool inside = QRect(at, part.size()).contains(x, y);
        // For example, target (10, 6) shows picture pixel (3 + 10 - 5, 2 + 6 - 4) = (8, 4).
        const QRgb expected = inside ? Expected(picture, part.left() + x - at.x(), part.top() + y - at.y())
                                     : qRgb(1, 2, 3);
        // At scale 2 this samples the top left pixel of each 2 by 2 block.
        ASSERT_EQ(shown.pixel(x * c.scale, y * c.scale), expected) << x << "," << y;
      }
  }
}

TEST(PictureImageTest, StretchedItScalesThePictureIntoItsSize) {
  Bitmap24 picture(2, 1);
  picture.setPixel(0, 0, MakeColor(255, 0, 0));
  picture.setPixel(1, 0, MakeColor(0, 0, 255));
  PictureImage image(&picture);
  image.SetStretch(true);
  image.resize(8, 4);
  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Each picture pixel spreads over four columns; 1 and 6 lie clear of the seam between columns 3
  // and 4, where smoothing could blend the colours.
  EXPECT_EQ(shown.pixel(1, 2), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(6, 2), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace qv
