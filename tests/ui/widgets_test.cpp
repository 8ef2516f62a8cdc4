// The window-layer helpers: what runs a handler and what does not.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <QTimer>

#include "tests/ui/ui_support.h"
#include "widgets/vcl.h"

namespace qv {
namespace {

TEST(TrackBarTest, SettersFromCodeAreQuietAndKeepTheRange) {
  TrackBar bar(Qt::Horizontal);
  bar.SetRange(0, 10);
  int changes = 0;
  bar.OnChange = [&] { ++changes; };

  bar.SetPosition(7);
  EXPECT_EQ(bar.Position(), 7);
  bar.SetPosition(25);  // clamped
  EXPECT_EQ(bar.Position(), 10);
  bar.SetMax(4);  // moves the position onto the new maximum, still quietly
  EXPECT_EQ(bar.Position(), 4);
  bar.SetMax(-1);  // below the minimum: not applied
  EXPECT_EQ(bar.Max(), 4);
  bar.SetMin(9);  // above the maximum: not applied
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(changes, 0);

  // A user's key press moves it and runs the handler once.
  bar.show();
  test::Key(&bar, Qt::Key_Left);
  EXPECT_EQ(bar.Position(), 3);
  EXPECT_EQ(changes, 1);
}

TEST(EditTest, TextFromCodeRunsTheHandlerOnlyWhenItChanges) {
  Edit edit("5");
  std::vector<std::string> seen;
  edit.OnChange = [&] { seen.push_back(edit.Text()); };
  edit.SetText("5");
  edit.SetText("6");
  edit.SetText(std::string("6"));
  EXPECT_EQ(seen, std::vector<std::string>{"6"});

  // Set from code, an error in the handler reaches the caller (it stops the outer handler).
  edit.OnChange = [] { Raise("boom"); };
  EXPECT_THROW(edit.SetText("7"), Error);

  // Typed by the user, the error goes to the error box instead.
  test::ErrorList errors;
  edit.show();
  test::Key(&edit, Qt::Key_1, "1");
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"boom"});
}

TEST(UpDownTest, StepsFromTheEditStaysInRangeAndRunsThePressHandlerAfter) {
  Edit edit("3");
  UpDown updown(&edit, 2, 4, 3);
  std::vector<std::string> atPress;
  updown.OnMouseDown = [&] { atPress.push_back(edit.Text()); };
  int editChanges = 0;
  edit.OnChange = [&] { ++editChanges; };

  test::Click(updown.UpButton());
  test::Click(updown.UpButton());  // at the maximum already
  EXPECT_EQ(updown.Position(), 4);
  EXPECT_EQ(edit.Text(), "4");

  edit.SetText("free text");  // the edit keeps any text
  test::Click(updown.DownButton());
  EXPECT_EQ(edit.Text(), "3");  // from its own position

  edit.SetText("9");  // a typed number is where the step starts, taken into the range
  test::Click(updown.DownButton());
  EXPECT_EQ(edit.Text(), "3");

  EXPECT_EQ(atPress, (std::vector<std::string>{"4", "4", "3", "3"}));
  EXPECT_EQ(editChanges, 5);  // "4", "free text", "3", "9", "3"

  updown.SetPosition(1);
  EXPECT_EQ(updown.Position(), 2);
  EXPECT_EQ(edit.Text(), "2");
  EXPECT_EQ(updown.UpButton()->focusPolicy(), Qt::NoFocus);
}

TEST(CheckBoxTest, StateFromCodeRunsTheClickHandlerOnlyWhenItChanges) {
  CheckBox box("Tick", false);
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  box.SetChecked(false);
  EXPECT_EQ(clicks, 0);
  box.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box.show();
  test::Click(&box);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 2);
}

TEST(RadioGroupTest, ClickSetterAndQuietSetter) {
  RadioGroup group("Points", {"a", "b", "c"}, 0);
  int clicks = 0;
  group.OnClick = [&] { ++clicks; };

  struct Case {
    bool asClick;
    int set;
    int expected;
    int clicksAfter;
  } cases[] = {
      {false, 2, 2, 0},   // quiet
      {true, 1, 1, 1},    // as a click
      {true, 1, 1, 1},    // the same item again: nothing new is selected
      {false, 7, 2, 1},   // clamped to the last item
      {false, -5, -1, 1}, // clamped to no selection
      {true, 0, 0, 2},
  };
  for (const Case& c : cases) {
    if (c.asClick) group.SetItemIndexAsClick(c.set);
    else group.SetItemIndexQuietly(c.set);
    EXPECT_EQ(group.ItemIndex(), c.expected) << c.set;
    EXPECT_EQ(clicks, c.clicksAfter) << c.set;
  }
  for (int i = 0; i < group.Count(); ++i) EXPECT_EQ(group.Button(i)->isChecked(), i == 0);

  group.show();
  test::Click(group.Button(2));
  EXPECT_EQ(group.ItemIndex(), 2);
  EXPECT_EQ(clicks, 3);
  test::Click(group.Button(2));  // already selected
  EXPECT_EQ(clicks, 3);
}

TEST(RadioMenuTest, CheckedIndexIsTheValue) {
  RadioMenu menu("PopupMenu4");
  menu.AddItem("Normal1", "Normal");
  menu.AddItem("Clash1", "Clash");
  QAction* image = menu.AddItem("Image4", "Image", 2);
  EXPECT_EQ(menu.CheckedIndex(), 0);  // the first item at design time

  menu.SetCheckedIndex(1);
  EXPECT_EQ(menu.CheckedIndex(), 1);
  EXPECT_FALSE(menu.ItemActions()[0]->isChecked());
  try {
    menu.SetCheckedIndex(3);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_EQ(menu.CheckedIndex(), 1);

  QAction* clicked = nullptr;
  menu.OnItemClick = [&](QAction* a) {
    clicked = a;
    EXPECT_EQ(menu.CheckedIndex(), 2);  // marked before the handler runs
  };
  image->trigger();
  EXPECT_EQ(clicked, image);
  EXPECT_EQ(image->objectName(), "Image4");
  EXPECT_EQ(image->data().toInt(), 2);
}

// Counts the layout requests a widget receives.
struct LayoutRequests : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest) ++count;
    return false;
  }
};

TEST(SteadyLabelTest, ATextThatFitsLaysNothingOutAgainALongerOneGrowsTheLabel) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* label = new SteadyLabel("1/100", &window);
  auto* after = new QLabel("after", &window);
  row->addWidget(label);
  row->addWidget(after);
  row->addStretch(1);
  window.show();
  QCoreApplication::processEvents();
  const int start = label->width();
  EXPECT_EQ(label->text(), "1/100");
  EXPECT_GE(start, label->sizeHint().width());

  LayoutRequests requests;
  window.installEventFilter(&requests);
  label->SetText("2/100");
  label->SetText("9/100");
  QCoreApplication::processEvents();
  EXPECT_EQ(requests.count, 0);
  EXPECT_EQ(label->text(), "9/100");
  EXPECT_EQ(label->width(), start);

  // A text that needs more room grows the label and moves what follows it; a shorter one later
  // keeps the room it has.
  const int afterAt = after->x();
  label->SetText("10000/100000");
  QCoreApplication::processEvents();
  EXPECT_GE(requests.count, 1);
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_GT(label->width(), start);
  EXPECT_GT(after->x(), afterAt);
  const int grown = label->width();
  label->SetText("1/1");
  EXPECT_EQ(label->width(), grown);

  // A caption given by a language file goes through the same rule.
  SetComponentCaption(Component{"Label5", ComponentKind::Label, label}, "a caption much longer than every counter was");
  EXPECT_EQ(label->text(), "a caption much longer than every counter was");
  EXPECT_GE(label->width(), label->sizeHint().width());
}

TEST(NoFocusTest, SpeedButtonsAndSwatchesLeaveTheFocusWhereItIs) {
  QWidget window;
  auto* edit = new Edit("x", &window);
  auto* button = new SpeedButton("Go", &window);
  auto* swatch = new Swatch(MakeColor(0, 255, 0), &window);
  swatch->setGeometry(0, 40, 20, 20);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  swatch->OnClick = [&] { ++clicks; };
  window.show();
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  test::Click(button);
  test::Click(swatch);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(swatch->GetColor(), MakeColor(0, 255, 0));
  swatch->SetColor(MakeColor(1, 2, 3));
  EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(1, 2, 3));
}

TEST(GuardTest, AnErrorInAClickIsShownAndStopsOnlyThatHandler) {
  test::ErrorList errors;
  SpeedButton button("Go");
  int before = 0, after = 0;
  button.OnClick = [&] {
    ++before;
    Raise("'x' is not a valid integer value");
    ++after;
  };
  button.show();
  test::Click(&button);  // must not throw through Qt
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'x' is not a valid integer value"});
}

TEST(ModalResultTest, OkCancelEscapeCloseBoxAndClear) {
  struct Case {
    const char* what;
    std::function<void(DialogForm&, Button&, Button&, Button&)> act;
    int expected;
  } cases[] = {
      {"OK", [](DialogForm&, Button& ok, Button&, Button&) { ok.click(); }, mrOk},
      {"Cancel", [](DialogForm&, Button&, Button& cancel, Button&) { cancel.click(); }, mrCancel},
      {"Escape", [](DialogForm& d, Button&, Button&, Button&) { test::Key(&d, Qt::Key_Escape); }, mrCancel},
      {"close box", [](DialogForm& d, Button&, Button&, Button&) { d.close(); }, mrCancel},
      {"Clear", [](DialogForm&, Button&, Button&, Button& clear) { clear.click(); }, mrClear},
  };
  for (const Case& c : cases) {
    DialogForm dialog("Form9", "Dialog");
    auto* ok = new Button("OK", mrOk, &dialog);
    auto* cancel = new Button("Cancel", mrCancel, &dialog);
    auto* clear = new Button("Clear", mrClear, &dialog);
    ok->setGeometry(0, 0, 60, 20);
    cancel->setGeometry(0, 30, 60, 20);
    clear->setGeometry(0, 60, 60, 20);
    QTimer::singleShot(0, &dialog, [&] { c.act(dialog, *ok, *cancel, *clear); });
    EXPECT_EQ(dialog.ShowModal(), c.expected) << c.what;
  }
}

TEST(ModalResultTest, AFailingOkHandlerStillClosesWithItsResult) {
  test::ErrorList errors;
  DialogForm dialog("Form21", "Dialog");
  auto* ok = new Button("OK", mrOk, &dialog);
  ok->OnClick = [] { Raise("List index out of bounds (-1)"); };
  QTimer::singleShot(0, &dialog, [&] { ok->click(); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"List index out of bounds (-1)"});
}

// Standard buttons speak the system's language through Qt's own translations.
TEST(QtTranslationsTest, StandardButtonsFollowTheLocale) {
  QTranslator* german = InstallQtTranslations(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_NE(german, nullptr) << "Qt's German translations are not installed";
  QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Abbrechen");
  QCoreApplication::removeTranslator(german);
  delete german;
  QMessageBox english(QMessageBox::Question, "t", "q", QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(english.button(QMessageBox::Cancel)->text(), "Cancel");
}

}  // namespace
}  // namespace qv
