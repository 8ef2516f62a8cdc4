// Marker positions and the picture pixels they stand for.
#include "editor/markers.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/error.h"

namespace qv {
namespace {

TEST(MarkersTest, ConversionTable) {
  struct Case {
    MarkerView view;
    TPoint marker;
    TPoint picture;
  } cases[] = {
      {{100, 0, 0, 0, 0}, {-3, -3}, {0, 0}},
      {{100, 0, 0, 0, 0}, {7, 2}, {10, 5}},
      // A click at (100, 60) of a picture shown at 200% stores (50, 30).
      {{200, 0, 0, 0, 0}, {97, 57}, {50, 30}},
      // Offset (40, 10), scrolled right by 25: a marker at Left 112, Top 67 is pixel (100, 60).
      {{100, 40, 10, 25, 0}, {112, 67}, {100, 60}},
      // A marker sent to (-10, -10) stores (-7, -7) at 100%, and (-3, -3) at 200%: the division
      // truncates toward zero (-350 div 100 is -3, not -4).
      {{100, 0, 0, 0, 0}, {-10, -10}, {-7, -7}},
      {{200, 0, 0, 0, 0}, {-10, -10}, {-3, -3}},
      {{300, 0, 0, 0, 0}, {-5, 0}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view.ZoomPercent << "% " << c.marker.x << "," << c.marker.y);
    EXPECT_EQ(MarkerToPicture(c.marker, c.view), c.picture);
  }
  // Picture to marker, and back at 100% without offset or scrolling: exact inverses.
  EXPECT_EQ(PictureToMarker({50, 30}, {200, 0, 0, 0, 0}), (TPoint{97, 57}));
  EXPECT_EQ(PictureToMarker({100, 60}, {100, 40, 10, 25, 0}), (TPoint{112, 67}));
  EXPECT_EQ(PictureToMarker({-7, -7}, {50, 0, 0, 0, 0}), (TPoint{-6, -6}));  // -3.5 truncates to -3
  const MarkerView plain;
  for (TPoint p : {TPoint{0, 0}, TPoint{1919, 1079}, TPoint{-40, 7}})
    EXPECT_EQ(MarkerToPicture(PictureToMarker(p, plain), plain), p);
  // At other zooms a store after a redisplay can move a point by the rounding of the divisions.
  const MarkerView quarter{25, 0, 0, 0, 0};
  EXPECT_EQ(MarkerToPicture(PictureToMarker({13, 13}, quarter), quarter), (TPoint{12, 12}));
}

TEST(MarkersTest, ExtremeValuesStayInRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Formed in 64 bits: (kMax + 3) * 100 would overflow 32 bits.
  EXPECT_EQ(MarkerToPicture({kMax, 0}, {400, 0, 0, 0, 0}).x, int32_t((int64_t(kMax) + 3) * 100 / 400));
  EXPECT_EQ(MarkerToPicture({kMax, kMin}, {25, kMin, kMax, kMax, kMin}), (TPoint{kMax, kMin}));
  EXPECT_EQ(PictureToMarker({kMax, kMin}, {400, kMax, kMin, kMin, kMax}), (TPoint{kMax, kMin}));
  EXPECT_EQ(PictureToMarker({kMax, 0}, {400, 0, 0, 0, 0}).x, kMax);
  try {
    MarkerToPicture({0, 0}, {0, 0, 0, 0, 0});
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Division by zero");
  }
}

}  // namespace
}  // namespace qv
