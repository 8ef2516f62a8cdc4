#pragma once
// The main window over a small clip: BMP frames of distinct colours, two layers, and on layer 0
// of every frame a blade drawn with its flat colour, so a Preview shows on the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "base/bmp_file.h"
#include "editor/ui/application.h"
#include "tests/ui/ui_support.h"

namespace qv::test {

class FramesFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 32, kH = 24, kPictures = 10;
  static constexpr TPoint kPointer{9, 7};  // where CapturePoints rests the pointer
  using Frames = std::vector<int32_t>;

  FramesFixture() {
    f.show();
    QApplication::setActiveWindow(&f);
  }

  // From here on every capture of the points at the pointer stores something: the "Extra fast
  // input" item of point 1 is marked and the pointer rests over the picture at kPointer.
  void CapturePoints() {
    f.Settings->PopupMenu1->ItemActions()[1]->trigger();
    QCursor::setPos(f.Picture->Image1->mapToGlobal(QPoint(kPointer.x, kPointer.y)));
    S.Undo.Reset();
  }
  // The frames on which captures stored the points, in order (a store on another frame than the
  // one before is one undo step).
  std::vector<int32_t> CapturedOn() const {
    std::vector<int32_t> frames;
    const auto& entries = S.Undo.Entries();
    for (size_t i = 1; i < entries.size(); ++i) frames.push_back(entries[i].FrameIndex);
    return frames;
  }

  // A clip of `frames` frames (ten pictures over and over), shown at `at`, nothing held or changed.
  void Clip(int32_t frames, int32_t at = 0) {
    for (int32_t i = 0; i < std::min(frames, kPictures); ++i) {
      Bitmap24 picture(kW, kH);
      picture.fill(MakeColor(uint8_t(10 + 20 * i), 90, 40));
      WriteBmpFile(folder.Path() + "frame" + std::to_string(i) + ".bmp", picture);
      plain.push_back(picture);
    }
    for (int32_t i = 0; i < frames; ++i)
      S.Model.FrameList.push_back(folder.Path() + "frame" + std::to_string(i % kPictures) + ".bmp");
    S.Model.SetFrameCount(frames);
    f.SetLayerCount(2);
    for (int32_t i = 0; i < frames; ++i) {
      tframe& r = *S.Model.Record(i, 0);
      r.Point1 = {4, 4};
      r.Point2 = {26, 18};
      r.Width1 = r.Width2 = 3;
      r.Lightness = 3;
      r.Blur1 = r.Roundness1 = r.Blur2 = r.Roundness2 = 1;
      r.Color1 = MakeColor(255, 0, 0);
      r.RenderMode1 = 1;  // the glow in its flat colour: no picture file needed
      r.RenderMode2 = 2;  // no blade pass
    }
    f.Bottom->TrackBar1->SetMax(frames - 1);
    f.Bottom->TrackBar1->SetPosition(at);
    f.TrackBar1Change();
    f.setfocusClick();
    S.ProjectChanged = false;  // as a project just opened
    ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
  }

  int32_t Frame() const { return f.Bottom->TrackBar1->Position(); }
  // Whether the shown picture carries an effect over the current frame's clean picture.
  bool Drawn() const { return !(S.ShownPicture == plain[size_t(Frame() % kPictures)]); }

  ProgramFolder folder;
  ErrorList errors;
  Application app{folder.Path(), {}};
  TForm1& f = *app.Form1;
  EditorSession& S = f.S;
  std::vector<Bitmap24> plain;
};

// A key going down and coming up on a widget, as the keyboard delivers them (the text is what
// the key types).
inline void KeyDown(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {},
                    bool autoRepeat = false) {
  QKeyEvent e(QEvent::KeyPress, key, mods, text, autoRepeat);
  QCoreApplication::sendEvent(w, &e);
}
inline void KeyUp(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {},
                  bool autoRepeat = false) {
  QKeyEvent e(QEvent::KeyRelease, key, mods, text, autoRepeat);
  QCoreApplication::sendEvent(w, &e);
}
inline void Type(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  KeyDown(w, key, mods, text);
  KeyUp(w, key, mods, text);
}

}  // namespace qv::test
