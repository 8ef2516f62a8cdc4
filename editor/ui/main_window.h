#pragma once
// The main window. Its state is the editing session (editor/session.h); its controls live in
// its regions (picture area, bottom panel, the tabs' panels), each a class of its own; its
// handlers are spread over files by concern (start-up and close, the File menu, the Language
// menu, the frame change, the view, navigation, the keyboard, the wheel, playback).
#include <QCursor>
#include <QFileDialog>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/current_frame.h"
#include "editor/mouse_wheel.h"
#include "editor/render_host.h"
#include "editor/export_command.h"
#include "editor/session.h"
#include "editor/ui/bottom_panel.h"
#include "editor/ui/export_buttons.h"
#include "editor/ui/layer_panel.h"
#include "editor/ui/navigation_buttons.h"
#include "editor/ui/picture_area.h"
#include "editor/ui/settings_tab.h"
#include "widgets/vcl.h"

namespace qv {

class ShortcutCommands;
class Timer;
class TForm1NavigationHost;
class TForm1PanelHost;
class TForm4;
class TForm5;
class TForm1ViewHost;
class TForm6;
class TForm7;
class TForm17;
class TForm21;
class TForm23;
struct LanguageFiles;

// The other windows the main window talks to. They are created after it, so the program block
// hands them over once every window exists.
struct MainWindowPeers {
  TForm6* GotoDialog = nullptr;
  TForm7* ImageProperties = nullptr;  // its "Framerate" shows the rate of the video read last
  TForm4* JpegQuality = nullptr;      // the JPG export's quality
  TForm5* FrameRange = nullptr;       // the range dialog; "Mark in" and "Mark out" fill it
  TForm17* Progress = nullptr;        // the progress window of a running export
  TForm21* LanguageDialog = nullptr;
  TForm23* Messages = nullptr;
};

// Other windows' commands that the main window's commands call, set by whoever provides them;
// an empty hook does nothing.
struct TForm1Hooks {
  // The frame list window shown and enabled (the "Import" command).
  std::function<void()> ShowFrameList;
  // The colour and blade source choosers.
  std::function<void()> ChooseColorSource;
  std::function<void()> ChooseBladeSource;
  // The frame list window's Add and OK for a media file, without showing the window
  // (ExternalAdd and ExternalAddFileName are set when it runs).
  std::function<void(const std::string& fileName)> AddMediaFile;
  // The "Mask" tab's show step, which the frame change runs first while that tab is shown.
  std::function<void()> TabSheet2Show;
  // The frame manager following the frame change: when it is visible it takes the layer edit's
  // text and the frame position and refreshes its grid.
  std::function<void(const std::string& layerText, int32_t frame)> FrameManagerFollow;
  // An export's frames are being written (true) or no longer (false): the frame list's OK is
  // disabled meanwhile.
  std::function<void(bool running)> ExportRunning;
};

// The picture area's cursor: a 32 x 32 outline of a right triangle with its right angle at the
// hot spot (top-left) and 16-pixel legs; a black line with a white rim on its inner side, the
// rest transparent.
QImage TriangleCursorImage();
QCursor TriangleCursor();

class TForm1 : public QMainWindow, public Form, public RenderHost {
  Q_OBJECT
 public:
  // arguments: the command-line arguments after the program name.
  TForm1(EditorSession& session, LanguageFiles& languages, QStringList arguments);
  ~TForm1() override;
  QWidget* Window() override { return this; }

  EditorSession& S;
  TForm1Hooks Hooks;
  MainWindowPeers Peers;
  // What closing the main window does once the close question allowed it: the program ends
  // (other windows that are still open close with it).
  std::function<void()> OnMainClosed;

  // Menus.
  QMenu* File1;
  QAction* New1;
  QAction* Open1;
  QAction* Saveas1;
  QAction* Exit1;
  QMenu* Editmenu1;
  QAction* Undo1;   // Ctrl+Z
  QAction* Copy1;   // Ctrl+C
  QAction* Paste1;  // Ctrl+V
  QAction* BMPs2 = nullptr;  // "Import"
  QMenu* Lang1;
  QAction* Createtemplate1;
  QAction* Save1;
  QFileDialog* OpenDialog1;
  QFileDialog* SaveDialog1;
  QMenu* Export1;
  QAction* BMPs1;
  QAction* JPGs1;
  QAction* AVI2;
  QFileDialog* SavePictureDialog1;  // the exports' file name

  // Regions.
  std::unique_ptr<PictureArea> Picture;
  std::unique_ptr<BottomPanel> Bottom;
  std::unique_ptr<ExportButtons> Marks;  // "Stop", "Mark in", "Mark out"
  QTabWidget* PageControl1;
  QWidget* UnderTabs;  // the column below the tabs
  TabSheet* TabSheet1;  // "Effect"
  TabSheet* TabSheet2;  // "Mask"
  TabSheet* TabSheet3;  // "Settings"
  std::unique_ptr<LayerPanel> Effect;
  std::unique_ptr<SettingsTab> Settings;
  std::unique_ptr<NavigationButtons> Navigation;  // step, Goto and play buttons
  Timer* Timer1;                                  // the auto step
  // What the one-key table runs: the window's own commands (a test may put a spy in place).
  ShortcutCommands* Shortcuts;

  // Start-up and shut-down.
  void FormCreate();
  void FormShow();
  void Exit1Click();
  bool FormCloseQuery();
  void FormDestroy();

  // File menu.
  void New1Click();
  void Open1Click();
  void Saveas1Click();

  // "Import": the menu item (in front of the Language menu) and its command, which shows the
  // frame list window.
  void BuildImportMenu();
  void BMPs2Click();

  // Language menu.
  void Lang1Click();
  void English1Click(QAction* item);
  void Createtemplate1Click();
  void Save1Click();

  // Edit menu: undo of the last run of stores, the layer clipboard.
  void Undo1Click();
  void Copy1Click();
  void Paste1Click();

  // The store: the whole layer panel into the record being edited.
  void Button2Click();
  // The one redisplay of the current frame and layer.
  void TrackBar1Change();
  // The mode menus: each selection routine marks an item (a position outside the menu raises
  // "List index out of bounds (%d)") and sets its button's caption; each reading routine gives
  // the marked item's position (0 when none is marked) and sets the caption on the way. The mix,
  // effect and interpolate buttons show the item's caption, the render-mode buttons its position.
  void SelectMixModes(int32_t value);
  void SelectEffectMode(int32_t index);
  void SelectInterpolateMode(int32_t index);
  void SelectRenderMode1(int32_t index);
  void SelectRenderMode2(int32_t index);
  int32_t GetMixModes();
  int32_t GetEffectMode();
  int32_t GetInterpolateMode();
  int32_t GetRenderMode1();
  int32_t GetRenderMode2();
  // Item clicks: a mix, effect or interpolate item is marked, a render-mode item selected by its
  // Tag; then the store.
  void Add1Click(QAction* item);
  void N1Renderusingimage1Click(QAction* item);
  void MenuItem1Click(QAction* item);
  // The mode buttons pop up their menus at the mouse pointer.
  void SpeedButton27Click();
  void SpeedButton28Click();
  void SpeedButton29Click();
  void SpeedButton30Click();
  void SpeedButton34Click();
  void SpeedButton35Click();
  // A swatch takes the colour of the centre of the source's picture (it keeps its colour when
  // the source has no such picture).
  void SetSwatchFromImage(const std::string& name, Swatch* panel);
  // The current frame's picture into the shown picture (see editor/current_frame.h); false when
  // nothing was delivered.
  bool LoadCurrentFrameImage();
  // Preview ("K") of the layer in the layer edit, and Render Frame ("J") of every layer.
  void button1Click();
  bool Button3Click();  // true when Render Frame ran to its end
  void RendersAskedDuringRender();
  // Hands the keyboard focus back to the frame slider.
  void setfocusClick();
  // The view (editor/picture_view.h): the zoom slider moved or "OK", "100", "Zoom", "Scroll
  // image", "Move image" x and y, "Hide points"/"Show points".
  void TrackBar3Change();
  void SpeedButton11Click();
  void CheckBox6Click();
  void CheckBox7Click();
  void Edit8Change(Edit* sender);
  void SpeedButton23Click();
  // Marker 0..3 placed from a picture point at the present zoom, offset and scroll position.
  void PlaceMarker(int marker, TPoint point);

  // Point input (editor/point_input.h): presses on the picture area, moves over it and the
  // markers, presses on a marker; the point keys and the frame steps (with '0') place markers
  // under the mouse pointer wherever it is; the input mode menu; the swaps.
  void Image1MouseDown(const AreaMouse& mouse);
  void Shape1MouseMove(const AreaMouse& mouse);
  void Shape1MouseDown(const AreaMouse& mouse);
  void PlacePointsAtCursor(char key);
  void SpeedButton22Click();
  void Fastinputclick1Click(QAction* item);
  void SpeedButton10Click();
  void SpeedButton21Click();

  // Export menu, "Stop", "Mark in" and "Mark out".
  void BMPs1Click();
  void JPGs1Click();
  void AVI2Click();
  void SpeedButton14Click();
  void SpeedButton15Click();
  void SpeedButton16Click();
  // The range dialog and the progress window read the frame slider; "Abort" stops the export.
  void ConnectExportWindows();

  // Navigation between frames and layers (each ends in the frame change).
  void GotoFrame(int32_t index);
  void StepBackward();
  void StepForward();
  void NextLayer();
  void PreviousLayer();
  void SpeedButton8Click();  // "<O"
  void SpeedButton7Click();  // "P>"
  void SpeedButton9Click();  // "GoTo" and key G: the Goto frame dialog
  // The frame slider's keys: a key going down (its Qt key code, and whether it came from the
  // keypad), any key coming up, and a typed character, which runs the one-key table.
  void TrackBar1KeyDown(int key, bool keypad);
  void TrackBar1KeyUp();
  void TrackBar1KeyPress(char32_t key);
  // The mouse wheel over any control of the window.
  void FormMouseWheel(const WheelMessage& message);
  // Playback: ">", "| |", "<" and the second ">" (every Edit6 frames).
  void SpeedButton17Click();
  void SpeedButton18Click();
  void SpeedButton19Click();
  void SpeedButton20Click();
  // The auto step: space switches it, Timer1 steps.
  void ToggleAutoStep();
  void Timer1Timer();

  // The layer count applied to the project and to the layer up-downs' maxima.
  void SetLayerCount(int32_t count);

  // The language items currently in the Language menu, top first.
  const std::vector<QAction*>& LanguageItems() const { return languageItems_; }

  // Where the current frame's loading reports.
  void SetFrameRateText(const std::string& text) override;
  void PictureChanged() override;

  // What Preview and Render Frame read and tell (editor/render_host.h).
  int32_t CurrentFrame() const override;
  std::string LayerText() const override;
  bool KeyframeEditing() const override;
  bool AntiAliasing() const override;
  std::string AAFactorText() const override;
  bool UseTransparentColor() const override;
  Color TransparentColor() const override;
  void ShowRenderTime(const std::string& caption) override;
  void ProcessMessages() override;
  void FocusFrameSlider() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Typed characters while the window itself has the focus run the one-key table.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenus();
  void BuildEditMenu();
  void BuildTabs();
  void WireLayerPanel();
  void WireModeMenus();
  void WireView();
  void WirePointInput();
  std::unique_ptr<TForm1PanelHost> panelHost_;
  void BuildExport();
  void RunExportCommand(ExportKind kind);
  std::unique_ptr<TForm1ViewHost> viewHost_;
  void BuildNavigation();
  std::unique_ptr<TForm1NavigationHost> navHost_;
  LanguageFiles& languages_;
  QStringList arguments_;
  std::vector<QAction*> languageItems_;
};

}  // namespace qv
