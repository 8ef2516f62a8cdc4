/*
 * Builds the stop and mark buttons in a single row and registers their captions with the form.
 */
#include "editor/ui/export_buttons.h"

#include <QGridLayout>

namespace qv {

ExportButtons::ExportButtons(Form& form, QWidget* parent) {
  Widget = new QWidget(parent);
  Widget->setObjectName("ExportButtons");
  auto* grid = new QGridLayout(Widget);
  grid->setContentsMargins(0, 0, 0, 0);
  SpeedButton14 = form.Add("SpeedButton14", ComponentKind::SpeedButton, new SpeedButton("Stop", Widget));
  SpeedButton15 = form.Add("SpeedButton15", ComponentKind::SpeedButton, new SpeedButton("Mark in \"F\"", Widget));
  SpeedButton16 = form.Add("SpeedButton16", ComponentKind::SpeedButton, new SpeedButton("Mark out \"T\"", Widget));
  // The grid position sets the order on screen, mark in, mark out, stop, whatever the order of
  // creation.
  grid->addWidget(SpeedButton15, 0, 0);
  grid->addWidget(SpeedButton16, 0, 1);
  grid->addWidget(SpeedButton14, 0, 2);
  // Column 3 is empty and takes the spare width.
  grid->setColumnStretch(3, 1);
}

}  // namespace qv
