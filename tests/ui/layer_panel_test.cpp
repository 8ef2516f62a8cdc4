// The layer panel on the real main window: the store, the frame change, the mode menus and the
// Edit menu's Undo, Copy and Paste, over a project of tiny BMP frames opened through File > Open.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QRadioButton>
#include <QTest>

#include "base/bmp_file.h"
#include "editor/ui/application.h"
#include "editor/ui/language.h"
#include "effectimages/generator.h"
#include "model/project_file.h"
#include "tests/ui/ui_support.h"

namespace qv {
namespace {

constexpr Color kRed = MakeColor(255, 0, 0);
constexpr Color kBlue = MakeColor(0, 0, 255);

class LayerPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.show();
    QApplication::setActiveWindow(&f);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
      Bitmap24 picture(4, 3);
      picture.fill(MakeColor(uint8_t(name[0]), 0, 0));
      WriteBmpFile(folder.Path() + name, picture);
    }
  }

  // A project of `frames` frames (the three pictures in turn) with 10 empty layers, opened
  // through File > Open. The records are then written straight into the model.
  void OpenProject(int32_t frames, const std::string& name = "p.qvt") {
    TimelineModel model;
    model.SetFrameCount(frames);
    SetLayerCount(model, 10);
    std::vector<std::string> list;
    for (int32_t i = 0; i < frames; ++i) list.push_back(folder.Path() + "abc"[i % 3] + ".bmp");
    folder.Write(name, WriteProject(model, list, EditorSettings{}));
    test::ModalAnswerer answer(
        [&](QWidget* w) { test::TypeIntoFileDialog(qobject_cast<QFileDialog*>(w), folder.Path() + name); });
    f.Open1->trigger();
    ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
    ASSERT_EQ(S.Model.FrameCount, frames);
    QApplication::setActiveWindow(&f);  // back from the file dialog
  }

  tframe& Rec(int32_t frame, int32_t layer) { return *S.Model.Record(frame, layer); }
  // The user moves the frame slider (its change event runs the frame change).
  void GoTo(int frame) {
    if (f.Bottom->TrackBar1->value() == frame) f.TrackBar1Change();
    else f.Bottom->TrackBar1->setValue(frame);
  }
  // A new layer number typed, then shown.
  void ShowLayer(const char* text) {
    f.Bottom->Edit4->SetText(text);
    f.TrackBar1Change();
  }
  void Store() { test::Click(f.Effect->SpeedButton4); }
  QAction* Item(RadioMenu* menu, int i) { return menu->ItemActions()[size_t(i)]; }
  TPoint MarkerAt(int i) { return f.Picture->MarkerLeftTop(i); }

  test::ProgramFolder folder;
  test::ErrorList errors;
  Application app{folder.Path(), {}};
  TForm1& f = *app.Form1;
  EditorSession& S = f.S;
};

TEST_F(LayerPanelTest, DesignerValues) {
  LayerPanel& p = *f.Effect;
  EXPECT_EQ(p.Panel4->GetColor(), MakeColor(0, 255, 0));
  EXPECT_EQ(p.Panel9->GetColor(), MakeColor(255, 255, 255));
  EXPECT_EQ(p.Panel8->GetColor(), MakeColor(0, 0, 0));
  const std::pair<Edit*, const char*> edits[] = {{p.Edit12, "30"}, {p.Edit11, "5"}, {p.Edit13, "5"}, {p.Edit14, "5"},
                                                 {p.Edit1, "3"},   {p.Edit2, "3"},  {p.Edit3, "20"}};
  for (const auto& [edit, text] : edits) EXPECT_EQ(edit->Text(), text) << edit->objectName().toStdString();
  EXPECT_EQ(std::make_tuple(p.UpDown1->Min(), p.UpDown1->Max(), p.UpDown1->Position()), std::make_tuple(1, 200, 3));
  EXPECT_EQ(std::make_tuple(p.UpDown2->Min(), p.UpDown2->Max(), p.UpDown2->Position()), std::make_tuple(1, 200, 3));
  EXPECT_EQ(std::make_tuple(p.UpDown3->Min(), p.UpDown3->Max(), p.UpDown3->Position()), std::make_tuple(-200, 200, 20));
  EXPECT_EQ(std::make_tuple(p.TrackBar2->Min(), p.TrackBar2->Max(), p.TrackBar2->Position()), std::make_tuple(0, 100, 20));
  EXPECT_EQ(p.Label11->text(), "Empty");
  EXPECT_EQ(p.Label12->text(), "Empty");
  EXPECT_EQ(p.Label14->text(), "0 ms");
  EXPECT_TRUE(p.CheckBox1->Checked());
  EXPECT_EQ(p.CheckBox1->text(), "Auto preview \"U\"");
  EXPECT_FALSE(p.CheckBox3->Checked());
  EXPECT_FALSE(p.CheckBox4->Checked());
  EXPECT_FALSE(p.CheckBox2->Checked());
  EXPECT_EQ(p.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(f.Bottom->SpeedButton3->text(), "Del points");
  EXPECT_EQ(f.Bottom->SpeedButton13->text(), "Del layer");
  const std::pair<SpeedButton*, const char*> buttons[] = {{p.SpeedButton27, "Add"},    {p.SpeedButton28, "Add"},
                                                          {p.SpeedButton29, "Normal"}, {p.SpeedButton30, "Normal"},
                                                          {p.SpeedButton34, "0"},      {p.SpeedButton35, "0"}};
  for (const auto& [b, caption] : buttons) EXPECT_EQ(b->text(), caption) << b->objectName().toStdString();
  const std::pair<RadioMenu*, std::vector<QString>> menus[] = {
      {p.PopupMenu2, {"Add", "Subtract", "Mix", "Replace", "Add+alpha"}},
      {p.PopupMenu3, {"Add", "Subtract", "Mix", "Replace", "Add+alpha"}},
      {p.PopupMenu4, {"Normal", "Clash", "Image", "Original image"}},
      {p.PopupMenu5, {"Normal", "Shoot", "Don't interpolate"}},
      {p.PopupMenu6, {"0 Render using image", "1 Render using color", "2 Don't render"}},
      {p.PopupMenu7, {"0 Render using image", "1 Render using color", "2 Don't render"}}};
  for (const auto& [menu, captions] : menus) {
    std::vector<QString> shown;
    for (QAction* a : menu->ItemActions()) shown.push_back(a->text());
    EXPECT_EQ(shown, captions);
    EXPECT_EQ(menu->CheckedIndex(), 0);
  }
  // Markers: 6 x 6, children of the picture's content, no focus.
  const std::tuple<PointMarker*, PointMarker::Shape, QColor> markers[] = {
      {f.Picture->Shape1, PointMarker::Shape::Square, Qt::white},
      {f.Picture->Shape2, PointMarker::Shape::Square, Qt::black},
      {f.Picture->Shape3, PointMarker::Shape::Circle, Qt::white},
      {f.Picture->Shape4, PointMarker::Shape::Circle, Qt::black}};
  for (const auto& [m, shape, fill] : markers) {
    EXPECT_EQ(m->size(), QSize(6, 6));
    EXPECT_EQ(m->parentWidget(), f.Picture->Content);
    EXPECT_EQ(m->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(m->MarkerShape(), shape);
    EXPECT_EQ(m->Fill(), fill);
    EXPECT_NE(m->Outline(), fill);
  }
  EXPECT_EQ(f.Undo1->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(f.Copy1->shortcut(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(f.Paste1->shortcut(), QKeySequence("Ctrl+V"));
}

// Without frames the store only hands the focus back; the menus still mark what is picked.
TEST_F(LayerPanelTest, WithoutFramesTheStoreOnlyMovesTheFocus) {
  f.Effect->Edit12->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), f.Effect->Edit12);
  f.Bottom->Edit4->SetText("abc");  // not even read
  Store();
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
  EXPECT_FALSE(S.ProjectChanged);
  EXPECT_EQ(S.Undo.Size(), 1u);

  Item(f.Effect->PopupMenu2, 1)->trigger();  // "Subtract": marked, but no store reads it
  EXPECT_EQ(f.Effect->PopupMenu2->CheckedIndex(), 1);
  EXPECT_EQ(f.Effect->SpeedButton27->text(), "Add");
  Item(f.Effect->PopupMenu7, 2)->trigger();  // a render mode shows at once
  EXPECT_EQ(f.Effect->SpeedButton35->text(), "2");
  f.TrackBar1Change();
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_FALSE(S.ProjectChanged);
}

TEST_F(LayerPanelTest, TheStoreWritesThePanelAndMarksTheProject) {
  OpenProject(3);
  Rec(1, 0).Mask = std::string("\0\1\0\2\0\3", 6);
  GoTo(1);
  EXPECT_FALSE(S.ProjectChanged);  // showing a record changes nothing
  LayerPanel& p = *f.Effect;
  f.Picture->SetMarkerLeftTop(0, {7, 2});
  f.Picture->SetMarkerLeftTop(1, {-3, 0});
  f.Picture->SetMarkerLeftTop(2, {1, 1});
  f.Picture->SetMarkerLeftTop(3, {-10, -10});
  p.Edit3->SetText("-50");
  p.Edit1->SetText("500");  // taken as typed, no range
  p.Edit2->SetText(" 0x10");
  S.CurrentColorSource = "glow.bmp";
  S.CurrentBladeSource = "<00FF00#300#400#5#2#0#0";
  Item(p.PopupMenu3, 4)->trigger();  // each menu item stores at once
  Item(p.PopupMenu2, 2)->setChecked(true);
  Item(p.PopupMenu5, 1)->setChecked(true);
  Item(p.PopupMenu4, 3)->setChecked(true);
  Item(p.PopupMenu6, 1)->setChecked(true);
  Item(p.PopupMenu7, 2)->setChecked(true);
  p.Edit12->SetText("31");
  p.Edit11->SetText("6");
  p.Edit13->SetText("7");
  p.Edit14->SetText("8");
  p.Panel4->SetColor(kRed);
  p.Panel9->SetColor(kBlue);
  Store();
  ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  EXPECT_TRUE(S.ProjectChanged);
  const tframe& r = Rec(1, 0);
  EXPECT_EQ(r.Point1, (TPoint{10, 5}));
  EXPECT_EQ(r.Point2, (TPoint{0, 3}));
  EXPECT_EQ(r.Point3, (TPoint{4, 4}));
  EXPECT_EQ(r.Point4, (TPoint{-7, -7}));
  EXPECT_EQ(r.Lightness, -50);
  EXPECT_EQ(r.Width1, 500);
  EXPECT_EQ(r.Width2, 16);
  EXPECT_EQ(r.ColorSource, "glow.bmp");
  EXPECT_EQ(r.BladeSource, "<00FF00#300#400#5#2#0#0");
  EXPECT_EQ(r.MixModes, 2 + 4 * 65536);
  EXPECT_EQ(r.PointsMode, 0);
  EXPECT_EQ(r.InterpolateMode, 1);
  EXPECT_EQ(r.EffectMode, 3);
  EXPECT_EQ(std::make_tuple(r.Blur1, r.Roundness1, r.Color1, r.RenderMode1), std::make_tuple(31, 6, kRed, 1));
  EXPECT_EQ(std::make_tuple(r.Blur2, r.Roundness2, r.Color2, r.RenderMode2), std::make_tuple(7, 8, kBlue, 2));
  EXPECT_EQ(r.Mask, std::string("\0\1\0\2\0\3", 6));  // never written by the store
  // The reading routines brought the buttons up to date.
  EXPECT_EQ(p.SpeedButton27->text(), "Mix");
  EXPECT_EQ(p.SpeedButton28->text(), "Add+alpha");
  EXPECT_EQ(p.SpeedButton29->text(), "Original image");
  EXPECT_EQ(p.SpeedButton30->text(), "Shoot");
  EXPECT_EQ(p.SpeedButton34->text(), "1");
  EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
}

// Two stores on one frame and layer make one undo step; another layer or frame starts a new one.
TEST_F(LayerPanelTest, UndoStepsCoalesceAndRestore) {
  OpenProject(7);
  Store();
  Store();
  EXPECT_EQ(S.Undo.Size(), 2u);
  ShowLayer("1");
  Store();
  EXPECT_EQ(S.Undo.Size(), 3u);

  OpenProject(7, "q.qvt");  // a fresh list
  Rec(5, 1).Width1 = 7;
  Rec(5, 1).Point1 = {1, 2};
  Rec(5, 1).ColorSource = "before.bmp";
  const tframe before = Rec(5, 1);
  ShowLayer("1");
  GoTo(5);
  for (const char* width : {"11", "12", "13"}) {
    f.Effect->Edit1->SetText(width);
    Store();
  }
  EXPECT_EQ(Rec(5, 1).Width1, 13);
  GoTo(6);
  Store();
  GoTo(5);
  Store();
  Store();
  ASSERT_EQ(S.Undo.Size(), 4u);
  const std::pair<int32_t, int32_t> expected[] = {{0, 0}, {5, 1}, {6, 1}, {5, 1}};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(std::make_pair(S.Undo.Entries()[i].FrameIndex, S.Undo.Entries()[i].LayerIndex), expected[i]);

  S.ProjectChanged = false;
  for (int i = 0; i < 3; ++i) f.Undo1->trigger();
  EXPECT_EQ(Rec(5, 1), before);
  EXPECT_EQ(S.Undo.Size(), 1u);
  EXPECT_TRUE(S.ProjectChanged);  // undo writes project data
  EXPECT_EQ(f.Effect->Edit1->Text(), "7");  // the frame change showed the restored record
  f.Undo1->trigger();  // only the start entry: nothing
  EXPECT_EQ(Rec(5, 1), before);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(LayerPanelTest, UndoAfterOpenWritesNothingOfTheOldProject) {
  OpenProject(3);
  f.Effect->Edit1->SetText("9");
  Store();
  ASSERT_EQ(S.Undo.Size(), 2u);
  OpenProject(3, "other.qvt");
  Rec(0, 0).Width1 = 44;
  const ttimeline opened = S.Model.Timeline;
  f.Undo1->trigger();
  EXPECT_EQ(S.Model.Timeline, opened);
  // Entries of layers a lowered count removed are dropped without writing.
  ShowLayer("8");
  Store();
  f.SetLayerCount(3);
  const ttimeline shrunk = S.Model.Timeline;
  f.Undo1->trigger();
  EXPECT_EQ(S.Model.Timeline, shrunk);
  EXPECT_EQ(S.Undo.Size(), 1u);
  EXPECT_TRUE(errors.Messages.empty());
}

// A new record shown after one with widths 10 and 12: zeros keep the panel's numbers, the modes
// go back to their first items, the markers to pixel (0,0).
TEST_F(LayerPanelTest, AZeroRecordKeepsThePanelsNumbersAndResetsTheModes) {
  OpenProject(3);
  tframe& r = Rec(0, 0);
  r.Point1 = {5, 6};
  r.Width1 = 10;
  r.Width2 = 12;
  r.Lightness = 33;
  r.Blur1 = 40;
  r.ColorSource = "glow.bmp";  // not in the picture folder: the swatch keeps its colour
  f.Effect->CheckBox1->SetChecked(false);  // no Preview: a "Clash" of a missing picture is an error
  r.MixModes = 0x00010002;
  r.EffectMode = 1;
  r.InterpolateMode = 2;
  r.PointsMode = 1;
  r.RenderMode1 = 2;
  r.RenderMode2 = 1;
  r.Color2 = kRed;
  GoTo(0);
  LayerPanel& p = *f.Effect;
  EXPECT_EQ(f.Bottom->Label5->text(), "1/3");
  EXPECT_EQ(f.Bottom->Label9->text().toStdString(), folder.Path() + "a.bmp KEY");
  EXPECT_EQ(MarkerAt(0), (TPoint{2, 3}));
  EXPECT_EQ(p.Edit3->Text(), "33");
  EXPECT_EQ(p.TrackBar2->Position(), 33);
  EXPECT_EQ(p.SpeedButton27->text(), "Mix");
  EXPECT_EQ(p.SpeedButton28->text(), "Subtract");
  EXPECT_EQ(p.SpeedButton29->text(), "Clash");
  EXPECT_EQ(p.SpeedButton30->text(), "Don't interpolate");
  EXPECT_EQ(p.SpeedButton34->text(), "2");
  EXPECT_EQ(p.SpeedButton35->text(), "1");
  EXPECT_EQ(p.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(p.Panel9->GetColor(), kRed);
  EXPECT_EQ(S.CurrentColor2, kRed);
  EXPECT_EQ(p.Label11->text(), "");
  EXPECT_EQ(p.Label12->text(), "Empty");

  GoTo(1);
  EXPECT_EQ(f.Bottom->Label5->text(), "2/3");
  EXPECT_EQ(f.Bottom->Label9->text().toStdString(), folder.Path() + "b.bmp");  // no keyframe
  EXPECT_EQ(p.Edit1->Text(), "10");
  EXPECT_EQ(p.Edit2->Text(), "12");
  EXPECT_EQ(p.Edit3->Text(), "33");
  EXPECT_EQ(p.Edit12->Text(), "40");
  for (RadioMenu* menu : {p.PopupMenu2, p.PopupMenu3, p.PopupMenu4, p.PopupMenu5, p.PopupMenu6, p.PopupMenu7})
    EXPECT_EQ(menu->CheckedIndex(), 0) << menu->objectName().toStdString();
  EXPECT_EQ(p.SpeedButton27->text(), "Add");
  EXPECT_EQ(p.SpeedButton29->text(), "Normal");
  EXPECT_EQ(p.SpeedButton30->text(), "Normal");
  EXPECT_EQ(p.SpeedButton34->text(), "0");
  EXPECT_EQ(p.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(p.Panel9->GetColor(), kRed);  // a zero colour keeps the swatch
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MarkerAt(i), (TPoint{-3, -3}));
  EXPECT_EQ(f.Picture->Shape1->pos(), QPoint(-3, -3));

  // Storing it at once fills it from the panel and the current source.
  Store();
  const tframe& stored = Rec(1, 0);
  EXPECT_EQ(stored.Width1, 10);
  EXPECT_EQ(stored.Width2, 12);
  EXPECT_EQ(stored.ColorSource, "glow.bmp");
  EXPECT_EQ(stored.Point1, (TPoint{0, 0}));
  EXPECT_EQ(stored.MixModes, 0);
}

// "Lock" holds back the numbers and modes; colours, sources, markers and labels still follow.
TEST_F(LayerPanelTest, LockHoldsBackOnlyTheNumbersAndModes) {
  OpenProject(3);
  tframe& first = Rec(0, 0);
  first.Width1 = 10;
  first.Width2 = 11;
  first.Lightness = 12;
  first.Blur2 = 13;
  first.MixModes = 3;
  first.EffectMode = 2;
  tframe& second = Rec(1, 0);
  second.Point1 = {2, 1};
  second.Point2 = {4, 2};
  second.Width1 = 4;
  second.Width2 = 5;
  second.Lightness = 6;
  second.Blur2 = 7;
  second.Color1 = kBlue;
  second.PointsMode = 1;
  second.ColorSource = "other.bmp";
  GoTo(0);
  f.Effect->CheckBox4->SetChecked(true);
  GoTo(1);
  LayerPanel& p = *f.Effect;
  EXPECT_EQ(p.Edit1->Text(), "10");
  EXPECT_EQ(p.Edit2->Text(), "11");
  EXPECT_EQ(p.Edit3->Text(), "12");
  EXPECT_EQ(p.Edit13->Text(), "13");
  EXPECT_EQ(p.SpeedButton27->text(), "Replace");
  EXPECT_EQ(p.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(p.Panel4->GetColor(), kBlue);
  EXPECT_EQ(S.CurrentColorSource, "other.bmp");
  EXPECT_EQ(MarkerAt(0), (TPoint{-1, -2}));
  EXPECT_EQ(f.Bottom->Label9->text().toStdString(), folder.Path() + "b.bmp KEY");
  Store();
  const tframe& r = Rec(1, 0);
  EXPECT_EQ(std::make_tuple(r.Width1, r.Width2, r.Lightness, r.Blur2), std::make_tuple(10, 11, 12, 13));
  EXPECT_EQ(r.MixModes, 3);
  EXPECT_EQ(r.EffectMode, 2);
  EXPECT_EQ(r.PointsMode, 0);
  EXPECT_EQ(r.Point1, (TPoint{2, 1}));
  EXPECT_EQ(r.Point2, (TPoint{4, 2}));
}

// The "Points" group stores when the user picks an item, never when the frame change selects one.
TEST_F(LayerPanelTest, PointsModeStoresOnlyFromAClick) {
  OpenProject(3);
  Rec(1, 0).PointsMode = 1;
  Rec(2, 0).PointsMode = -5;
  GoTo(1);
  EXPECT_EQ(f.Effect->RadioGroup1->ItemIndex(), 1);
  EXPECT_FALSE(S.ProjectChanged);
  EXPECT_EQ(S.Undo.Size(), 1u);
  GoTo(2);  // outside the items: nothing selected
  EXPECT_EQ(f.Effect->RadioGroup1->ItemIndex(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.Effect->RadioGroup1->Button(i)->isChecked());
  EXPECT_FALSE(S.ProjectChanged);
  Store();
  EXPECT_EQ(Rec(2, 0).PointsMode, -1);

  GoTo(0);
  test::Click(f.Effect->RadioGroup1->Button(2));
  EXPECT_EQ(Rec(0, 0).PointsMode, 2);
  EXPECT_EQ(S.Undo.Size(), 3u);
}

// A store stopped by an edit's text keeps what it wrote before the failing field.
TEST_F(LayerPanelTest, AStoreStopsAtTheFirstFieldThatIsNoNumber) {
  OpenProject(3);
  tframe& r = Rec(0, 0);
  r.Blur1 = 77;
  r.Roundness1 = 78;
  r.Color1 = kBlue;
  r.RenderMode1 = 1;
  r.Blur2 = 79;
  GoTo(0);
  LayerPanel& p = *f.Effect;
  p.Edit1->SetText("21");
  p.Edit3->SetText("22");
  Item(p.PopupMenu4, 2)->setChecked(true);
  p.Panel4->SetColor(kRed);
  p.Edit12->SetText("abc");
  p.Edit12->setFocus();
  S.CurrentColorSource = "new.bmp";
  Store();
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"'abc' is not a valid integer value"});
  EXPECT_EQ(r.Width1, 21);
  EXPECT_EQ(r.Lightness, 22);
  EXPECT_EQ(r.ColorSource, "new.bmp");
  EXPECT_EQ(r.EffectMode, 2);
  EXPECT_EQ(std::make_tuple(r.Blur1, r.Roundness1, r.Color1, r.RenderMode1, r.Blur2),
            std::make_tuple(77, 78, kBlue, 1, 79));
  EXPECT_TRUE(S.ProjectChanged);
  EXPECT_EQ(S.Undo.Size(), 2u);
  EXPECT_EQ(QApplication::focusWidget(), p.Edit12);  // the focus did not move
}

// A mode outside its menu stops the frame change with the list error: the controls after it keep
// their values and no automatic Preview runs (a Preview would clear the pending abort).
TEST_F(LayerPanelTest, AModeOutsideItsMenuStopsTheFrameChange) {
  OpenProject(3);
  struct Case {
    const char* what;
    void (*damage)(tframe&);
    std::string message;
    QString colourMixButton;
  } cases[] = {
      {"effect mode", [](tframe& r) { r.EffectMode = 9; }, "List index out of bounds (9)", "Add"},
      // The colour half is selected before the blade half fails.
      {"blade mix", [](tframe& r) { r.MixModes = 0x00070001; }, "List index out of bounds (7)", "Subtract"},
      {"colour render mode", [](tframe& r) { r.RenderMode1 = -1; }, "List index out of bounds (-1)", "Add"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.Messages.clear();
    Rec(1, 0) = tframe{};
    Rec(1, 0).Blur2 = 66;
    c.damage(Rec(1, 0));
    GoTo(0);
    f.Effect->Edit13->SetText("5");
    S.AbortRequested = true;
    GoTo(1);
    EXPECT_EQ(errors.Messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(S.AbortRequested);
    EXPECT_EQ(f.Effect->Edit13->Text(), "5");  // a step after the failing one
    EXPECT_EQ(f.Effect->SpeedButton27->text(), c.colourMixButton);
    EXPECT_EQ(f.Bottom->Label5->text(), "2/3");
  }
  Rec(1, 0) = tframe{};
  errors.Messages.clear();
  GoTo(1);
  EXPECT_TRUE(errors.Messages.empty());
  EXPECT_FALSE(S.AbortRequested);  // a good record: the automatic Preview ran
}

// A record source that differs from the current one recolours its swatch from the picture's
// centre, also when the record has a colour; the same source again leaves the record's colour.
TEST_F(LayerPanelTest, ARecordSourceRecoloursItsSwatch) {
  OpenProject(3);
  const std::string preset = "<00FF00#300#400#5#2#0#0";
  Bitmap24 generated;
  GeneratorState state;
  GenerateImageFromPreset(state, generated, preset);
  ASSERT_EQ(generated.width(), 300);
  const Color centre = generated.pixel(150, 200);
  ASSERT_NE(centre, kRed);
  Rec(0, 0).Color1 = kRed;
  Rec(0, 0).ColorSource = preset;
  Rec(1, 0).Color1 = kBlue;
  Rec(1, 0).ColorSource = preset;
  GoTo(0);
  EXPECT_EQ(f.Effect->Panel4->GetColor(), centre);
  EXPECT_EQ(S.CurrentColorSource, preset);
  EXPECT_EQ(S.CurrentColor1, kRed);
  EXPECT_EQ(f.Effect->Label11->text(), "");
  GoTo(1);
  EXPECT_EQ(f.Effect->Panel4->GetColor(), kBlue);
  GoTo(2);  // no source of its own: the current one stays
  EXPECT_EQ(S.CurrentColorSource, preset);
  EXPECT_EQ(f.Effect->Panel4->GetColor(), kBlue);
}

// Keyframe editing shows interpolated points and widths, the stored record's modes, and fills the
// record's empty sources.
TEST_F(LayerPanelTest, KeyframeEditingShowsTheInterpolatedValues) {
  OpenProject(5);
  tframe& from = Rec(0, 0);
  from.Point1 = {10, 10};
  from.Point2 = {10, 30};
  from.Width1 = 4;
  from.ColorSource = "glow.bmp";
  from.EffectMode = 2;
  tframe& to = Rec(4, 0);
  to.Point1 = {30, 10};
  to.Point2 = {30, 30};
  to.Width1 = 8;
  Rec(2, 0).MixModes = 1;
  f.Settings->CheckBox9->SetChecked(true);
  GoTo(2);
  EXPECT_EQ(MarkerAt(0), (TPoint{17, 7}));
  EXPECT_EQ(MarkerAt(1), (TPoint{17, 27}));
  EXPECT_EQ(f.Effect->Edit1->Text(), "6");
  EXPECT_EQ(f.Effect->SpeedButton29->text(), "Normal");  // stored, not prev's "Image"
  EXPECT_EQ(f.Effect->SpeedButton27->text(), "Subtract");
  EXPECT_EQ(Rec(2, 0).ColorSource, "glow.bmp");
  EXPECT_EQ(S.CurrentColorSource, "glow.bmp");
  EXPECT_EQ(f.Bottom->Label9->text().toStdString(), folder.Path() + "c.bmp");  // not itself a keyframe
}

TEST_F(LayerPanelTest, CopyAndPasteAWholeLayer) {
  OpenProject(4);
  tframe& source = Rec(3, 2);
  source = {{3, 4}, {5, 6}, 7, 8, 9, "glow.bmp", "blade.bmp", 1, 0x00020003, 1, {1, 2}, {2, 1},
            std::string("\0\1\0\2\0\3", 6), 1, 11, 12, kRed, 1, 13, 14, kBlue, 2};
  const tframe copied = source;
  ShowLayer("2");
  GoTo(3);
  f.Copy1->trigger();
  EXPECT_EQ(S.LayerClipboard.Held(), copied);
  EXPECT_FALSE(S.ProjectChanged);

  ShowLayer("0");
  GoTo(1);
  f.Paste1->trigger();
  EXPECT_EQ(Rec(1, 0), copied);
  EXPECT_TRUE(S.ProjectChanged);
  EXPECT_EQ(S.Undo.Size(), 1u);  // no undo entry
  // The panel shows the pasted record, so a store right after it writes the same values back.
  EXPECT_EQ(f.Effect->Edit1->Text(), "7");
  EXPECT_EQ(f.Effect->SpeedButton28->text(), "Mix");
  Store();
  EXPECT_EQ(Rec(1, 0), copied);
}

// The mix, effect and interpolate buttons show their marked item's caption, also after a language
// file renamed it.
TEST_F(LayerPanelTest, ModeButtonsFollowTheTranslatedItem) {
  OpenProject(3);
  Rec(0, 0).MixModes = 0x00030001;
  Rec(0, 0).InterpolateMode = 2;
  GoTo(0);
  folder.Write("Deutsch.ini", "[Form1]\nAdd1=Addieren\nSubtract1=Subtrahieren\nReplace2=Ersetzen\n"
                              "Normal2=Normal\nDontinterpolate1=Nicht interpolieren\n");
  LoadLanguage(app.Languages, "Deutsch");
  EXPECT_EQ(f.Effect->SpeedButton27->text(), "Subtrahieren");
  EXPECT_EQ(f.Effect->SpeedButton28->text(), "Ersetzen");
  EXPECT_EQ(f.Effect->SpeedButton30->text(), "Nicht interpolieren");
  EXPECT_EQ(f.Effect->SpeedButton29->text(), "Normal");
  GoTo(1);
  EXPECT_EQ(f.Effect->SpeedButton27->text(), "Addieren");
  EXPECT_FALSE(S.ProjectChanged);
}

// Layer numbers the frame has no record for: nothing reads or writes a record there.
TEST_F(LayerPanelTest, LayerNumbersWithoutARecordTouchNothing) {
  OpenProject(3);
  Rec(1, 0).Width1 = 9;
  GoTo(1);
  f.SetLayerCount(3);
  S.ProjectChanged = false;
  const ttimeline timeline = S.Model.Timeline;
  for (const char* layer : {"3", "7", "10", "-1", "-2147483648"}) {
    SCOPED_TRACE(layer);
    f.Bottom->Edit4->SetText(layer);
    f.Effect->Edit1->SetText("55");
    S.AbortRequested = true;
    GoTo(2);
    EXPECT_EQ(f.Bottom->Label5->text(), "3/3");
    EXPECT_EQ(f.Effect->Edit1->Text(), "55");
    EXPECT_FALSE(S.AbortRequested);  // the steps without a record still ran, Preview included
    Store();
    f.Copy1->trigger();
    f.Paste1->trigger();
    f.Undo1->trigger();
    EXPECT_EQ(S.Model.Timeline, timeline);
    EXPECT_FALSE(S.ProjectChanged || S.Undo.Size() != 1u);
    EXPECT_EQ(S.LayerClipboard.Held(), tframe{});
    EXPECT_EQ(QApplication::focusWidget(), f.Bottom->TrackBar1);
  }
  EXPECT_TRUE(errors.Messages.empty());

  // Free text is a conversion error, after the picture, the counter and the file name.
  f.Bottom->Edit4->SetText("one");
  GoTo(0);
  EXPECT_EQ(f.Bottom->Label5->text(), "1/3");
  Store();
  EXPECT_EQ(errors.Messages, (std::vector<std::string>{"'one' is not a valid integer value",
                                                       "'one' is not a valid integer value"}));
  EXPECT_EQ(S.Model.Timeline, timeline);
}

}  // namespace
}  // namespace qv
