#pragma once
// The figures of the export's progress window: the gauge's percentage and the elapsed,
// remaining and total times, from a monotonic clock.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Trunc((progress - minimum) x 100 / (maximum - minimum)); 0 when maximum is not above minimum.
int32_t GaugePercent(int64_t progress, int64_t minimum, int64_t maximum);

// A duration as hours, minutes and seconds, "hh:mm:ss" ("00:01:23"); the milliseconds are
// rounded first, then the seconds cut. Hours take more digits when needed; below 0 counts as 0.
std::string DurationText(std::chrono::duration<double, std::milli> duration);

struct ProgressFigures {
  int64_t GaugeProgress = 0;  // the frame position kept inside first..last
  int32_t Percent = 0;
  std::string Elapsed;
  // Only once the percentage is above 0: elapsed / percent x (100 - percent) and x 100.
  std::optional<std::string> Remaining;
  std::optional<std::string> Total;
};

// The figures for an export of frames first..last standing on frame `position` after `elapsed`.
ProgressFigures ComputeProgressFigures(int32_t first, int32_t last, int32_t position,
                                       std::chrono::steady_clock::duration elapsed);

}  // namespace qv
