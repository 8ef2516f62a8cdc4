/*
 * Adapts Qt widgets so that a change made by the user and a change made by code reach the handlers
 * by different routes. Signals caused by the user pass through Entry, which runs the handler
 * inside the error guard. Setters called from code either stay silent or call the handler
 * directly, so that an error raised there reaches their caller. The controls build on one another:
 * a step of an UpDown writes through its Edit and so runs the edit's OnChange as well. The caption
 * functions near the end cast a component by its Kind alone, so the Kind registered must match the
 * object's real class.
 */
#include "widgets/vcl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionSlider>
#include <QPolygon>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

#include "base/numbers.h"

namespace qv {

// Handlers of the pending events run before this returns, so a caller in a loop must expect its
// own state to have changed.
void ProcessMessages() { QCoreApplication::processEvents(); }

void InstallErrorBox() {
  SetErrorReporter([](const std::string& message) {
    // The box belongs to whichever window is active and blocks it. exec() runs its own event loop,
    // so timers and repaints go on while the box is open.
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), ToQ(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  });
}

QTranslator* InstallQtTranslations(const QLocale& locale) {
  // The application object must exist before this call, because it owns the translator.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A failed translator would otherwise stay a child of the application until exit.
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

// ---------------------------------------------------------------------------------------------
TrackBar::TrackBar(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
  // Qt emits valueChanged for moves by the user and by code alike; quiet_ is what tells them
  // apart.
  connect(this, &QSlider::valueChanged, this, [this](int) {
    if (!quiet_) Entry(OnChange);
  });
}

void TrackBar::SetPosition(int position) {
  // The signal is emitted inside setValue, so the flag needs to be up only around that call.
  quiet_ = true;
  setValue(std::clamp(position, minimum(), maximum()));
  quiet_ = false;
}

void TrackBar::SetMin(int minimum) {
  if (minimum > maximum()) return;
  SetRange(minimum, maximum());
}

void TrackBar::SetMax(int maximum) {
  if (maximum < minimum()) return;
  SetRange(minimum(), maximum);
}

void TrackBar::SetRange(int minimum, int maximum) {
  // Qt itself would raise the maximum to the minimum: 5 and 3 would become 5..5. Here the old
  // range stays. Equal bounds are accepted.
  if (maximum < minimum) return;
  // Narrowing the range can move the value and emit valueChanged, so this has to be quiet too.
  quiet_ = true;
  setRange(minimum, maximum);
  quiet_ = false;
}

void TrackBar::SetSelStart(int position) {
  selStart_ = position;
  update();
}

void TrackBar::SetSelEnd(int position) {
  selEnd_ = position;
  update();
}

// The ends are stored unclamped and tested here against the range. With a range of 10..100, a
// selection 2..5 is not shown, while 5..20 is shown from 10 on.
bool TrackBar::SelectionShown() const {
  return !(selStart_ == 0 && selEnd_ == 0) && selEnd_ >= selStart_ && selEnd_ >= minimum() &&
         selStart_ <= maximum();
}

// The groove and the tick marks, the selection over the groove, then the handle on top.
void TrackBar::paintEvent(QPaintEvent* event) {
  if (!SelectionShown()) {
    QSlider::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
  painter.drawComplexControl(QStyle::CC_Slider, option);

  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const bool horizontal = orientation() == Qt::Horizontal;
  const int handleLength = horizontal ? handle.width() : handle.height();
  // The handle's centre travels over the groove less one handle length. With a groove of 200, a
  // handle of 10 and a range 0..100, the span is 190 and value 50 gives 95 + 5 = 100, the middle.
  const int span = (horizontal ? groove.width() : groove.height()) - handleLength;
  auto at = [&](int value) {
    const int v = std::clamp(value, minimum(), maximum());
    return QStyle::sliderPositionFromValue(minimum(), maximum(), v, std::max(span, 0), option.upsideDown) +
           handleLength / 2;
  };
  const int a = at(selStart_), b = at(selEnd_);
  // An upside-down slider puts the larger value first, hence min and abs. The band reaches two
  // pixels past each end: 100 and 120 give a start of 98 and a length of 25, which covers 98..122.
  // An empty selection still gets five pixels.
  const int from = std::min(a, b) - 2, length = std::abs(b - a) + 5;
  const int thickness = 8;
  const QRect band = horizontal ? QRect(groove.x() + from, groove.center().y() - thickness / 2, length, thickness)
                                : QRect(groove.center().x() - thickness / 2, groove.y() + from, thickness, length);
  // Darker than the highlight some styles fill the groove with up to the handle.
  const QColor colour = palette().color(QPalette::Highlight).darker(170);
  painter.fillRect(band, colour);
  // A small triangle beside the groove at each end of the selection.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  for (int end : {a, b}) {
    QPolygon mark;
    if (horizontal) {
      // bottom() is the last row inside the band, so the tip sits on the first row outside it and
      // points at the groove.
      const int x = groove.x() + end, y = band.bottom() + 1;
      mark << QPoint(x, y) << QPoint(x - 4, y + 5) << QPoint(x + 4, y + 5);
    } else {
      const int x = band.right() + 1, y = groove.y() + end;
      mark << QPoint(x, y) << QPoint(x + 5, y - 4) << QPoint(x + 5, y + 4);
    }
    painter.drawPolygon(mark);
  }

  option.subControls = QStyle::SC_SliderHandle;
  painter.drawComplexControl(QStyle::CC_Slider, option);
}

// ---------------------------------------------------------------------------------------------
Edit::Edit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  // textEdited is emitted for the user's edits but not for setText, so SetText has to run OnChange
  // itself and no change is reported twice.
  connect(this, &QLineEdit::textEdited, this, [this](const QString&) { Entry(OnChange); });
}

void Edit::SetText(const QString& text) {
  // This also ends the recursion when a handler writes the same text back.
  if (text == this->text()) return;
  setText(text);
  if (OnChange) OnChange();
}

// ---------------------------------------------------------------------------------------------
UpDown::UpDown(Edit* associate, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent), associate_(associate), min_(minimum), max_(maximum), position_(position) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    // The keyboard focus stays in the edit while the user steps.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(16, 11);
    box->addWidget(b);
  }
  // The step is taken when the button goes down, not when it is released. One guard covers the
  // whole step, including the edit's handler.
  connect(up_, &QToolButton::pressed, this, [this] { Entry([this] { Press(true); }); });
  connect(down_, &QToolButton::pressed, this, [this] { Entry([this] { Press(false); }); });
  // Only the stored position is clamped here; the edit keeps the text it was created with.
  position_ = Clamp(position_);
}

int UpDown::Clamp(int v) const {
  // A maximum below the minimum counts the other way round, as the native control does.
  return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void UpDown::SetPosition(int position) {
  // The position is stored first, so the edit's OnChange already reads the new value from
  // Position().
  position_ = Clamp(position);
  if (associate_) associate_->SetText(QString::number(position_));
}

void UpDown::SetMin(int minimum) {
  min_ = minimum;
  // A changed bound moves the position but neither rewrites the edit nor runs a handler.
  position_ = Clamp(position_);
}

void UpDown::SetMax(int maximum) {
  max_ = maximum;
  position_ = Clamp(position_);
}

void UpDown::Press(bool up) {
  // The edit is free text: a number typed there is where the step starts.
  int32_t typed = 0;
  // Text that is not a number leaves the position as it was. With a range 0..100, a typed 250
  // becomes 100, and a step down then gives 99.
  if (associate_ && TryStrToInt(associate_->Text(), typed)) position_ = Clamp(typed);
  // The sum is taken in 64 bits because a range may reach the limits of int. The new position is
  // written before the handlers below run; an error raised by the edit's OnChange skips both of
  // them.
  SetPosition(int(std::clamp<int64_t>(int64_t(position_) + (up ? 1 : -1), INT32_MIN, INT32_MAX)));
  if (OnMouseDown) OnMouseDown();
  if (OnClick) OnClick();
}

// ---------------------------------------------------------------------------------------------
CheckBox::CheckBox(const QString& caption, bool checked, QWidget* parent) : QCheckBox(caption, parent) {
  setChecked(checked);
  // clicked comes from a click and not from setChecked, so SetChecked calls OnClick itself. The
  // box already has its new state when the handler runs.
  connect(this, &QCheckBox::clicked, this, [this](bool) { Entry(OnClick); });
}

void CheckBox::SetChecked(bool checked) {
  if (checked == isChecked()) return;
  setChecked(checked);
  if (OnClick) OnClick();
}

// ---------------------------------------------------------------------------------------------
RadioGroup::RadioGroup(const QString& title, const std::vector<QString>& items, int itemIndex,
                       QWidget* parent)
    : QGroupBox(title, parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(6, 2, 6, 2);
  layout_->setSpacing(0);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  // idClicked is not emitted by setChecked, which keeps SetItemIndexQuietly quiet.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { UserClicked(id); });
  for (const QString& s : items) AddItem(s);
  SetItemIndexQuietly(itemIndex);
}

std::vector<QString> RadioGroup::Items() const {
  std::vector<QString> out;
  for (auto* b : buttons_) out.push_back(b->text());
  return out;
}

void RadioGroup::ClearItems() {
  for (auto* b : buttons_) {
    // Ids start again at 0 after this, because AddItem takes the id from the size of buttons_. A
    // button's id, its place in buttons_ and index_ must always agree.
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  index_ = -1;
}

void RadioGroup::AddItem(const QString& text) {
  auto* b = new QRadioButton(text, this);
  group_->addButton(b, int(buttons_.size()));
  layout_->addWidget(b);
  buttons_.push_back(b);
}

void RadioGroup::SetItemIndexQuietly(int index) {
  // Without items the upper bound is -1, so any index becomes -1.
  index = std::clamp(index, -1, Count() - 1);
  index_ = index;
  if (index < 0) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // marks are cleared.
    group_->setExclusive(false);
    for (auto* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
  } else {
    buttons_[size_t(index)]->setChecked(true);
  }
}

void RadioGroup::SetItemIndexAsClick(int index) {
  const int before = index_;
  SetItemIndexQuietly(index);
  // The comparison uses the clamped index: with three items and the last one selected, asking for
  // 9 gives 2 again and runs nothing.
  if (index_ != before && OnClick) OnClick();
}

void RadioGroup::UserClicked(int id) {
  if (id == index_) return;  // a click on the selected item selects nothing new
  index_ = id;
  Entry(OnClick);
}

// ---------------------------------------------------------------------------------------------
RadioMenu::RadioMenu(const QString& name, QWidget* parent) : QMenu(parent) {
  setObjectName(name);
  group_ = new QActionGroup(this);
  group_->setExclusive(true);
}

QAction* RadioMenu::AddItem(const QString& name, const QString& caption, int tag) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  a->setCheckable(true);
  a->setData(tag);
  group_->addAction(a);
  addAction(a);
  // The first item takes the mark, so a menu with items starts with a value.
  if (items_.empty()) a->setChecked(true);
  items_.push_back(a);
  connect(a, &QAction::triggered, this, [this, a](bool) {
    // The mark is set outside the guard and stays even when the handler fails. Picking the item
    // that is already checked also runs OnItemClick, unlike a RadioGroup.
    a->setChecked(true);
    Entry([this, a] {
      if (OnItemClick) OnItemClick(a);
    });
  });
  return a;
}

int RadioMenu::CheckedIndex() const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->isChecked()) return int(i);
  return -1;
}

void RadioMenu::SetCheckedIndex(int index) {
  if (index < 0 || index >= int(items_.size()))
    Raise(FormatMessage("List index out of bounds (%d)", {IntToStr(index)}));
  // setChecked does not emit triggered, so OnItemClick does not run for a change from code.
  items_[size_t(index)]->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
SpeedButton::SpeedButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
  setText(caption);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(this, &QToolButton::clicked, this, [this](bool) { Entry(OnClick); });
}

Button::Button(const QString& caption, int modalResult, QWidget* parent)
    : QPushButton(caption, parent), ModalResult(modalResult) {
  connect(this, &QPushButton::clicked, this, [this](bool) {
    Entry(OnClick);
    // The result is read after the handler, so a handler can set ModalResult to mrNone to keep the
    // dialog open. In a window that is not a QDialog nothing is closed.
    if (ModalResult != mrNone)
      if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(ModalResult);
  });
}

Swatch::Swatch(Color color, QWidget* parent) : QFrame(parent), color_(color) {
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  // The colour is the palette's Window colour, which a child widget paints only when it fills its
  // background.
  setAutoFillBackground(true);
  SetColor(color);
}

void Swatch::SetColor(Color color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(ColorR(color), ColorG(color), ColorB(color)));
  setPalette(p);
}

void Swatch::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed, even with the pointer elsewhere. Letting
  // go outside the swatch therefore cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Entry(OnClick);
  QFrame::mouseReleaseEvent(event);
}

TabSheet::TabSheet(QTabWidget* pages, const QString& caption) : QWidget(pages), pages_(pages) {
  pages_->addTab(this, caption);
}

// The tab holds the only copy of the caption. The index is looked up each time, so the tabs may
// change their order.
QString TabSheet::Caption() const { return pages_->tabText(pages_->indexOf(const_cast<TabSheet*>(this))); }

void TabSheet::SetCaption(const QString& caption) {
  pages_->setTabText(pages_->indexOf(this), caption);
}

// ---------------------------------------------------------------------------------------------
QString ComponentCaption(const Component& c) {
  // The casts are unchecked. A radio group has no caption here and yields an empty string.
  switch (c.Kind) {
    case ComponentKind::SpeedButton:
    case ComponentKind::Button:
    case ComponentKind::CheckBox:
      return static_cast<QAbstractButton*>(c.Object)->text();
    case ComponentKind::MenuItem:
      return static_cast<QAction*>(c.Object)->text();
    case ComponentKind::Label:
      return static_cast<QLabel*>(c.Object)->text();
    case ComponentKind::TabSheet:
      return static_cast<TabSheet*>(c.Object)->Caption();
    case ComponentKind::RadioGroup:
      break;
  }
  return QString();
}

void SetComponentCaption(const Component& c, const QString& caption) {
  switch (c.Kind) {
    case ComponentKind::SpeedButton:
    case ComponentKind::Button:
    case ComponentKind::CheckBox:
      static_cast<QAbstractButton*>(c.Object)->setText(caption);
      break;
    case ComponentKind::MenuItem:
      static_cast<QAction*>(c.Object)->setText(caption);
      break;
    case ComponentKind::Label:
      // setText is not virtual, so calling it through QLabel would skip the size update.
      // SteadyLabel has no Q_OBJECT, so dynamic_cast is needed to recognise it.
      if (auto* steady = dynamic_cast<SteadyLabel*>(c.Object))
        steady->SetText(caption);
      else
        static_cast<QLabel*>(c.Object)->setText(caption);
      break;
    case ComponentKind::TabSheet:
      static_cast<TabSheet*>(c.Object)->SetCaption(caption);
      break;
    case ComponentKind::RadioGroup:
      break;
  }
}

Edit* NewEdit(const char* name, const QString& text, QWidget* parent, int tag) {
  auto* e = new Edit(text, parent);
  e->setObjectName(name);
  e->Tag = tag;
  return e;
}

QLabel* NewLabel(const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

SteadyLabel::SteadyLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // The text is not handed to the QLabel constructor, because SetText must also fix the first
  // size.
  SetText(text);
}

void SteadyLabel::SetText(const QString& text) {
  setText(text);
  const QSize needed = sizeHint();
  // setFixedSize makes both limits equal, so equal limits mean a size was set before. At 80x16, a
  // text needing 60x16 changes nothing, one needing 95x16 widens the label, and one needing 60x20
  // gives 80x20. On the first call width() means nothing yet and is left out.
  const bool fixed = minimumSize() == maximumSize();
  if (!fixed || needed.width() > width() || needed.height() != height())
    setFixedSize(std::max(fixed ? width() : 0, needed.width()), needed.height());
}

// Drops the list entry but does not delete the object. An object destroyed before its form must be
// removed, or the list keeps a dangling pointer.
void Form::Remove(QObject* object) {
  std::erase_if(components_, [object](const Component& c) { return c.Object == object; });
}

DialogForm::DialogForm(const std::string& name, const QString& caption, QWidget* parent)
    : QDialog(parent), Form(name) {
  setObjectName(ToQ(name));
  setWindowTitle(caption);
}

}  // namespace qv
