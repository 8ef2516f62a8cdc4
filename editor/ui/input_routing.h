#pragma once
// Where the main window's keys and wheel messages go, set up once when the window is built.
namespace qv {

class TForm1;

// The frame slider's key handling (keyboard.cpp).
void InstallFrameSliderKeys(TForm1& form);
// The wheel over any control of the window, handled once by the window (mouse_wheel.cpp).
void InstallWheelRouting(TForm1& form);

}  // namespace qv
