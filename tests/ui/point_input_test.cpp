// Placing points on the real main window: clicks, drags and marker presses delivered through the
// window, the point keys' routine under the mouse pointer, the input modes, "Next" and the swaps.
#include <QCursor>
#include <QRadioButton>
#include <QScrollBar>

#include "tests/ui/picture_area_fixture.h"

namespace qv {
namespace {

using PointInputTest = test::PictureAreaTest;

// A click stores the picture pixel under the pointer, at any zoom, offset and scroll position.
TEST_F(PointInputTest, ClicksStoreThePixelUnderThePointer) {
  OpenFrames({{1000, 800}, {1000, 800}});
  PictureArea& p = *f.Picture;

  // Zoom 200: a left click at (100, 60) of the shown picture stores (50, 30).
  p.TrackBar3->SetPosition(200);
  test::Click(p.CheckBox6);
  ASSERT_EQ(S.ZoomPercent, 200);
  ASSERT_EQ(p.Image1->size(), QSize(2000, 1600));
  ClickAt(p.Image1, {100, 60});
  EXPECT_EQ(Rec(0).Point1, (TPoint{50, 30}));
  // A right press on a marker sends marker 2 away: (-3, -3) at 200% (the division truncates).
  p.ScrollBox1->horizontalScrollBar()->setValue(0);
  ClickAt(p.Shape1, {3, 3}, Qt::RightButton);
  EXPECT_EQ(MarkerAt(1), (TPoint{-10, -10}));
  EXPECT_EQ(Rec(0).Point2, (TPoint{-3, -3}));
  EXPECT_EQ(MarkerAt(0), (TPoint{97, 57}));  // the pressed marker stays

  // Offset (40, 10) at 100%, scrolled right by 25: a right click at (100, 60) of the picture puts
  // marker 2's centre at view (115, 70) and stores (100, 60).
  test::Click(p.CheckBox6);
  ASSERT_EQ(S.ZoomPercent, 100);
  f.Settings->Edit8->SetText("40");
  f.Settings->Edit9->SetText("10");
  p.ScrollBox1->horizontalScrollBar()->setValue(25);
  ASSERT_EQ(f.Picture->ScrollPosition(), (TPoint{25, 0}));
  ClickAt(p.Image1, {100, 60}, Qt::RightButton);
  EXPECT_EQ(MarkerAt(1), (TPoint{112, 67}));
  EXPECT_EQ(Rec(0).Point2, (TPoint{100, 60}));
  // Shift picks markers 3 and 4.
  ClickAt(p.Image1, {7, 8}, Qt::LeftButton, Qt::ShiftModifier);
  ClickAt(p.Image1, {9, 11}, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(Rec(0).Point3, (TPoint{7, 8}));
  EXPECT_EQ(Rec(0).Point4, (TPoint{9, 11}));
  EXPECT_EQ(Rec(0).Point2, (TPoint{100, 60}));

  // Back at no offset and no scrolling, the marker sent away stores (-7, -7).
  f.Settings->Edit8->SetText("0");
  f.Settings->Edit9->SetText("0");
  p.ScrollBox1->horizontalScrollBar()->setValue(0);
  ClickAt(p.Shape3, {2, 2}, Qt::LeftButton);
  EXPECT_EQ(Rec(0).Point1, (TPoint{-7, -7}));
  EXPECT_TRUE(errors.Messages.empty());
}

// The buttons, the input mode and "Next".
TEST_F(PointInputTest, ButtonsModesAndNext) {
  OpenFrames({{200, 150}, {200, 150}, {200, 150}});
  PictureArea& p = *f.Picture;
  Rec(1).Point1 = {20, 30};
  Rec(1).Point2 = {40, 50};
  f.Settings->CheckBox12->SetChecked(true);

  // The middle button: nothing moves, nothing is stored, "Next" does not step.
  const TPoint before = MarkerAt(0);
  ClickAt(p.Image1, {50, 50}, Qt::MiddleButton);
  EXPECT_EQ(MarkerAt(0), before);
  EXPECT_FALSE(S.ProjectChanged);
  EXPECT_EQ(S.Undo.Size(), 1u);
  EXPECT_EQ(f.Bottom->TrackBar1->Position(), 0);

  // "Fast input" on the last frame: the point is stored and the frame stays.
  GoTo(2);
  ClickAt(p.Image1, {50, 60});
  EXPECT_EQ(Rec(2).Point1, (TPoint{50, 60}));
  EXPECT_EQ(f.Bottom->TrackBar1->Position(), 2);
  // Below the last frame it stores, then shows the next frame.
  GoTo(0);
  ClickAt(p.Image1, {51, 61}, Qt::RightButton);
  EXPECT_EQ(Rec(0).Point2, (TPoint{51, 61}));
  EXPECT_EQ(f.Bottom->TrackBar1->Position(), 1);
  EXPECT_EQ(f.Bottom->Label5->text(), "2/3");
  EXPECT_EQ(MarkerAt(0), (TPoint{17, 27}));

  // "Extra fast input": the click moves the marker, stores nothing, and the next frame is shown
  // with its own points.
  Rec(2) = tframe{};
  Rec(2).Point1 = {5, 6};
  f.Settings->PopupMenu1->ItemActions()[1]->trigger();
  const tframe shown = Rec(1);
  const size_t undo = S.Undo.Size();
  ClickAt(p.Image1, {150, 100});
  EXPECT_EQ(Rec(1), shown);
  EXPECT_EQ(S.Undo.Size(), undo);
  EXPECT_EQ(f.Bottom->TrackBar1->Position(), 2);
  EXPECT_EQ(MarkerAt(0), (TPoint{2, 3}));
  EXPECT_TRUE(errors.Messages.empty());
}

// A click on the picture, or beside it in the picture area, leaves the keyboard focus on the frame
// slider (whose keys place points and step frames), also when the click stores nothing.
TEST_F(PointInputTest, ClicksLeaveTheFocusOnTheFrameSlider) {
  OpenFrames({{300, 200}});
  PictureArea& p = *f.Picture;
  f.Settings->PopupMenu1->ItemActions()[1]->trigger();  // "Extra fast input": a click stores nothing
  f.setfocusClick();
  ASSERT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
  ClickAt(p.Image1, {40, 30});
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
  ClickAt(p.ScrollBox1->viewport(), {p.ScrollBox1->viewport()->width() - 5, p.ScrollBox1->viewport()->height() - 5});
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
  ClickAt(p.Panel2, {1, 1});
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
}

// A right press on a marker sends marker 2 away and stores it; the drag that follows reports to
// the pressed marker and brings marker 2 back under the pointer. Shift + right drags marker 4.
TEST_F(PointInputTest, MarkerDragsThroughTheWindow) {
  OpenFrames({{300, 200}});
  PictureArea& p = *f.Picture;
  f.Settings->PopupMenu1->ItemActions()[2]->trigger();  // drags store in every mode
  p.SetMarkerLeftTop(2, {47, 47});
  Mouse(QTest::MousePress, p.Shape3, {3, 3}, Qt::RightButton);
  EXPECT_EQ(MarkerAt(1), (TPoint{-10, -10}));
  EXPECT_EQ(MarkerAt(2), (TPoint{47, 47}));  // marker 3 stays
  EXPECT_EQ(Rec(0).Point2, (TPoint{-7, -7}));
  EXPECT_EQ(Rec(0).Point3, (TPoint{50, 50}));
  EXPECT_EQ(S.Undo.Size(), 2u);
  for (QPoint at : {QPoint(60, 70), QPoint(120, 90)}) {
    Mouse(QTest::MouseMove, p.Image1, at);
    EXPECT_EQ(CentreOf(1), (TPoint{at.x(), at.y()}));
    EXPECT_EQ(Rec(0).Point2, (TPoint{at.x(), at.y()}));
  }
  // Beyond the picture the marker still follows, and the point outside the picture is stored.
  Mouse(QTest::MouseMove, f.Bottom->Label5, {2, 2});
  EXPECT_EQ(CentreOf(1), ViewOf(f.Bottom->Label5, {2, 2}));
  EXPECT_EQ(Rec(0).Point2, ViewOf(f.Bottom->Label5, {2, 2}));
  Mouse(QTest::MouseRelease, f.Bottom->Label5, {2, 2}, Qt::RightButton);
  EXPECT_EQ(S.Undo.Size(), 2u);  // one undo entry for the whole drag

  // A move with no button held does nothing.
  const TPoint still = MarkerAt(1);
  Mouse(QTest::MouseMove, p.Image1, {10, 10});
  EXPECT_EQ(MarkerAt(1), still);

  Mouse(QTest::MousePress, p.Image1, {30, 30}, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(CentreOf(3), (TPoint{30, 30}));
  for (QPoint at : {QPoint(31, 40), QPoint(200, 150)}) {
    QTest::mouseEvent(QTest::MouseMove, f.windowHandle(), Qt::NoButton, Qt::ShiftModifier,
                      f.windowHandle()->mapFromGlobal(p.Image1->mapToGlobal(at)));
    EXPECT_EQ(CentreOf(3), (TPoint{at.x(), at.y()}));
  }
  Mouse(QTest::MouseRelease, p.Image1, {200, 150}, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(Rec(0).Point4, (TPoint{200, 150}));
  EXPECT_EQ(CentreOf(1), ViewOf(f.Bottom->Label5, {2, 2}));  // marker 2 stayed
  EXPECT_TRUE(errors.Messages.empty());
}

// The point keys' routine places under the mouse pointer wherever it is.
TEST_F(PointInputTest, PointKeysPlaceUnderThePointer) {
  OpenFrames({{200, 150}, {200, 150}, {200, 150}});
  PictureArea& p = *f.Picture;
  // "1" with "Extra fast input - Point 2" marked: marker 1, then marker 2, each stored.
  f.Settings->PopupMenu1->ItemActions()[2]->trigger();
  QCursor::setPos(p.Image1->mapToGlobal(QPoint(70, 40)));
  f.PlacePointsAtCursor('1');
  EXPECT_EQ(Rec(0).Point1, (TPoint{70, 40}));
  EXPECT_EQ(Rec(0).Point2, (TPoint{70, 40}));
  // The frame steps pass '0': only the marked item's marker.
  QCursor::setPos(p.Image1->mapToGlobal(QPoint(20, 10)));
  f.PlacePointsAtCursor('0');
  EXPECT_EQ(Rec(0).Point1, (TPoint{70, 40}));
  EXPECT_EQ(Rec(0).Point2, (TPoint{20, 10}));

  // "9" with "Next" and "Backward" at frame 0: marker 4 is stored on frame 0, the frame stays and
  // the frame change runs (it shows the file name again).
  f.Settings->PopupMenu1->ItemActions()[0]->trigger();
  test::Click(f.Settings->RadioGroup2->Button(1));
  f.Settings->CheckBox12->SetChecked(true);
  f.Bottom->Label9->setText("stale");
  QCursor::setPos(p.Image1->mapToGlobal(QPoint(33, 44)));
  f.PlacePointsAtCursor('9');
  EXPECT_EQ(Rec(0).Point4, (TPoint{33, 44}));
  EXPECT_EQ(f.Bottom->TrackBar1->Position(), 0);
  EXPECT_EQ(f.Bottom->Label9->text().toStdString(), folder.Path() + "frame0.bmp KEY");

  // Far from the picture: the point outside the picture is stored as such, and "Forward" steps.
  test::Click(f.Settings->RadioGroup2->Button(0));
  QCursor::setPos(f.Effect->SpeedButton4->mapToGlobal(QPoint(1, 1)));
  const TPoint away = ViewOf(f.Effect->SpeedButton4, {1, 1});
  f.PlacePointsAtCursor('7');
  EXPECT_EQ(Rec(0).Point3, away);
  EXPECT_EQ(f.Bottom->TrackBar1->Position(), 1);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(PointInputTest, Swaps) {
  OpenFrames({{200, 150}});
  PictureArea& p = *f.Picture;
  for (int i = 0; i < 4; ++i) p.SetMarkerLeftTop(i, {10 * i + 7, 2 * i + 7});
  test::Click(f.Bottom->SpeedButton10);
  EXPECT_EQ(Rec(0).Point1, (TPoint{20, 12}));
  EXPECT_EQ(Rec(0).Point2, (TPoint{10, 10}));

  // "P3><P4" in an "Extra fast input" mode changes the markers, not the record, until the next store.
  f.Settings->PopupMenu1->ItemActions()[4]->trigger();
  test::Click(f.Bottom->SpeedButton21);
  EXPECT_EQ(MarkerAt(2), (TPoint{37, 13}));
  EXPECT_EQ(MarkerAt(3), (TPoint{27, 11}));
  EXPECT_EQ(Rec(0).Point3, (TPoint{30, 14}));
  EXPECT_EQ(Rec(0).Point4, (TPoint{40, 16}));
  test::Click(f.Effect->SpeedButton4);
  EXPECT_EQ(Rec(0).Point3, (TPoint{40, 16}));
  EXPECT_EQ(Rec(0).Point4, (TPoint{30, 14}));
  // In "Fast input" it stores at once.
  f.Settings->PopupMenu1->ItemActions()[0]->trigger();
  test::Click(f.Bottom->SpeedButton21);
  EXPECT_EQ(Rec(0).Point3, (TPoint{30, 14}));
  EXPECT_EQ(Rec(0).Point4, (TPoint{40, 16}));
}

// Beside the picture (in the area, on its frame panel, in the content left free by the offset)
// a click still puts the marker's centre under the pointer, also while the area is scrolled.
TEST_F(PointInputTest, ClicksBesideAScrolledPicture) {
  OpenFrames({{1000, 800}});
  PictureArea& p = *f.Picture;
  f.Settings->Edit8->SetText("60");
  p.ScrollBox1->horizontalScrollBar()->setValue(20);
  p.ScrollBox1->verticalScrollBar()->setValue(100);
  ASSERT_EQ(p.ScrollPosition(), (TPoint{20, 100}));
  QWidget* viewport = p.ScrollBox1->viewport();
  ASSERT_EQ(viewport->childAt(20, 200), p.Content);  // left of the picture
  ClickAt(viewport, {20, 200});
  EXPECT_EQ(CentreOf(0), (TPoint{20, 200}));
  EXPECT_EQ(Rec(0).Point1, (TPoint{-20, 300}));

  ClickAt(p.Panel2, {1, 1}, Qt::RightButton);
  EXPECT_EQ(CentreOf(1), ViewOf(p.Panel2, {1, 1}));

  // Beyond a small picture, on the area itself.
  OpenFrames({{50, 40}});
  f.Settings->Edit8->SetText("0");
  ASSERT_EQ(p.ScrollPosition(), (TPoint{0, 0}));
  ASSERT_EQ(viewport->childAt(200, 100), nullptr);
  ClickAt(viewport, {200, 100});
  EXPECT_EQ(Rec(0).Point1, (TPoint{200, 100}));
  EXPECT_TRUE(errors.Messages.empty());
}

// The input mode menu: the picture area is red while an "Extra fast input" item is marked.
TEST_F(PointInputTest, TheInputModeMenu) {
  RadioMenu* menu = f.Settings->PopupMenu1;
  const QColor face = f.Picture->Background();
  EXPECT_NE(face, QColor(255, 0, 0));
  for (int item : {1, 2, 3, 4}) {
    menu->ItemActions()[size_t(item)]->trigger();
    EXPECT_EQ(menu->CheckedIndex(), item);
    EXPECT_EQ(f.Picture->Background(), QColor(255, 0, 0));
  }
  menu->ItemActions()[0]->trigger();
  EXPECT_EQ(f.Picture->Background(), face);
}

// Mask mode: presses go to the mask handlers and place no points; moves over the area paint;
// moves over a marker with a button held still place the point.
TEST_F(PointInputTest, MaskModeSendsTheMouseToTheMask) {
  OpenFrames({{200, 150}});
  PictureArea& p = *f.Picture;
  std::vector<std::string> mask;
  auto record = [&mask](const char* what) {
    return [&mask, what](const AreaMouse& m) {
      mask.push_back(std::string(what) + " " + std::to_string(m.Local.x) + "," + std::to_string(m.Local.y));
    };
  };
  p.OnMaskDown = record("down");
  p.OnMaskMove = record("move");
  p.SetMaskMode(true);
  p.SetMarkerLeftTop(0, {97, 97});
  Mouse(QTest::MousePress, p.Image1, {10, 20}, Qt::LeftButton);
  Mouse(QTest::MouseMove, p.Image1, {11, 21});
  Mouse(QTest::MouseRelease, p.Image1, {11, 21}, Qt::LeftButton);
  ClickAt(p.Shape1, {3, 3}, Qt::RightButton);  // a marker press places nothing
  EXPECT_EQ(mask, (std::vector<std::string>{"down 10,20", "move 11,21"}));
  EXPECT_FALSE(S.ProjectChanged);
  EXPECT_EQ(MarkerAt(0), (TPoint{97, 97}));

  Mouse(QTest::MousePress, p.Shape1, {3, 3}, Qt::LeftButton);
  Mouse(QTest::MouseMove, p.Shape1, {10, 3});
  Mouse(QTest::MouseRelease, p.Image1, {107, 100}, Qt::LeftButton);  // where the move ended
  EXPECT_EQ(CentreOf(0), (TPoint{107, 100}));
  EXPECT_EQ(Rec(0).Point1, (TPoint{107, 100}));

  p.SetMaskMode(false);
  mask.clear();
  ClickAt(p.Image1, {15, 25});
  EXPECT_TRUE(mask.empty());
  EXPECT_EQ(Rec(0).Point1, (TPoint{15, 25}));
}

}  // namespace
}  // namespace qv
