#pragma once
// The window-layer behaviours every window of the program relies on, in one small set of
// controls. Qt differs from what the editor's routines expect in a few places:
// - a slider set from code must not run its change handler, and a maximum below the minimum is
//   not applied;
// - an edit or a check box set from code runs its handler when the value really changes (the
//   handler is called directly, so an error raised there stops the caller too);
// - an up-down keeps free text in its edit and steps before its press handler runs;
// - radio groups need a setter that acts as a click and one that does not;
// - speed buttons and swatches never take the keyboard focus;
// - modal results are numbers: OK 1, Cancel 2 (also Escape and the close box), Clear 3.
// Every entry from Qt (click, key, menu, timer) runs inside qv::Guarded, so an error shows the
// application's error box and never crosses a Qt frame.
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "base/error.h"

class QLocale;
class QRadioButton;
class QTranslator;
class QVBoxLayout;

namespace qv {

// Modal results of the program's dialogs.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrClear = 3;

// Runs one entry from the event loop inside the error guard (see base/error.h).
inline bool Entry(const std::function<void()>& handler) {
  return handler ? Guarded(handler) : true;
}

// Lets pending events run (long loops call this after each step).
void ProcessMessages();

// Shows reported errors in the application's error box: a message box titled with the
// application title, an error icon and an OK button.
void InstallErrorBox();

// Qt's own translations for the locale (the standard buttons of message boxes and dialogs, as
// every other Qt program on the machine shows them). The translator belongs to the application;
// nullptr when the locale has none.
QTranslator* InstallQtTranslations(const QLocale& locale);

// Byte strings (language files, file names) at the window edge. Texts are UTF-8.
inline QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

// ---------------------------------------------------------------------------------------------
// Slider. SetPosition, SetMin, SetMax and SetRange never run OnChange; the position is kept in
// range; a maximum below the minimum (or a minimum above the maximum) is not applied. A move by
// the user (mouse, keys) runs OnChange.
// A selection from SelStart to SelEnd is drawn over the groove (the part inside the range),
// unless both are 0 or the end lies before the start; setting it runs no handler.
class TrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TrackBar(Qt::Orientation orientation, QWidget* parent = nullptr);
  int Position() const { return value(); }
  void SetPosition(int position);
  void SetMin(int minimum);
  void SetMax(int maximum);
  void SetRange(int minimum, int maximum);
  int Min() const { return minimum(); }
  int Max() const { return maximum(); }
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  void SetSelStart(int position);
  void SetSelEnd(int position);
  bool SelectionShown() const;

  std::function<void()> OnChange;
  int Tag = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool quiet_ = false;
  int selStart_ = 0;
  int selEnd_ = 0;
};

// Free-text edit. SetText runs OnChange directly when the text changes; typing runs it guarded.
class Edit : public QLineEdit {
  Q_OBJECT
 public:
  explicit Edit(const QString& text = QString(), QWidget* parent = nullptr);
  std::string Text() const { return FromQ(text()); }
  void SetText(const std::string& text) { SetText(ToQ(text)); }
  void SetText(const char* text) { SetText(QString::fromUtf8(text)); }
  void SetText(const QString& text);

  std::function<void()> OnChange;
  int Tag = 0;
};

// Up-down beside an edit. It steps from the number in its edit when the edit holds one (else
// from its own position), keeps the position in Min..Max, writes it into the edit (which runs
// the edit's change handler), and only then runs OnMouseDown.
class UpDown : public QWidget {
  Q_OBJECT
 public:
  explicit UpDown(Edit* associate, int minimum, int maximum, int position, QWidget* parent = nullptr);
  int Position() const { return position_; }
  // Clamps into the range and writes the number into the edit.
  void SetPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int minimum);
  void SetMax(int maximum);
  Edit* Associate() const { return associate_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  // One step as a press on the upper (true) or lower button does it, handler included.
  void Press(bool up);

  std::function<void()> OnMouseDown;
  std::function<void()> OnClick;

 private:
  int Clamp(int v) const;
  Edit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int min_, max_, position_;
};

// Check box. SetChecked runs OnClick directly when the state changes; a user's click runs it
// guarded.
class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(const QString& caption, bool checked = false, QWidget* parent = nullptr);
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked);

  std::function<void()> OnClick;
  int Tag = 0;
};

// Radio group: a titled box of radio items. The title is not a translatable caption.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit RadioGroup(const QString& title, const std::vector<QString>& items, int itemIndex,
                      QWidget* parent = nullptr);
  std::vector<QString> Items() const;
  int Count() const { return int(buttons_.size()); }
  void ClearItems();
  void AddItem(const QString& text);
  int ItemIndex() const { return index_; }
  // Selects an item (clamped to -1..Count-1) without running OnClick.
  void SetItemIndexQuietly(int index);
  // Selects an item as a click does: OnClick runs (directly) when the selection changes.
  void SetItemIndexAsClick(int index);
  QRadioButton* Button(int i) const { return buttons_.at(size_t(i)); }

  std::function<void()> OnClick;

 private:
  void UserClicked(int id);
  QVBoxLayout* layout_;
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
  int index_ = -1;
};

// Popup menu of radio items: one item carries the check mark; its position is the value.
class RadioMenu : public QMenu {
  Q_OBJECT
 public:
  explicit RadioMenu(const QString& name, QWidget* parent = nullptr);
  QAction* AddItem(const QString& name, const QString& caption, int tag = 0);
  const std::vector<QAction*>& ItemActions() const { return items_; }
  // Position of the checked item, -1 when none is checked.
  int CheckedIndex() const;
  // Checks item `index`; an index outside the items raises "List index out of bounds (%d)".
  void SetCheckedIndex(int index);

  // Runs (guarded) when the user picks an item, after the item has taken the check mark.
  std::function<void(QAction*)> OnItemClick;

 private:
  QActionGroup* group_;
  std::vector<QAction*> items_;
};

// Flat button that never takes the keyboard focus.
class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(const QString& caption, QWidget* parent = nullptr);
  std::function<void()> OnClick;
  int Tag = 0;
};

// Push button with a modal result: after its click handler (which runs guarded, and even when
// it fails) a non-zero result closes its dialog with that result.
class Button : public QPushButton {
  Q_OBJECT
 public:
  explicit Button(const QString& caption, int modalResult = mrNone, QWidget* parent = nullptr);
  std::function<void()> OnClick;
  int ModalResult = mrNone;
};

// A coloured panel that the user clicks; never takes the keyboard focus.
class Swatch : public QFrame {
  Q_OBJECT
 public:
  explicit Swatch(Color color, QWidget* parent = nullptr);
  Color GetColor() const { return color_; }
  // Sets the colour from code; runs no handler.
  void SetColor(Color color);
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Color color_;
};

// A caption label (plain text: a translated caption is never read as markup).
QLabel* NewLabel(const QString& caption, QWidget* parent = nullptr);

// A plain-text label whose text changes with every frame (a counter, a file name). Its size is
// held fixed and only grows, when a text needs more room: a new text that fits repaints the label
// alone instead of laying the whole window out again (a label of changing size invalidates every
// layout up to the window, which a frame-by-frame playback would pay for each frame).
class SteadyLabel : public QLabel {
 public:
  explicit SteadyLabel(const QString& text, QWidget* parent = nullptr);
  void SetText(const QString& text);
};
// An edit with its designer name, text and tag.
Edit* NewEdit(const char* name, const QString& text, QWidget* parent, int tag = 0);

// A page of a tab control whose caption is the tab's text.
class TabSheet : public QWidget {
  Q_OBJECT
 public:
  TabSheet(QTabWidget* pages, const QString& caption);
  QString Caption() const;
  void SetCaption(const QString& caption);
  QTabWidget* Pages() const { return pages_; }

 private:
  QTabWidget* pages_;
};

// ---------------------------------------------------------------------------------------------
// Every window keeps a list of its translatable components by designer name and kind, in
// creation order; the language files address them through it.
enum class ComponentKind { SpeedButton, MenuItem, Label, CheckBox, TabSheet, RadioGroup, Button };

struct Component {
  std::string Name;
  ComponentKind Kind;
  QObject* Object;
  int Tag = 0;
};

QString ComponentCaption(const Component& c);
void SetComponentCaption(const Component& c, const QString& caption);

class Form {
 public:
  explicit Form(std::string name) : name_(std::move(name)) {}
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The window's component name ("Form1", "openpict"): its section in a language file.
  const std::string& Name() const { return name_; }
  virtual QWidget* Window() = 0;

  const std::vector<Component>& Components() const { return components_; }
  // Adds a component (its objectName becomes its designer name) and returns it.
  template <class T>
  T* Add(const std::string& name, ComponentKind kind, T* object, int tag = 0) {
    object->setObjectName(ToQ(name));
    components_.push_back({name, kind, object, tag});
    return object;
  }
  void Remove(QObject* object);

 private:
  std::string name_;
  std::vector<Component> components_;
};

// A dialog window: Escape and the close box end it with mrCancel.
class DialogForm : public QDialog, public Form {
  Q_OBJECT
 public:
  DialogForm(const std::string& name, const QString& caption, QWidget* parent = nullptr);
  QWidget* Window() override { return this; }
  int ShowModal() { return exec(); }
  void reject() override { done(mrCancel); }
};

}  // namespace qv
