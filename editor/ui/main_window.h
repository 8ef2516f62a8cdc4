#pragma once
// The main window. Its editing state lives in one struct (Unit1State); its handlers are spread
// over several files by concern (start-up and close, the File menu, the Language menu, ...).
#include <QCursor>
#include <QFileDialog>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "media/avidshow.h"
#include "model/timeline.h"
#include "widgets/vcl.h"

namespace qv {

struct Application;
class TAVIOlv;

// One entry of the undo list: the record as it was before the first store of a run of edits.
// Entry 0 is the start entry (frame 0, layer 0, an empty record).
struct UndoEntry {
  int32_t FrameIndex = 0;
  int32_t LayerIndex = 0;
  tframe SavedRecord;
};

// The main window's editing state.
struct Unit1State {
  Unit1State();
  ~Unit1State();
  TimelineModel Model;  // Timeline, FrameCount, LayerCount
  std::unique_ptr<TAVIOlv> AviReader;  // the AVIFile frame reader, no file open at start
  AviDShowState MediaReader;           // the time-based reader of import methods 1 and 2
  Bitmap24 FrameBitmap;  // receives frames from the video readers
  Bitmap24 AlphaImage;   // receives alpha pictures
  std::vector<UndoEntry> UndoList;
  int32_t VideoImportMethod = 0;
  int32_t ImageOffsetX = 0;
  int32_t ImageOffsetY = 0;
  int32_t ZoomPercent = 100;
  bool ProjectChanged = false;
  bool PictNeedsRefresh = false;
  bool ExternalAdd = false;
  std::string ExternalAddFileName;
  bool AbortRequested = false;
  bool OpenFromCommandLine = false;
  std::string CurrentLanguage;
};

// Windows of later subsystems that the main window's commands call. Empty until those windows
// exist; an empty hook does nothing.
struct TForm1Hooks {
  // The frame list window shown and enabled (the "Import" command).
  std::function<void()> ShowFrameList;
  // The colour and blade source choosers.
  std::function<void()> ChooseColorSource;
  std::function<void()> ChooseBladeSource;
  // The frame list window's Add and OK for a media file, without showing the window
  // (ExternalAdd and ExternalAddFileName are set when it runs).
  std::function<void(const std::string& fileName)> AddMediaFile;
};

// The picture area's cursor: a 32 x 32 outline of a right triangle with its right angle at the
// hot spot (top-left) and 16-pixel legs; a black line with a white rim on its inner side, the
// rest transparent.
QImage TriangleCursorImage();
QCursor TriangleCursor();

class TForm1 : public QMainWindow, public Form {
  Q_OBJECT
 public:
  explicit TForm1(Application& app);
  ~TForm1() override;
  QWidget* Window() override { return this; }

  Unit1State S;
  TForm1Hooks Hooks;
  // What closing the main window does once the close question allowed it: the program ends
  // (other windows that are still open close with it).
  std::function<void()> OnMainClosed;

  // Menus.
  QMenu* File1;
  QAction* New1;
  QAction* Open1;
  QAction* Saveas1;
  QAction* Exit1;
  QMenu* Lang1;
  QAction* Createtemplate1;
  QAction* Save1;
  QFileDialog* OpenDialog1;
  QFileDialog* SaveDialog1;

  // Picture area.
  QScrollArea* ScrollBox1;
  QLabel* Image1;

  // Tabs.
  QTabWidget* PageControl1;
  TabSheet* TabSheet1;  // "Effect"
  TabSheet* TabSheet2;  // "Mask"
  TabSheet* TabSheet3;  // "Settings"
  RadioGroup* RadioGroup1;
  SpeedButton* SpeedButton4;
  CheckBox* CheckBox9;
  QLabel* Label22;
  QLabel* Label23;
  QLabel* Label24;
  Edit* Edit8;
  Edit* Edit9;
  CheckBox* CheckBox8;
  Edit* Edit5;
  UpDown* UpDown5;
  SpeedButton* SpeedButton33;
  Edit* Edit10;

  // Bottom panel.
  TrackBar* TrackBar1;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  Edit* Edit4;
  UpDown* UpDown4;
  QLabel* Label8;
  QLabel* Label9;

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

  // Language menu.
  void Lang1Click();
  void English1Click(QAction* item);
  void Createtemplate1Click();
  void Save1Click();

  // The one redisplay of the current frame and layer.
  void TrackBar1Change();
  // Hands the keyboard focus back to the frame slider.
  void setfocusClick();
  // "Move image" x and y.
  void Edit8Change(Edit* sender);

  // Every command that changes project data calls this.
  void MarkProjectChanged();
  // Back to the start entry only, so an undo never writes a record of another project.
  void ResetUndoList();
  // The layer count applied to the model and to the layer up-downs' maxima.
  void SetLayerCount(int32_t count);

  // The language items currently in the Language menu, top first.
  const std::vector<QAction*>& LanguageItems() const { return languageItems_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildTabs(QWidget* parent);
  void BuildBottomPanel(QWidget* parent);
  Application& app_;
  std::vector<QAction*> languageItems_;
};

}  // namespace qv
