// The mouse wheel of the main window: whichever of its controls is under the pointer, the
// window handles the message once and no control scrolls or moves by itself.
#include "editor/mouse_wheel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWheelEvent>

#include "editor/ui/input_routing.h"
#include "editor/ui/main_window.h"
#include "editor/ui/navigation_host.h"

namespace qv {

namespace {

// What the window takes from a wheel event. The wheel's axis is the vertical one; with Alt held
// the platform may hand a vertical turn over as a horizontal one, which then counts.
WheelMessage MessageOf(const QWheelEvent* event) {
  WheelMessage m;
  const Qt::KeyboardModifiers mods = event->modifiers();
  m.Shift = mods & Qt::ShiftModifier;
  m.Ctrl = mods & Qt::ControlModifier;
  m.Alt = mods & Qt::AltModifier;
  m.EmptyShiftState = !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                      event->buttons() == Qt::NoButton;
  m.Delta = event->angleDelta().y();
  if (m.Delta == 0 && m.Alt) m.Delta = event->angleDelta().x();
  return m;
}

// Sees every wheel event of the application before its widget does.
class WheelRouting : public QObject {
 public:
  explicit WheelRouting(TForm1& form) : QObject(&form), form_(form) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != &form_) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const WheelMessage message = MessageOf(wheel);
    Entry([&] { form_.FormMouseWheel(message); });
    wheel->accept();
    return true;
  }

 private:
  TForm1& form_;
};

}  // namespace

void TForm1::FormMouseWheel(const WheelMessage& message) { qv::FormMouseWheel(message, *navHost_, *navHost_); }

void InstallWheelRouting(TForm1& form) { new WheelRouting(form); }

}  // namespace qv
