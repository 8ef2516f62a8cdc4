#pragma once
// The main window with a project of frame pictures of chosen sizes, opened through File > Open,
// and the mouse delivered through the window as the window system delivers it: Qt picks the
// widget under the pointer, and the widget a button was pressed on keeps the moves until the
// release.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <string>
#include <vector>

#include "base/bmp_file.h"
#include "editor/ui/application.h"
#include "model/project_file.h"
#include "tests/ui/ui_support.h"

namespace qv::test {

class PictureAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  }
  void TearDown() override {
    // No button stays held for the next test.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (QTestPrivate::qtestMouseButtons.testFlag(b)) Mouse(QTest::MouseRelease, f.Picture->Panel2, {1, 1}, b);
  }

  // One BMP picture per frame, of the sizes given, with 10 empty layers. The records are then
  // written straight into the model.
  void OpenFrames(const std::vector<QSize>& sizes) {
    TimelineModel model;
    model.SetFrameCount(int32_t(sizes.size()));
    SetLayerCount(model, 10);
    std::vector<std::string> list;
    for (size_t i = 0; i < sizes.size(); ++i) {
      Bitmap24 picture(sizes[i].width(), sizes[i].height());
      picture.fill(MakeColor(uint8_t(40 * i), 90, 160));
      list.push_back(folder.Path() + "frame" + std::to_string(i) + ".bmp");
      WriteBmpFile(list.back(), picture);
    }
    const std::string name = "p" + std::to_string(opened_++) + ".qvt";
    folder.Write(name, WriteProject(model, list, EditorSettings{}));
    ModalAnswerer answer([&](QWidget* w) { TypeIntoFileDialog(qobject_cast<QFileDialog*>(w), folder.Path() + name); });
    f.Open1->trigger();
    ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
    ASSERT_EQ(S.Model.FrameCount, int32_t(sizes.size()));
    QApplication::setActiveWindow(&f);  // back from the file dialog
  }

  tframe& Rec(int32_t frame, int32_t layer = 0) { return *S.Model.Record(frame, layer); }
  // The user moves the frame slider (its change event runs the frame change).
  void GoTo(int frame) {
    if (f.Bottom->TrackBar1->value() == frame) f.TrackBar1Change();
    else f.Bottom->TrackBar1->setValue(frame);
  }
  TPoint MarkerAt(int i) { return f.Picture->MarkerLeftTop(i); }
  // Marker i's centre in view coordinates.
  TPoint CentreOf(int i) {
    const TPoint m = MarkerAt(i);
    return {m.x + 3, m.y + 3};
  }
  // Where point `at` of widget `w` lies in view coordinates of the picture area.
  TPoint ViewOf(QWidget* w, QPoint at) {
    const QPoint v = f.Picture->ScrollBox1->viewport()->mapFromGlobal(w->mapToGlobal(at));
    return {v.x(), v.y()};
  }

  // A press, release or move at point `at` of widget `w`, through the main window.
  void Mouse(QTest::MouseAction action, QWidget* w, QPoint at, Qt::MouseButton button = Qt::NoButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = f.windowHandle();
    QTest::mouseEvent(action, window, button, modifiers, window->mapFromGlobal(w->mapToGlobal(at)));
  }
  void ClickAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QTest::MousePress, w, at, button, modifiers);
    Mouse(QTest::MouseRelease, w, at, button, modifiers);
  }

  ProgramFolder folder;
  ErrorList errors;
  Application app{folder.Path(), {}};
  TForm1& f = *app.Form1;
  EditorSession& S = f.S;

 private:
  int opened_ = 0;
};

}  // namespace qv::test
