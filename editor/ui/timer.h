#pragma once
// A timer as the editor's handlers expect one: switched on and off, with an interval that can be
// changed at any time; while on with an interval of 0 or less it brings no ticks. Each tick runs
// OnTimer inside the error guard.
#include <QObject>
#include <QTimer>
#include <functional>

namespace qv {

class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent = nullptr);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  // A new interval starts counting again.
  void SetInterval(int milliseconds);
  // Whether ticks come (on with a positive interval).
  bool Ticking() const { return timer_.isActive(); }

  std::function<void()> OnTimer;

 private:
  void Apply();
  QTimer timer_;
  bool enabled_ = false;
  int interval_ = 1000;
};

}  // namespace qv
