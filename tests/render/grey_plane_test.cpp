#include "render/grey_plane.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(GreyPlane, ExpandsARectangleIntoGreyPixelsAndNothingElse) {
  // Widths whose rows end with and without padding bytes.
  for (int width : {4, 5, 7}) {
    GreyPlane grey(width, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < width; ++x) grey.set(x, y, uint8_t(10 * y + x + 1));
    Bitmap24 out(width, 4);
    out.fill(0x123456);
    ExpandGreyRect(grey, out, 1, 1, width - 1, 3);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t v = grey.at(x, y);
        const bool inside = x >= 1 && x < width - 1 && y >= 1 && y < 3;
        EXPECT_EQ(out.pixel(x, y), inside ? MakeColor(v, v, v) : 0x123456u) << width << ": " << x << "," << y;
      }
    // Clipped to both pictures; an empty rectangle writes nothing.
    Bitmap24 all(width, 4);
    ExpandGreyRect(grey, all, -5, -5, 99, 99);
    EXPECT_EQ(GreyFromBitmap(all), grey);
    ExpandGreyRect(grey, all, 2, 2, 2, 9);
    EXPECT_EQ(GreyFromBitmap(all), grey);
  }
  GreyPlane empty(-3, 5);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.width(), 0);
}

}  // namespace
}  // namespace qv
