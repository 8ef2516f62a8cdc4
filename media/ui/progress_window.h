#pragma once
// "Process status": the progress of a running export. Shown (not modal) before the first frame
// and hidden when the export ends; its timer refreshes the gauge and the times whenever the
// export lets messages run. "Abort" asks the export to end after the frame it is writing; the
// window cannot be closed otherwise (close box and Escape do nothing).
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

#include "widgets/vcl.h"

namespace qv {

class TForm17 : public DialogForm {
  Q_OBJECT
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit TForm17(QWidget* parent = nullptr);
  QProgressBar* Gauge1;
  SpeedButton* SpeedButton2;  // "Abort"
  QLabel* Label1;             // "Elapsed time:"
  QLabel* Label4;
  QLabel* Label2;             // "Estimated remaining:"
  QLabel* Label6;
  QLabel* Label3;             // "Estimated total time:"
  QLabel* Label5;
  QTimer* Timer1;

  // The running export's first and last frame (0-based), set before the window is shown.
  int32_t ProcessFirstFrame = 0;
  int32_t ProcessLastFrame = 0;
  std::chrono::steady_clock::time_point ProcessStartTime;
  std::chrono::steady_clock::duration ProcessElapsed{};

  // Where the window reads the time (a monotonic clock; tests set their own), the frame the
  // export stands on (the main window's frame slider) and how "Abort" asks the export to end.
  Clock Now;
  std::function<int32_t()> FramePosition;
  std::function<void()> RequestAbort;

  void FormShow();
  void Timer1Timer();
  void SpeedButton2Click();
  void FormHide();
  // Closing by the close box or the system menu is refused.
  bool FormClose();

  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace qv
