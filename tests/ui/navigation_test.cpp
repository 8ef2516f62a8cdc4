// Navigation on the real main window: the frame slider's keys and the one-key table, KeyHeld
// with the automatic Preview, the wheel over the window's controls, the Goto frame dialog and
// the auto step's timer.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "editor/ui/goto_dialog.h"
#include "editor/ui/timer.h"
#include "tests/editor/navigation_fake.h"
#include "tests/ui/frames_fixture.h"

namespace qv {
namespace {

using test::Log;
using test::SpyCommands;

// Counts the key presses that reach a widget itself, after whatever its children did with them.
class KeysArriving : public QObject {
 public:
  explicit KeysArriving(QWidget* w) : w_(w) { w->installEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == w_ && event->type() == QEvent::KeyPress) ++count;
    return false;
  }

 private:
  QWidget* w_;
};

class NavigationTest : public test::FramesFixture {
 protected:
  TrackBar* Slider() { return f.Bottom->TrackBar1; }
};

TEST_F(NavigationTest, TheFrameSliderRunsTheTableOnceAndNothingReachesTheWindow) {
  Clip(5, 2);
  SpyCommands spy;
  f.Shortcuts = &spy;
  KeysArriving window(&f);
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    Log log;
  } cases[] = {
      {"k", Qt::Key_K, Qt::NoModifier, "k", {"preview"}},
      {"K", Qt::Key_K, Qt::ShiftModifier, "K", {"preview"}},
      {"top-row 4", Qt::Key_4, Qt::NoModifier, "4", {"step backward"}},
      {"keypad 4", Qt::Key_4, Qt::KeypadModifier, "4", {"step backward"}},
      {"keypad 9", Qt::Key_9, Qt::KeypadModifier, "9", {"points 9"}},
      {"space", Qt::Key_Space, Qt::NoModifier, " ", {"auto step"}},
      {"f", Qt::Key_F, Qt::NoModifier, "f", {"mark in"}},
      {"T", Qt::Key_T, Qt::ShiftModifier, "T", {"mark out"}},
      {"Alt+L", Qt::Key_L, Qt::AltModifier, "l", {}},
      {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, "\x0b", {}},
      {"Meta+U", Qt::Key_U, Qt::MetaModifier, "u", {}},
      {"an unknown key", Qt::Key_Z, Qt::NoModifier, "z", {}},
      {"a key that types nothing", Qt::Key_F5, Qt::NoModifier, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spy.log.clear();
    window.count = 0;
    test::Type(Slider(), c.key, c.mods, QString::fromLatin1(c.text));
    EXPECT_EQ(spy.log, c.log);
    EXPECT_EQ(window.count, 0);
  }
  EXPECT_EQ(Frame(), 2);  // only the spy ran

  // Ctrl+C is the Edit menu's Copy, whatever the table says about "C".
  QSignalSpy copied(f.Copy1, &QAction::triggered);
  spy.log.clear();
  QTest::keyClick(Slider(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copied.count(), 1);
  EXPECT_TRUE(spy.log.empty());
}

TEST_F(NavigationTest, TheWindowRunsTheTableOnlyWithTheFocusOnItself) {
  Clip(5, 2);
  SpyCommands spy;
  f.Shortcuts = &spy;
  // A control that does not take "k" hands it on to the window, which leaves it.
  f.Navigation->CheckBox13->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), f.Navigation->CheckBox13);
  test::Type(f.Navigation->CheckBox13, Qt::Key_K, Qt::NoModifier, "k");
  EXPECT_TRUE(spy.log.empty());
  // With no control focused the window gets the key itself.
  QApplication::focusWidget()->clearFocus();
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  test::Type(&f, Qt::Key_K, Qt::NoModifier, "k");
  test::Type(&f, Qt::Key_K, Qt::AltModifier, "k");
  EXPECT_EQ(spy.log, Log{"preview"});
}

TEST_F(NavigationTest, TheTableRunsTheWindowsCommands) {
  Clip(5, 2);
  CapturePoints();
  auto type = [&](int key, const char* text) { test::Type(Slider(), key, Qt::NoModifier, text); };
  type(Qt::Key_P, "p");
  EXPECT_EQ(Frame(), 3);
  type(Qt::Key_6, "6");
  EXPECT_EQ(Frame(), 4);
  type(Qt::Key_6, "6");  // at the end: no points, no frame change
  EXPECT_EQ(CapturedOn(), (Frames{2, 3}));
  type(Qt::Key_O, "o");
  EXPECT_EQ(Frame(), 3);
  type(Qt::Key_Q, "q");
  EXPECT_EQ(f.Bottom->Edit4->Text(), "1");
  type(Qt::Key_8, "8");  // the last layer: stays
  EXPECT_EQ(f.Bottom->Edit4->Text(), "1");
  type(Qt::Key_A, "a");
  EXPECT_EQ(f.Bottom->Edit4->Text(), "0");
  type(Qt::Key_7, "7");
  EXPECT_EQ(CapturedOn().back(), 3);
  EXPECT_EQ(S.Model.Record(3, 0)->Point3, kPointer);  // "7" places point 3
  type(Qt::Key_F, "f");
  type(Qt::Key_T, "t");
  // Mark in and Mark out on frame index 3.
  EXPECT_EQ(app.Form5->Edit1->Text(), "4");
  EXPECT_EQ(app.Form5->Edit2->Text(), "4");
  EXPECT_EQ(Slider()->SelStart(), 3);
  EXPECT_EQ(Slider()->SelEnd(), 3);
  type(Qt::Key_U, "u");
  EXPECT_FALSE(f.Effect->CheckBox1->Checked());
  type(Qt::Key_U, "U");
  EXPECT_TRUE(f.Effect->CheckBox1->Checked());
  EXPECT_EQ(QApplication::focusWidget(), Slider());
  // L stores the panel: the record takes the typed width.
  f.Effect->Edit1->SetText("9");
  type(Qt::Key_L, "l");
  EXPECT_EQ(S.Model.Record(3, 0)->Width1, 9);
  EXPECT_TRUE(S.ProjectChanged);
}

TEST_F(NavigationTest, TheSlidersOwnKeysMoveItAsItsUsersKnow) {
  Clip(25, 12);
  struct Case {
    int key;
    int32_t to;
  } cases[] = {{Qt::Key_Left, 11}, {Qt::Key_Up, 10},       {Qt::Key_Right, 11}, {Qt::Key_Down, 12},
               {Qt::Key_PageUp, 2}, {Qt::Key_PageDown, 12}, {Qt::Key_End, 24},   {Qt::Key_Home, 0}};
  std::vector<int32_t> shown;
  f.Hooks.FrameManagerFollow = [&](const std::string&, int32_t frame) { shown.push_back(frame); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    shown.clear();
    test::Type(Slider(), c.key);
    EXPECT_EQ(Frame(), c.to);
    EXPECT_EQ(shown, std::vector<int32_t>{c.to});  // one frame change per move
  }
}

TEST_F(NavigationTest, NavigationKeysHoldBackTheAutomaticPreview) {
  Clip(5, 2);
  ASSERT_TRUE(f.Effect->CheckBox1->Checked());
  ASSERT_TRUE(Drawn());
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    int32_t to;
    bool drawn;
  } cases[] = {
      {"O", Qt::Key_O, Qt::NoModifier, "o", 1, false},
      {"top-row 6", Qt::Key_6, Qt::NoModifier, "6", 2, true},
      {"keypad 6", Qt::Key_6, Qt::KeypadModifier, "6", 3, false},
      {"top-row 4", Qt::Key_4, Qt::NoModifier, "4", 2, true},
      {"keypad 4", Qt::Key_4, Qt::KeypadModifier, "4", 1, false},
      {"keypad arrow, NumLock off", Qt::Key_Right, Qt::KeypadModifier, "", 2, false},
      {"P", Qt::Key_P, Qt::NoModifier, "P", 3, false},
      {"Page Up", Qt::Key_PageUp, Qt::NoModifier, "", 0, true},
      {"End", Qt::Key_End, Qt::NoModifier, "", 4, true},
      {"Q", Qt::Key_Q, Qt::NoModifier, "q", 4, false},
      {"top-row 2", Qt::Key_2, Qt::NoModifier, "2", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Type(Slider(), c.key, c.mods, QString::fromLatin1(c.text));
    EXPECT_EQ(Frame(), c.to);
    EXPECT_EQ(Drawn(), c.drawn);
    EXPECT_FALSE(S.KeyHeld);  // its key came up
  }
}

TEST_F(NavigationTest, ShiftHeldShowsThePlainFrameUntilAKeyComesUp) {
  Clip(5, 2);
  CapturePoints();
  test::KeyDown(Slider(), Qt::Key_Shift, Qt::ShiftModifier);
  test::KeyDown(Slider(), Qt::Key_K, Qt::ShiftModifier, "K");
  EXPECT_FALSE(Drawn());  // Preview reloaded the frame and drew nothing
  test::KeyUp(Slider(), Qt::Key_K, Qt::ShiftModifier, "K");
  EXPECT_FALSE(S.KeyHeld);
  test::KeyDown(Slider(), Qt::Key_K, Qt::ShiftModifier, "K");  // Shift still down
  EXPECT_TRUE(Drawn());
  test::KeyUp(Slider(), Qt::Key_K, Qt::ShiftModifier, "K");

  // A mouse action while Shift is held on the slider: no automatic Preview either.
  test::KeyDown(Slider(), Qt::Key_Shift, Qt::ShiftModifier);
  test::Click(f.Navigation->SpeedButton7);
  EXPECT_EQ(Frame(), 3);
  EXPECT_FALSE(Drawn());
  EXPECT_EQ(QApplication::focusWidget(), Slider());
  test::KeyUp(Slider(), Qt::Key_Shift);
  test::Click(f.Navigation->SpeedButton7);
  EXPECT_EQ(Frame(), 4);
  EXPECT_TRUE(Drawn());
  EXPECT_TRUE(CapturedOn().empty());  // the step buttons capture no points
}

TEST_F(NavigationTest, AutoRepeatKeepsTheHoldAndLosingTheFocusEndsIt) {
  Clip(5, 4);
  test::KeyDown(Slider(), Qt::Key_O, Qt::NoModifier, "o");
  // The platform sends a held key as releases and presses marked as repeats.
  test::KeyUp(Slider(), Qt::Key_O, Qt::NoModifier, "o", true);
  EXPECT_TRUE(S.KeyHeld);
  test::KeyDown(Slider(), Qt::Key_O, Qt::NoModifier, "o", true);
  EXPECT_EQ(Frame(), 2);
  EXPECT_FALSE(Drawn());
  test::KeyUp(Slider(), Qt::Key_O, Qt::NoModifier, "o");
  EXPECT_FALSE(S.KeyHeld);

  // A key held while the focus goes elsewhere: its key-up will not come to the slider.
  test::KeyDown(Slider(), Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_TRUE(S.KeyHeld);
  f.Bottom->Edit4->setFocus();
  EXPECT_FALSE(S.KeyHeld);
  test::Click(f.Effect->SpeedButton5);  // Preview
  EXPECT_TRUE(Drawn());
}

void Wheel(QWidget* w, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier,
           Qt::MouseButtons buttons = Qt::NoButton) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), angle, buttons, mods, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

TEST_F(NavigationTest, TheWheelOverAnyControlStepsTheUpDownsOrTheFrames) {
  Clip(5, 2);
  LayerPanel& p = *f.Effect;
  QWidget* viewport = f.Picture->ScrollBox1->viewport();
  auto texts = [&] { return std::vector<std::string>{p.Edit1->Text(), p.Edit2->Text(), p.Edit3->Text()}; };
  using Texts = std::vector<std::string>;
  ASSERT_EQ(texts(), (Texts{"3", "3", "3"}));

  Wheel(viewport, {0, 120}, Qt::ShiftModifier);
  EXPECT_EQ(texts(), (Texts{"4", "3", "3"}));
  Wheel(p.Edit2, {0, 120}, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(texts(), (Texts{"5", "4", "3"}));
  Wheel(Slider(), {120, 0}, Qt::AltModifier);  // the platform turns Alt+wheel sideways
  EXPECT_EQ(texts(), (Texts{"5", "4", "4"}));
  Wheel(p.SpeedButton5, {0, -240}, Qt::AltModifier);
  EXPECT_EQ(texts(), (Texts{"5", "4", "2"}));
  Wheel(viewport, {0, 60}, Qt::ShiftModifier);
  EXPECT_EQ(texts(), (Texts{"5", "4", "2"}));
  p.Edit1->SetText("200");
  Wheel(viewport, {0, 120}, Qt::ShiftModifier);
  EXPECT_EQ(p.Edit1->Text(), "200");
  p.Edit1->SetText("7");  // typed: the up-down steps from the edit's number
  Wheel(viewport, {0, -120}, Qt::ShiftModifier);
  EXPECT_EQ(p.Edit1->Text(), "6");
  EXPECT_EQ(p.UpDown1->Position(), 6);
  EXPECT_FALSE(S.ProjectChanged);  // nothing stored
  EXPECT_EQ(S.Undo.Size(), 1u);
  EXPECT_EQ(S.Model.Record(2, 0)->Width1, 3);
  EXPECT_EQ(Frame(), 2);

  // No modifier: one frame per message, a notch up going back, each step capturing the points
  // on the frame it leaves.
  CapturePoints();
  Wheel(viewport, {0, 120});
  EXPECT_EQ(Frame(), 1);
  Wheel(Slider(), {0, -360});
  EXPECT_EQ(Frame(), 2);
  Wheel(p.Edit1, {0, -120});
  EXPECT_EQ(Frame(), 3);
  EXPECT_EQ(CapturedOn(), (Frames{2, 1, 2}));
  // No delta on the wheel's axis, or a button held: nothing.
  Wheel(viewport, {120, 0});
  Wheel(viewport, {0, 0});
  Wheel(viewport, {0, 120}, Qt::NoModifier, Qt::LeftButton);
  EXPECT_EQ(Frame(), 3);
  EXPECT_EQ(CapturedOn().size(), 3u);
}

TEST_F(NavigationTest, ThePictureDoesNotScrollUnderTheWheel) {
  Clip(5, 2);
  S.ShownPicture = Bitmap24(3000, 3000);
  f.PictureChanged();
  QCoreApplication::processEvents();
  QScrollBar* v = f.Picture->ScrollBox1->verticalScrollBar();
  QScrollBar* h = f.Picture->ScrollBox1->horizontalScrollBar();
  ASSERT_GT(v->maximum(), 0);
  ASSERT_GT(h->maximum(), 0);
  QWidget* viewport = f.Picture->ScrollBox1->viewport();
  for (QWidget* w : {viewport, static_cast<QWidget*>(v), static_cast<QWidget*>(h)}) {
    Wheel(w, {0, -120}, Qt::ShiftModifier);
    Wheel(w, {-120, 0});
    Wheel(w, {0, -120}, Qt::ControlModifier);
  }
  EXPECT_EQ(v->value(), 0);
  EXPECT_EQ(h->value(), 0);
  EXPECT_EQ(Frame(), 2);
}

// What the Goto dialog showed when it opened: its number and its up-down's range.
struct GotoAnswer {
  std::string shown;
  int min = 0, max = 0;
};

TEST_F(NavigationTest, GotoTakesTheTypedFrame) {
  Clip(5, 2);
  struct Case {
    const char* typed;
    bool ok;
    int32_t to;
    Log errors;
  } cases[] = {
      {"0", true, 0, {}},
      {"3", true, 2, {}},
      {"99", true, 4, {}},
      {"x", true, 2, {"'x' is not a valid integer value"}},
      {"1", false, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.Bottom->TrackBar1->SetPosition(2);
    errors.Messages.clear();
    GotoAnswer seen;
    test::ModalAnswerer answer([&](QWidget* w) {
      auto* d = static_cast<TForm6*>(w);
      seen = {d->Edit1->Text(), d->UpDown1->Min(), d->UpDown1->Max()};
      d->Edit1->SetText(c.typed);
      (c.ok ? d->Button1 : d->Button2)->click();
    });
    test::Click(f.Navigation->SpeedButton9);
    EXPECT_EQ(answer.Seen, Log{"Form6"});
    EXPECT_EQ(answer.Titles, Log{"Goto frame"});
    EXPECT_EQ(std::make_tuple(seen.shown, seen.min, seen.max), std::make_tuple(std::string("3"), 1, 5));
    EXPECT_EQ(Frame(), c.to);
    EXPECT_EQ(errors.Messages, c.errors);
  }
  // Key G opens it too.
  test::ModalAnswerer answer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  test::Type(Slider(), Qt::Key_G, Qt::NoModifier, "g");
  EXPECT_EQ(answer.Seen, Log{"Form6"});
}

TEST_F(NavigationTest, GotoCountsFramesBeyondSixteenBits) {
  Clip(40000, 39997);
  test::ModalAnswerer answer([](QWidget* w) {
    auto* d = static_cast<TForm6*>(w);
    d->UpDown1->Press(true);  // 39998 to 39999, and once more to the last frame
    d->UpDown1->Press(true);
    d->UpDown1->Press(true);  // held at the end
    d->Button1->click();
  });
  test::Click(f.Navigation->SpeedButton9);
  EXPECT_EQ(Frame(), 39999);
  EXPECT_TRUE(errors.Messages.empty());
}

class AutoStepTest : public NavigationTest {
 protected:
  void Space() { test::Type(Slider(), Qt::Key_Space, Qt::NoModifier, " "); }
  bool Red() const { return f.Navigation->Panel7->GetColor() == MakeColor(255, 0, 0); }
};

TEST_F(AutoStepTest, DesignerValues) {
  EXPECT_EQ(f.Settings->Edit15->Text(), "1000");
  EXPECT_EQ(f.Settings->Label29->text(), "Auto step interval (ms):");
  EXPECT_FALSE(f.Timer1->Enabled());
  EXPECT_FALSE(Red());
  EXPECT_EQ(f.Navigation->Panel7->GetColor(), ButtonFaceColor());
  EXPECT_EQ(f.Navigation->Edit6->Text(), "2");
  EXPECT_FALSE(f.Navigation->CheckBox13->Checked());
  EXPECT_EQ(f.Navigation->CheckBox13->text(), "Show 2 points only");
  EXPECT_TRUE(f.Picture->Image2->isHidden());
  EXPECT_TRUE(f.Picture->Image2->Stretch());
  const std::pair<SpeedButton*, const char*> buttons[] = {
      {f.Navigation->SpeedButton8, "<O"}, {f.Navigation->SpeedButton7, "P>"},  {f.Navigation->SpeedButton9, "GoTo"},
      {f.Navigation->SpeedButton17, ">"}, {f.Navigation->SpeedButton18, "| |"}, {f.Navigation->SpeedButton19, "<"},
      {f.Navigation->SpeedButton20, ">"}};
  for (const auto& [b, caption] : buttons) EXPECT_EQ(b->text(), caption);
}

TEST_F(AutoStepTest, ForwardAtTheLastFrameSwitchesOffAtTheFirstTick) {
  Clip(5, 4);
  CapturePoints();
  f.Settings->Edit15->SetText("20");
  Space();
  EXPECT_TRUE(f.Timer1->Enabled());
  EXPECT_TRUE(Red());
  QTRY_VERIFY_WITH_TIMEOUT(!f.Timer1->Enabled(), 2000);
  EXPECT_FALSE(Red());
  EXPECT_EQ(Frame(), 4);
  EXPECT_TRUE(CapturedOn().empty());
}

TEST_F(AutoStepTest, BackwardStepsWithTheExtraFastPointsToTheFirstFrame) {
  Clip(5, 2);
  CapturePoints();
  f.Settings->RadioGroup2->SetItemIndexQuietly(1);  // "Backward"
  f.Settings->Edit15->SetText("10");
  Space();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Timer1->Enabled(), 2000);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(CapturedOn(), (Frames{2, 1}));
  EXPECT_TRUE(Drawn());  // the timer's steps are previewed
}

TEST_F(AutoStepTest, AnIntervalOfZeroTurnsTheLightRedAndNeverSteps) {
  Clip(5, 0);
  f.Settings->Edit15->SetText("0");
  Space();
  EXPECT_TRUE(f.Timer1->Enabled());
  EXPECT_TRUE(Red());
  EXPECT_FALSE(f.Timer1->Ticking());
  QTest::qWait(60);
  EXPECT_EQ(Frame(), 0);
  // Bad text: the error, and the timer keeps its state, on as off.
  f.Settings->Edit15->SetText("x");
  Space();
  EXPECT_TRUE(f.Timer1->Enabled());
  EXPECT_TRUE(Red());
  f.Settings->Edit15->SetText("0");
  Space();
  EXPECT_FALSE(f.Timer1->Enabled());
  f.Settings->Edit15->SetText("x");
  Space();
  EXPECT_FALSE(f.Timer1->Enabled());
  EXPECT_FALSE(Red());
  EXPECT_EQ(errors.Messages, (Log{"'x' is not a valid integer value", "'x' is not a valid integer value"}));
}

TEST_F(AutoStepTest, AFailingTickSwitchesTheAutoStepOffAfterOneError) {
  Clip(5, 0);
  f.Settings->Edit15->SetText("5");
  Space();
  f.Bottom->Edit4->SetText("x");  // every frame change now fails
  QTest::qWait(100);
  EXPECT_EQ(errors.Messages, Log{"'x' is not a valid integer value"});
  EXPECT_FALSE(f.Timer1->Enabled());
  EXPECT_FALSE(Red());
  EXPECT_EQ(Frame(), 1);
}

}  // namespace
}  // namespace qv
