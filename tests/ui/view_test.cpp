// The view of the picture area on the real main window: the zoom switch, slider, "100" and "OK",
// the picture sizes, the offset edits, scroll-bar tracking and "Hide points".
#include <QScrollBar>

#include "editor/ui/language.h"
#include "tests/ui/picture_area_fixture.h"

namespace qv {
namespace {

using ViewTest = test::PictureAreaTest;

TEST_F(ViewTest, DesignerValues) {
  PictureArea& p = *f.Picture;
  EXPECT_EQ(std::make_tuple(p.TrackBar3->Min(), p.TrackBar3->Max(), p.TrackBar3->Position()),
            std::make_tuple(25, 400, 100));
  EXPECT_EQ(p.TrackBar3->orientation(), Qt::Vertical);
  EXPECT_EQ(p.TrackBar3->pageStep(), 50);
  EXPECT_EQ(p.TrackBar3->tickInterval(), 10);
  EXPECT_FALSE(p.CheckBox6->Checked());
  EXPECT_EQ(p.CheckBox6->text(), "Zoom");
  EXPECT_EQ(p.SpeedButton11->text(), "100");
  EXPECT_EQ(p.SpeedButton12->text(), "OK");
  EXPECT_EQ(p.Label13->text(), "100%");
  EXPECT_EQ(S.ZoomPercent, 100);
  SettingsTab& t = *f.Settings;
  EXPECT_TRUE(t.CheckBox7->Checked());
  EXPECT_EQ(t.CheckBox7->text(), "Scroll image");
  EXPECT_TRUE(p.ScrollBox1->horizontalScrollBar()->hasTracking());
  EXPECT_TRUE(p.ScrollBox1->verticalScrollBar()->hasTracking());
  EXPECT_EQ(std::make_pair(t.Edit8->Tag, t.Edit9->Tag), std::make_pair(1, 2));
  EXPECT_EQ(f.Bottom->SpeedButton23->text(), "Hide points");
  EXPECT_EQ(f.Bottom->SpeedButton10->text(), "P1><P2");
  EXPECT_EQ(f.Bottom->SpeedButton21->text(), "P3><P4");
  EXPECT_EQ(t.SpeedButton22->text(), "Input mode");
  std::vector<QString> modes;
  for (QAction* a : t.PopupMenu1->ItemActions()) modes.push_back(a->text());
  EXPECT_EQ(modes, (std::vector<QString>{"Fast input (left or right click)",
                                         "Extra fast input (Use \"O\" or \"P\" to step) - Point 1",
                                         "Extra fast input (use \"O\" or \"P\" to step) - Point 2",
                                         "Extra fast input (use \"O\" or \"P\" to step) - Point 3",
                                         "Extra fast input (use \"O\" or \"P\" to step) - Point 4"}));
  EXPECT_EQ(t.PopupMenu1->CheckedIndex(), 0);
  EXPECT_FALSE(t.CheckBox12->Checked());
  EXPECT_EQ(t.CheckBox12->text(), "Next");
  EXPECT_EQ(t.RadioGroup2->Items(), (std::vector<QString>{"Forward", "Backward"}));
  EXPECT_EQ(t.RadioGroup2->ItemIndex(), 0);
  // Every picture widget lives in the scroll area's content; the two extra images start hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{p.Image1, p.Image2, p.Image3, p.Shape1, p.Shape4})
    EXPECT_EQ(w->parentWidget(), p.Content) << w->objectName().toStdString();
  EXPECT_TRUE(p.Image2->isHidden());
  EXPECT_TRUE(p.Image3->isHidden());
  EXPECT_TRUE(p.Image2->Stretch());
  EXPECT_FALSE(p.Image1->Stretch());
  for (QWidget* w : std::initializer_list<QWidget*>{p.SpeedButton11, p.SpeedButton12, f.Bottom->SpeedButton23,
                                                    p.Image1, p.Shape1})
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
}

TEST_F(ViewTest, TheZoomSwitch) {
  PictureArea& p = *f.Picture;
  // Without a project the box unticks itself and the zoom stays 100.
  p.TrackBar3->setValue(300);  // moves without effect while unticked
  test::Click(p.CheckBox6);
  EXPECT_FALSE(p.CheckBox6->Checked());
  EXPECT_EQ(S.ZoomPercent, 100);
  EXPECT_EQ(p.TrackBar3->Position(), 100);
  EXPECT_EQ(p.Label13->text(), "100%");
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);

  OpenFrames({{120, 80}, {120, 80}});
  Rec(0).Point1 = {50, 30};
  GoTo(0);
  // Ticked with the slider away from 100: the zoom is applied at once, so the picture, the
  // markers and the next click agree with the percentage.
  p.TrackBar3->setValue(300);
  EXPECT_EQ(p.Image1->size(), QSize(120, 80));
  test::Click(p.CheckBox6);
  EXPECT_EQ(S.ZoomPercent, 300);
  EXPECT_EQ(p.Label13->text(), "300%");
  EXPECT_TRUE(p.Image1->Stretch());
  EXPECT_EQ(p.Image1->size(), QSize(360, 240));
  EXPECT_EQ(MarkerAt(0), (TPoint{147, 87}));
  test::Click(f.Effect->SpeedButton4);  // a store right away keeps the point
  EXPECT_EQ(Rec(0).Point1, (TPoint{50, 30}));
  ClickAt(p.Image1, {225, 120});  // away from the marker (a press on it would send it away)
  EXPECT_EQ(Rec(0).Point1, (TPoint{75, 40}));

  // The slider and "OK" apply while ticked.
  p.TrackBar3->setValue(50);
  EXPECT_EQ(S.ZoomPercent, 50);
  EXPECT_EQ(p.Image1->size(), QSize(60, 40));
  EXPECT_EQ(MarkerAt(0), (TPoint{34, 17}));
  p.TrackBar3->SetPosition(200);
  EXPECT_EQ(S.ZoomPercent, 50);
  test::Click(p.SpeedButton12);
  EXPECT_EQ(S.ZoomPercent, 200);
  EXPECT_EQ(p.Image1->size(), QSize(240, 160));
  EXPECT_EQ(p.Content->size(), QSize(240, 160));

  // Unticked: 100%, the natural size, the markers at 100%.
  test::Click(p.CheckBox6);
  EXPECT_EQ(S.ZoomPercent, 100);
  EXPECT_EQ(p.TrackBar3->Position(), 100);
  EXPECT_EQ(p.Label13->text(), "100%");
  EXPECT_FALSE(p.Image1->Stretch());
  EXPECT_EQ(p.Image1->size(), QSize(120, 80));
  EXPECT_EQ(MarkerAt(0), (TPoint{72, 37}));

  // "100" with the zoom ticked and the slider at 300: the natural size again.
  p.TrackBar3->SetPosition(300);
  test::Click(p.CheckBox6);
  ASSERT_EQ(p.Image1->size(), QSize(360, 240));
  test::Click(p.SpeedButton11);
  EXPECT_EQ(p.TrackBar3->Position(), 100);
  EXPECT_EQ(S.ZoomPercent, 100);
  EXPECT_EQ(p.Image1->size(), QSize(120, 80));
  EXPECT_EQ(p.Label13->text(), "100%");
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
  EXPECT_TRUE(errors.Messages.empty());
}

// Each side is its picture's times the zoom, truncated; a frame of another size is shown at its
// own size times the zoom, never stretched to the size of the frame before.
TEST_F(ViewTest, PictureSizesFollowTheirFrames) {
  OpenFrames({{720, 16}, {101, 8}, {720, 16}});
  PictureArea& p = *f.Picture;
  p.TrackBar3->SetPosition(25);
  test::Click(p.CheckBox6);
  EXPECT_EQ(p.Image1->size(), QSize(180, 4));
  GoTo(1);
  EXPECT_EQ(p.Image1->size(), QSize(25, 2));
  p.TrackBar3->setValue(50);
  EXPECT_EQ(p.Image1->size(), QSize(50, 4));
  GoTo(2);
  EXPECT_EQ(p.Image1->size(), QSize(360, 8));
  EXPECT_EQ(p.Content->size(), QSize(360, 8));
}

// The zoom apply places the markers from the record as stored, also with "Keyframe editing"
// ticked, where the frame change shows interpolated points.
TEST_F(ViewTest, TheZoomApplyPlacesTheStoredPoints) {
  OpenFrames({{100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}});
  PictureArea& p = *f.Picture;
  Rec(0).Point1 = {10, 10};
  Rec(4).Point1 = {30, 10};
  f.Settings->CheckBox9->SetChecked(true);
  test::Click(p.CheckBox6);
  GoTo(2);
  ASSERT_EQ(MarkerAt(0), (TPoint{17, 7}));  // interpolated at 100%
  p.TrackBar3->setValue(200);
  EXPECT_EQ(MarkerAt(0), (TPoint{-3, -3}));  // the stored (0, 0)
  GoTo(4);
  EXPECT_EQ(MarkerAt(0), (TPoint{57, 17}));
  p.TrackBar3->setValue(100);
  EXPECT_EQ(MarkerAt(0), (TPoint{27, 7}));
  // A layer number without a record places no marker; the zoom still applies.
  f.Bottom->Edit4->SetText("10");
  p.TrackBar3->setValue(400);
  EXPECT_EQ(MarkerAt(0), (TPoint{27, 7}));
  EXPECT_EQ(p.Image1->size(), QSize(400, 400));
  // Free text in the layer edit stops it after the zoom was taken.
  f.Bottom->Edit4->SetText("one");
  p.TrackBar3->setValue(300);
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'one' is not a valid integer value"});
  EXPECT_EQ(S.ZoomPercent, 300);
  EXPECT_EQ(p.Label13->text(), "400%");
}

// "Move image": a whole number moves the three images and the markers with them; other text is
// ignored silently.
TEST_F(ViewTest, TheOffsetEdits) {
  OpenFrames({{200, 150}});
  PictureArea& p = *f.Picture;
  Rec(0).Point1 = {20, 30};
  Rec(0).Point2 = {150, 100};
  GoTo(0);
  const TPoint marker = MarkerAt(0);
  f.Settings->Edit8->setFocus();
  QTest::keyClicks(f.Settings->Edit8, "-20");  // typed after the designer "0"
  ASSERT_EQ(f.Settings->Edit8->Text(), "0-20");
  EXPECT_EQ(S.ImageOffsetX, 0);
  f.Settings->Edit8->selectAll();
  QTest::keyClicks(f.Settings->Edit8, "-20");
  EXPECT_EQ(S.ImageOffsetX, -20);
  for (PictureImage* image : {p.Image1, p.Image2, p.Image3}) EXPECT_EQ(image->pos(), QPoint(-20, 0));
  EXPECT_EQ(MarkerAt(0), (TPoint{marker.x - 20, marker.y}));
  f.Settings->Edit9->SetText("7");
  EXPECT_EQ(p.Image1->pos(), QPoint(-20, 7));
  EXPECT_EQ(MarkerAt(0), (TPoint{marker.x - 20, marker.y + 7}));
  // A store before any redisplay keeps the points: the markers moved with the picture.
  test::Click(f.Effect->SpeedButton4);
  EXPECT_EQ(Rec(0).Point1, (TPoint{20, 30}));
  EXPECT_EQ(Rec(0).Point2, (TPoint{150, 100}));

  for (const char* text : {"", "abc", "-"}) {
    f.Settings->Edit8->SetText(text);
    EXPECT_EQ(S.ImageOffsetX, -20) << text;
    EXPECT_EQ(p.Image1->pos(), QPoint(-20, 7)) << text;
  }
  EXPECT_TRUE(errors.Messages.empty());

  // At the far ends of a coordinate nothing overflows, and coming back puts everything where it
  // was.
  f.Settings->Edit8->SetText("2147483647");
  f.Settings->Edit9->SetText("-2147483648");
  EXPECT_EQ(std::make_pair(S.ImageOffsetX, S.ImageOffsetY), std::make_pair(INT32_MAX, INT32_MIN));
  EXPECT_EQ(MarkerAt(0), (TPoint{INT32_MAX, marker.y + INT32_MIN}));  // x is held
  f.Settings->Edit8->SetText("0");
  f.Settings->Edit9->SetText("0");
  EXPECT_EQ(p.Image1->pos(), QPoint(0, 0));
  EXPECT_EQ(MarkerAt(0), marker);
  test::Click(f.Effect->SpeedButton4);
  EXPECT_EQ(Rec(0).Point1, (TPoint{20, 30}));
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(ViewTest, ScrollImageSwitchesTracking) {
  QScrollBar* h = f.Picture->ScrollBox1->horizontalScrollBar();
  test::Click(f.Settings->CheckBox7);
  EXPECT_FALSE(h->hasTracking());
  EXPECT_FALSE(f.Picture->ScrollBox1->verticalScrollBar()->hasTracking());
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
  test::Click(f.Settings->CheckBox7);
  EXPECT_TRUE(h->hasTracking());
}

// The button's caption is its state; hidden markers keep their places and are still stored.
TEST_F(ViewTest, HidePoints) {
  OpenFrames({{200, 150}});
  PictureArea& p = *f.Picture;
  SpeedButton* button = f.Bottom->SpeedButton23;
  auto shown = [&p] {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += p.Marker(i)->isVisible();
    return n;
  };
  ASSERT_EQ(shown(), 4);
  test::Click(button);
  EXPECT_EQ(button->text(), "Show points");
  EXPECT_EQ(shown(), 0);
  p.SetMarkerLeftTop(0, {7, 8});
  test::Click(f.Effect->SpeedButton4);
  EXPECT_EQ(Rec(0).Point1, (TPoint{10, 11}));
  test::Click(button);
  EXPECT_EQ(button->text(), "Hide points");
  EXPECT_EQ(shown(), 4);

  // After a translation the first click shows them (already shown) and names the state.
  folder.Write("Deutsch.ini", "[Form1]\nSpeedButton23=Punkte ausblenden\n");
  LoadLanguage(app.Languages, "Deutsch");
  ASSERT_EQ(button->text(), "Punkte ausblenden");
  test::Click(button);
  EXPECT_EQ(button->text(), "Hide points");
  EXPECT_EQ(shown(), 4);
  test::Click(button);
  EXPECT_EQ(shown(), 0);
}

// While the Mask tab is shown, a zoom change runs its show step.
TEST_F(ViewTest, AZoomChangeOnTheMaskTabRunsItsShowStep) {
  OpenFrames({{40, 30}});
  int shows = 0;
  f.Hooks.TabSheet2Show = [&shows] { ++shows; };
  f.PageControl1->setCurrentWidget(f.TabSheet2);
  test::Click(f.Picture->CheckBox6);
  const int afterTick = shows;
  EXPECT_GE(afterTick, 1);
  f.Picture->TrackBar3->setValue(150);
  EXPECT_EQ(shows, afterTick + 1);
  f.PageControl1->setCurrentWidget(f.TabSheet1);
  f.Picture->TrackBar3->setValue(175);
  EXPECT_EQ(shows, afterTick + 1);
}

}  // namespace
}  // namespace qv
