#include "media/ui/progress_window.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QGridLayout>

#include "base/numbers.h"
#include "media/export_progress.h"

namespace qv {

TForm17::TForm17(QWidget* parent) : DialogForm("Form17", "Process status", parent) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  Now = [] { return std::chrono::steady_clock::now(); };

  Gauge1 = new QProgressBar(this);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setRange(0, 100);
  Gauge1->setValue(0);
  Gauge1->setMinimumWidth(300);
  SpeedButton2 = Add("SpeedButton2", ComponentKind::SpeedButton, new SpeedButton("Abort", this));
  Label1 = Add("Label1", ComponentKind::Label, NewLabel("Elapsed time:", this));
  Label2 = Add("Label2", ComponentKind::Label, NewLabel("Estimated remaining:", this));
  Label3 = Add("Label3", ComponentKind::Label, NewLabel("Estimated total time:", this));
  // The times are the program's own texts, not captions of the language files.
  Label4 = NewLabel("00:00:00", this);
  Label4->setObjectName("Label4");
  Label6 = NewLabel("00:00:00", this);
  Label6->setObjectName("Label6");
  Label5 = NewLabel("00:00:00", this);
  Label5->setObjectName("Label5");
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(400);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Gauge1, 0, 0, 1, 2);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(Label4, 1, 1);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(Label6, 2, 1);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(Label5, 3, 1);
  grid->addWidget(SpeedButton2, 4, 0, 1, 2, Qt::AlignHCenter);

  SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
  connect(Timer1, &QTimer::timeout, this, [this] { Entry([this] { Timer1Timer(); }); });
}

void TForm17::FormShow() {
  // The gauge shows the computed percentage: Qt's own of a range first..last would read 100 %
  // for a one-frame range, or turn into a busy bar for 0..0.
  Gauge1->setRange(0, 100);
  Gauge1->setValue(0);
  ProcessStartTime = Now();
  Timer1->start();
}

void TForm17::Timer1Timer() {
  ProcessElapsed = Now() - ProcessStartTime;
  const int32_t position = FramePosition ? FramePosition() : ProcessFirstFrame;
  const ProgressFigures f = ComputeProgressFigures(ProcessFirstFrame, ProcessLastFrame, position, ProcessElapsed);
  Gauge1->setValue(f.Percent);
  Label4->setText(ToQ(f.Elapsed));
  if (f.Total) Label5->setText(ToQ(*f.Total));
  if (f.Remaining) Label6->setText(ToQ(*f.Remaining));
}

void TForm17::SpeedButton2Click() {
  if (RequestAbort) RequestAbort();
  hide();
}

void TForm17::FormHide() { Timer1->stop(); }

bool TForm17::FormClose() { return false; }

// A window restored or minimised by the window system is not shown or hidden by the program.
void TForm17::showEvent(QShowEvent* event) {
  DialogForm::showEvent(event);
  if (!event->spontaneous()) Entry([this] { FormShow(); });
}

void TForm17::hideEvent(QHideEvent* event) {
  DialogForm::hideEvent(event);
  if (!event->spontaneous()) Entry([this] { FormHide(); });
}

void TForm17::closeEvent(QCloseEvent* event) {
  if (!FormClose()) event->ignore();
}

}  // namespace qv
