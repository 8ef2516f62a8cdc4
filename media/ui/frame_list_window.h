#pragma once
// "Insert files to the list": the frame list window. It shows the project's frame list, adds
// pictures and videos to it, edits it, writes AviSynth scripts, and with OK makes the list the
// project's frames. Modeless and on top of the other windows; the commands live in
// editor/frame_list.h, the window only reads and sets its controls.
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <string>
#include <vector>

#include "editor/frame_list.h"
#include "widgets/vcl.h"

namespace qv {

class EditorSession;
class TForm1;
class TForm12;
class TForm23;

// The windows the frame list window uses, created around it; the program block hands them over.
struct FrameListPeers {
  TForm1* Main = nullptr;      // OK reads its layer-count edit and runs its frame change
  TForm12* EditText = nullptr;  // Edit
  TForm23* Messages = nullptr;  // the frame-rate question's texts
};

class TForm2 : public DialogForm, private FrameListAddHost, private FrameListOkHost {
  Q_OBJECT
 public:
  explicit TForm2(EditorSession& session, QWidget* parent = nullptr);
  ~TForm2() override;

  EditorSession& S;
  FrameListPeers Peers;

  QListWidget* ListBox1;
  SpeedButton* SpeedButton1;  // Add
  SpeedButton* SpeedButton2;  // Delete
  SpeedButton* SpeedButton3;  // Clear
  SpeedButton* SpeedButton4;  // move up
  SpeedButton* SpeedButton5;  // move down
  SpeedButton* SpeedButton7;  // x2
  SpeedButton* SpeedButton8;  // Edit
  SpeedButton* SpeedButton9;  // Create AviSynth script
  SpeedButton* SpeedButton6;  // OK
  CheckBox* CheckBox1;        // "Import reversed"
  QLabel* Label1;             // "Temp file:"
  Edit* Edit1;                // the temporary frame file of import method 2
  QLabel* Label3;             // "FourCC: " and the code of the last video added with method 0
  RadioGroup* RadioGroup1;    // "Video import method"
  QLabel* Label2;
  QFileDialog* OpenPictureDialog1;
  QFileDialog* OpenDialog1;
  QFileDialog* SaveDialog1;

  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton7Click();
  void SpeedButton8Click();
  void SpeedButton9Click();
  void SpeedButton6Click();
  void RadioGroup1Click();
  void FormActivate();

  // Shown, enabled and in front (the main window's "Import" command).
  void ShowAndEnable();
  // The list box shows the project's frame list again (after anything else changed it).
  void SyncList();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A window beside the others, not a dialog: Escape does not hide it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildDialogs();
  // A move or the copy of the current entry; the entry it names afterwards becomes current.
  void EditCurrent(int (*edit)(EditorSession&, int));
  // The frame-rate question of the AviSynth script; Cancel gives the default "25".
  std::string AskFrameRate();

  // FrameListAddHost
  std::vector<std::string> ChooseFiles() override;
  void SetDialogFileName(const std::string& name) override;
  bool ImportReversed() const override;
  void SelectMethod1AsClick() override;
  void ShowFourCC(const std::string& caption) override;
  // FrameListOkHost
  std::string LayerCountText() const override;
  void HideFrameList() override;
  void SetFrameSliderRange(int32_t max) override;
  void ApplyLayerCount(int32_t count) override;
  void FrameChange() override;

  std::vector<std::string> shown_;  // what ListBox1 shows
};

}  // namespace qv
