/*
 * Builds the row of step, Goto and play controls and lays it out from left to right. The
 * constructor creates the controls under one parent widget and registers the captioned ones with
 * the form, then puts them in a horizontal layout. Edit6 is the exception: it sits inside Label15,
 * where a small event filter keeps it centred. The button face colour is read from the application
 * palette and is also Panel7's starting colour.
 */
#include "editor/ui/navigation_buttons.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>

namespace qv {

namespace {

// Keeps Edit6 centred over the blanks in the middle of Label15's caption, whatever the caption's
// language makes its width.
class CentreInLabel : public QObject {
 public:
  // Being a child of the label, the filter is deleted along with it and needs no other owner.
  CentreInLabel(QLabel* label, QWidget* child) : QObject(label), label_(label), child_(child) {
    label->installEventFilter(this);
  }
  // Resize covers a new caption width, and Show covers the first layout. In a label 120 wide the
  // 36 wide edit goes to x = (120 - 36) / 2 = 42. The result is false so that the label still
  // handles the event itself.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
      child_->move((label_->width() - child_->width()) / 2, (label_->height() - child_->height()) / 2);
    return false;
  }

 private:
  QLabel* label_;
  QWidget* child_;
};

}  // namespace

// Reads the palette on each call, so a later call follows a changed palette, while a swatch
// already coloured keeps its old value until it is set again.
Color ButtonFaceColor() {
  const QColor c = QApplication::palette().color(QPalette::Button);
  return MakeColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

NavigationButtons::NavigationButtons(Form& form, QWidget* parent) {
  Widget = new QWidget(parent);
  Widget->setObjectName("NavigationButtons");
  auto button = [&](const char* name, const char* caption) {
    return form.Add(name, ComponentKind::SpeedButton, new SpeedButton(caption, Widget));
  };
  SpeedButton8 = button("SpeedButton8", "<O");
  SpeedButton7 = button("SpeedButton7", "P>");
  SpeedButton9 = button("SpeedButton9", "GoTo");
  SpeedButton19 = button("SpeedButton19", "<");
  SpeedButton18 = button("SpeedButton18", "| |");
  SpeedButton17 = button("SpeedButton17", ">");
  SpeedButton20 = button("SpeedButton20", ">");
  Label15 = form.Add("Label15", ComponentKind::Label, NewLabel("every                      frame", Widget));
  Edit6 = NewEdit("Edit6", "2", Label15);
  Edit6->setFixedWidth(36);
  // Edit6 is in no layout, so nothing else would reserve its height; without this minimum a flat
  // label could cut it off.
  Label15->setMinimumHeight(Edit6->sizeHint().height());
  new CentreInLabel(Label15, Edit6);
  CheckBox13 = form.Add("CheckBox13", ComponentKind::CheckBox, new CheckBox("Show 2 points only", false, Widget));
  Panel7 = new Swatch(ButtonFaceColor(), Widget);
  Panel7->setObjectName("Panel7");
  Panel7->setFixedSize(16, 16);

  auto* row = new QHBoxLayout(Widget);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton8, SpeedButton7, SpeedButton9}) row->addWidget(w);
  row->addSpacing(12);
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton19, SpeedButton18, SpeedButton17, SpeedButton20,
                                                    Label15})
    row->addWidget(w);
  row->addSpacing(12);
  row->addWidget(CheckBox13);
  row->addWidget(Panel7);
  // The stretch takes up the spare width, which keeps the controls together at the left.
  row->addStretch(1);
}

}  // namespace qv
