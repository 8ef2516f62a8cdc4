// Point input on the main window: the mouse over the picture area and the markers, the point
// keys, the input mode menu and the marker swaps.
#include <QCursor>

#include "editor/point_input.h"
#include "editor/ui/main_window.h"
#include "editor/ui/view_host.h"

namespace qv {

namespace {

// Sorts the one button that caused a press. The middle and side buttons become Other, so the press
// functions still get the call and decide for themselves.
PressButton PressOf(const AreaMouse& m) {
  switch (m.Button) {
    case Qt::LeftButton: return PressButton::Left;
    case Qt::RightButton: return PressButton::Right;
    default: return PressButton::Other;
  }
}

bool Shift(const AreaMouse& m) { return m.Modifiers.testFlag(Qt::ShiftModifier); }

}  // namespace

// Picture, Settings and Bottom must exist before this runs, since the callbacks are stored in
// their controls. The callbacks capture this, so they must not be called after the window is gone.
void TForm1::WirePointInput() {
  PictureArea& p = *Picture;
  p.OnPictureDown = [this](const AreaMouse& m) { Image1MouseDown(m); };
  p.OnPictureMove = [this](const AreaMouse& m) { Shape1MouseMove(m); };
  p.OnMarkerDown = [this](const AreaMouse& m) { Shape1MouseDown(m); };
  Settings->SpeedButton22->OnClick = [this] { SpeedButton22Click(); };
  Settings->PopupMenu1->OnItemClick = [this](QAction* item) { Fastinputclick1Click(item); };
  // "Next" and the direction need no handler of their own: the view host reads both controls when
  // a step is made, so a click only hands the focus on.
  Settings->CheckBox12->OnClick = [this] { setfocusClick(); };
  Settings->RadioGroup2->OnClick = [this] { setfocusClick(); };
  Bottom->SpeedButton10->OnClick = [this] { SpeedButton10Click(); };
  Bottom->SpeedButton21->OnClick = [this] { SpeedButton21Click(); };
}

void TForm1::Image1MouseDown(const AreaMouse& m) { PicturePress(*viewHost_, PressOf(m), Shift(m), m.View); }

// A move has no button of its own, so the held buttons are tested instead; both flags can be true
// at once.
void TForm1::Shape1MouseMove(const AreaMouse& m) {
  PictureDrag(*viewHost_, m.Buttons.testFlag(Qt::LeftButton), m.Buttons.testFlag(Qt::RightButton), Shift(m), m.View);
}

void TForm1::Shape1MouseDown(const AreaMouse& m) { MarkerPress(*viewHost_, PressOf(m)); }

// The qv:: is needed: inside the member, the plain name would find the member itself and not the
// free function.
void TForm1::PlacePointsAtCursor(char key) { qv::PlacePointsAtCursor(*viewHost_, key); }

void TForm1::SpeedButton22Click() { Settings->PopupMenu1->popup(QCursor::pos()); }

// The item is marked before CheckedIndex is read, so the background follows the mode just chosen
// and not the one before it.
void TForm1::Fastinputclick1Click(QAction* item) {
  item->setChecked(true);
  // Red while an "Extra fast input" item is marked.
  Picture->SetRedBackground(Settings->PopupMenu1->CheckedIndex() > kFastInput);
}

void TForm1::SpeedButton10Click() { SwapPoints12(*viewHost_); }

void TForm1::SpeedButton21Click() { SwapPoints34(*viewHost_); }

}  // namespace qv
