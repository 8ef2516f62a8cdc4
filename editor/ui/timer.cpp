/*
 * Wraps a QTimer: both setters store their value and leave it to Apply to start or stop, so they
 * can be called in either order.
 */
#include "editor/ui/timer.h"

#include "widgets/vcl.h"

namespace qv {

Timer::Timer(QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, [this] { Entry(OnTimer); });
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void Timer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Apply();
}

void Timer::Apply() {
  // QTimer would accept 0 and fire on each pass of the event loop, so 0 has to stop it here.
  if (enabled_ && interval_ > 0) timer_.start(interval_);
  else timer_.stop();
}

}  // namespace qv
