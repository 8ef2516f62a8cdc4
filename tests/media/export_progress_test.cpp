// The progress window's figures: the gauge's percentage and the three times.
#include "media/export_progress.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ExportProgressFigures, GaugePercentage) {
  struct Case {
    int64_t progress, minimum, maximum;
    int32_t percent;
  };
  for (const Case& c : {Case{174, 149, 199, 50}, {149, 149, 199, 0}, {199, 149, 199, 100}, {150, 149, 199, 2},
                        {5, 5, 5, 0}, {1, 0, 3, 33}, {2, 0, 3, 66}, {3, 7, 2, 0}})
    EXPECT_EQ(GaugePercent(c.progress, c.minimum, c.maximum), c.percent)
        << c.progress << " in " << c.minimum << ".." << c.maximum;
}

TEST(ExportProgressFigures, DurationsAsHoursMinutesAndSeconds) {
  EXPECT_EQ(DurationText(milliseconds(0)), "00:00:00");
  EXPECT_EQ(DurationText(milliseconds(83000)), "00:01:23");
  EXPECT_EQ(DurationText(std::chrono::duration<double, std::milli>(999.4)), "00:00:00");
  EXPECT_EQ(DurationText(std::chrono::duration<double, std::milli>(999.6)), "00:00:01");
  EXPECT_EQ(DurationText(seconds(25 * 3600 + 61)), "25:01:01");
  EXPECT_EQ(DurationText(milliseconds(-5)), "00:00:00");
}

TEST(ExportProgressFigures, EstimatesFollowTheShareOfTheRangeDone) {
  // Frames 150 to 200 of the range dialog are indices 149..199; after 10 s on index 174 half is
  // done.
  ProgressFigures f = ComputeProgressFigures(149, 199, 174, seconds(10));
  EXPECT_EQ(f.GaugeProgress, 174);
  EXPECT_EQ(f.Percent, 50);
  EXPECT_EQ(f.Elapsed, "00:00:10");
  EXPECT_EQ(f.Total, "00:00:20");
  EXPECT_EQ(f.Remaining, "00:00:10");

  f = ComputeProgressFigures(149, 199, 149, seconds(3));  // nothing done yet: no estimate
  EXPECT_EQ(f.Percent, 0);
  EXPECT_EQ(f.Elapsed, "00:00:03");
  EXPECT_FALSE(f.Total.has_value());
  EXPECT_FALSE(f.Remaining.has_value());

  f = ComputeProgressFigures(149, 199, 400, seconds(40));  // the slider beyond the range
  EXPECT_EQ(f.GaugeProgress, 199);
  EXPECT_EQ(f.Percent, 100);
  EXPECT_EQ(f.Remaining, "00:00:00");
  EXPECT_EQ(f.Total, "00:00:40");

  f = ComputeProgressFigures(0, 0, 0, seconds(2));  // one frame
  EXPECT_EQ(f.Percent, 0);
  EXPECT_FALSE(f.Total.has_value());

  f = ComputeProgressFigures(0, 99, 1, seconds(7));  // 1 %: 700 s in all
  EXPECT_EQ(f.Total, "00:11:40");
  EXPECT_EQ(f.Remaining, "00:11:33");
}

}  // namespace
}  // namespace qv
