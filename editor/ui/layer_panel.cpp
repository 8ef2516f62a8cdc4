#include "editor/ui/layer_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

LayerPanel::LayerPanel(Form& form, TabSheet* page) {
  auto* column = new QVBoxLayout(page);
  RadioGroup1 = form.Add("RadioGroup1", ComponentKind::RadioGroup,
                         new RadioGroup("Points", {"2 points", "4 points", "Render 2 points as 4"}, 0, page));
  SpeedButton4 = form.Add("SpeedButton4", ComponentKind::SpeedButton, new SpeedButton("Set positions \"L\"", page));
  column->addWidget(RadioGroup1);
  column->addWidget(SpeedButton4);
  column->addStretch(1);
}

}  // namespace qv
