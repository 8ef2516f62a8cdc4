// The keyboard of the main window. The frame slider, which holds the focus after most actions,
// takes every key itself: a key going down sets KeyHeld for the navigation keys, the slider's own
// keys move it, and a typed character runs the one-key table. None of them goes on to the
// window, whose own handler runs the table only while the window itself has the focus.
#include <QAbstractSlider>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "editor/shortcut_keys.h"
#include "editor/ui/input_routing.h"
#include "editor/ui/main_window.h"

namespace qv {

namespace {

constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The typed characters of a key, unless Ctrl, Alt or Meta is held (those keys type nothing here:
// Ctrl+Z, Ctrl+C and Ctrl+V are the Edit menu's).
void RunTypedKeys(TForm1& form, const QKeyEvent* key) {
  if (key->modifiers() & kCommandModifiers) return;
  for (QChar c : key->text()) Entry([&form, c] { form.TrackBar1KeyPress(char32_t(c.unicode())); });
}

// The slider's own keys, in the directions of the platform the editor's users know: Left and Up
// a frame back, Right and Down a frame on, Page Up and Page Down a page, Home and End to the ends.
// The move runs the frame change through the slider's change handler.
bool MoveByOwnKey(QAbstractSlider* slider, int key) {
  QAbstractSlider::SliderAction action;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
    case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
    default: return false;
  }
  slider->triggerAction(action);
  return true;
}

class FrameSliderKeys : public QObject {
 public:
  FrameSliderKeys(TForm1& form, TrackBar* slider) : QObject(slider), form_(form), session_(form.S) {
    slider->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Shift+Tab still move the focus on.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        Entry([&] { form_.TrackBar1KeyDown(key->key(), key->modifiers() & Qt::KeypadModifier); });
        if (!MoveByOwnKey(static_cast<QAbstractSlider*>(watched), key->key())) RunTypedKeys(form_, key);
        key->accept();
        return true;
      }
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        // An auto-repeat comes as a release and a press; only the real release ends the hold.
        if (!key->isAutoRepeat()) form_.TrackBar1KeyUp();
        key->accept();
        return true;
      }
      case QEvent::FocusOut:
        // The key-up of a key held now goes elsewhere: the hold ends here. (Also while the window
        // is being taken down, so only the session is touched.)
        FrameSliderKeyUp(session_);
        return false;
      default:
        return false;
    }
  }

 private:
  TForm1& form_;
  EditorSession& session_;
};

}  // namespace

void TForm1::TrackBar1KeyDown(int key, bool keypad) { FrameSliderKeyDown(S, key, keypad); }

void TForm1::TrackBar1KeyUp() { FrameSliderKeyUp(S); }

void TForm1::TrackBar1KeyPress(char32_t key) { RunShortcutKey(key, *Shortcuts); }

void TForm1::keyPressEvent(QKeyEvent* event) {
  // A key its control did not take comes up here too; it is not the window's.
  QWidget* focus = QApplication::focusWidget();
  if ((focus && focus != this) || event->text().isEmpty()) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  RunTypedKeys(*this, event);
  event->accept();
}

void InstallFrameSliderKeys(TForm1& form) { new FrameSliderKeys(form, form.Bottom->TrackBar1); }

}  // namespace qv
