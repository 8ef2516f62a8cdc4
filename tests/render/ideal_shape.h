#pragma once
// The ideal (unrasterised) shapes the rasteriser's pictures are measured against: closed
// outlines as dense polylines in floating point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/canvas.h"

namespace qv::testing {

struct Vec {
  double x, y;
};

struct IdealOutline {
  std::vector<Vec> points;  // closed: the last point joins the first

  void lineTo(Point64 p) { points.push_back({double(p.x), double(p.y)}); }
  // Appends the Bezier from a to d (a itself is expected to be the previous point).
  void bezierTo(Point64 a, Point64 b, Point64 c, Point64 d, int samples = 120) {
    for (int i = 1; i <= samples; ++i) {
      const double t = double(i) / samples, u = 1 - t;
      points.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                        u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
    }
  }

  // Even-odd rule.
  bool inside(double x, double y) const {
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vec a = points[i], b = points[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  }

  double distance(double x, double y) const {
    double best = 1e300;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vec a = points[j], b = points[i];
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
    }
    return best;
  }

  void bounds(double& x0, double& y0, double& x1, double& y1) const {
    x0 = y0 = 1e300, x1 = y1 = -1e300;
    for (const Vec& p : points) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
};

}  // namespace qv::testing
