/*
 * Turns a frame position and an elapsed time into the progress window's figures, estimating the
 * times as if every percent took equally long.
 */
#include "media/export_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv {

int32_t GaugePercent(int64_t progress, int64_t minimum, int64_t maximum) {
  if (maximum <= minimum) return 0;
  return int32_t((progress - minimum) * 100 / (maximum - minimum));
}

std::string DurationText(std::chrono::duration<double, std::milli> duration) {
  // Kept far below the range of the integer the seconds are cut to.
  const double ms = std::clamp(std::nearbyint(duration.count()), 0.0, 1e15);
  const long long seconds = static_cast<long long>(ms / 1000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

ProgressFigures ComputeProgressFigures(int32_t first, int32_t last, int32_t position,
                                       std::chrono::steady_clock::duration elapsed) {
  ProgressFigures f;
  // std::clamp needs a lower bound not above the upper one, so an empty range takes first instead.
  f.GaugeProgress = last >= first ? std::clamp<int64_t>(position, first, last) : first;
  f.Percent = GaugePercent(f.GaugeProgress, first, last);
  const std::chrono::duration<double, std::milli> ms = elapsed;
  f.Elapsed = DurationText(ms);
  // At 0 percent the divisions have no divisor, so both estimates stay empty. With 5 s elapsed at
  // 25 percent, the total is 20 s and 15 s remain.
  if (f.Percent != 0) {
    f.Total = DurationText(ms / f.Percent * 100);
    f.Remaining = DurationText(ms / f.Percent * (100 - f.Percent));
  }
  return f;
}

}  // namespace qv
