/*
 * Builds the strip below the picture in one constructor: the slider on top, then a row of counters
 * and point buttons, then the frame file name. The controls are kept as plain pointers that the
 * main window's handlers use directly. Captioned controls go through form.Add, while the slider,
 * the layer edit and its arrows just get object names.
 */
#include "editor/ui/bottom_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

BottomPanel::BottomPanel(Form& form, QWidget* parent) {
  // The Qt parent owns this widget, and it in turn owns the controls made with it as parent; the
  // panel deletes nothing itself.
  Widget = new QWidget(parent);
  Widget->setObjectName("BottomPanel");
  auto* rows = new QVBoxLayout(Widget);
  rows->setContentsMargins(0, 0, 0, 0);
  TrackBar1 = new TrackBar(Qt::Horizontal, Widget);
  TrackBar1->setObjectName("TrackBar1");
  // The slider has the single position 0 until a wider range is set.
  TrackBar1->SetRange(0, 0);
  // In a long enough range, a page step from frame 25 reaches 35 or 15, and a single step 26 or
  // 24.
  TrackBar1->setPageStep(10);
  TrackBar1->setSingleStep(1);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  rows->addWidget(TrackBar1);

  Label4 = form.Add("Label4", ComponentKind::Label, NewLabel("Frame:", Widget));
  Label5 = form.Add("Label5", ComponentKind::Label, new SteadyLabel("0/0", Widget));
  Label6 = form.Add("Label6", ComponentKind::Label, NewLabel("Layer:", Widget));
  Edit4 = NewEdit("Edit4", "0", Widget);
  Edit4->setFixedWidth(50);
  UpDown4 = new UpDown(Edit4, 0, 10, 0, Widget);
  UpDown4->setObjectName("UpDown4");
  Label8 = form.Add("Label8", ComponentKind::Label, NewLabel("Frame filename:", Widget));
  Label9 = form.Add("Label9", ComponentKind::Label, new SteadyLabel("  ", Widget));
  SpeedButton3 = form.Add("SpeedButton3", ComponentKind::SpeedButton, new SpeedButton("Del points", Widget));
  SpeedButton13 = form.Add("SpeedButton13", ComponentKind::SpeedButton, new SpeedButton("Del layer", Widget));
  SpeedButton23 = form.Add("SpeedButton23", ComponentKind::SpeedButton, new SpeedButton("Hide points", Widget));
  SpeedButton10 = form.Add("SpeedButton10", ComponentKind::SpeedButton, new SpeedButton("P1><P2", Widget));
  SpeedButton21 = form.Add("SpeedButton21", ComponentKind::SpeedButton, new SpeedButton("P3><P4", Widget));
  auto* counters = new QHBoxLayout;
  // The element type is spelled out because the pointers have different classes and no common type
  // could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{Label4, Label5, Label6, Edit4, UpDown4, SpeedButton3,
                                                    SpeedButton13, SpeedButton23, SpeedButton10, SpeedButton21})
    counters->addWidget(w);
  // The stretch takes the spare width, so the controls stay together at the left.
  counters->addStretch(1);
  rows->addLayout(counters);
  auto* fileName = new QHBoxLayout;
  fileName->addWidget(Label8);
  fileName->addWidget(Label9);
  fileName->addStretch(1);
  rows->addLayout(fileName);
}

}  // namespace qv
