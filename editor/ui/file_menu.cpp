// File menu of the main window: New, Open and Save as.
#include <QFile>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/ui/application.h"
#include "editor/ui/main_window.h"
#include "model/project_file.h"

namespace qv {

void TForm1::New1Click() {
  NewProject(S.Model);
  MarkProjectChanged();
  ResetUndoList();
  if (Hooks.ShowFrameList) Hooks.ShowFrameList();
  if (Hooks.ChooseColorSource) Hooks.ChooseColorSource();
  if (Hooks.ChooseBladeSource) Hooks.ChooseBladeSource();
}

void TForm1::Open1Click() {
  QString name;
  if (S.OpenFromCommandLine) {
    S.OpenFromCommandLine = false;
    name = app_.Arguments.value(0);
    OpenDialog1->selectFile(name);
  } else {
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return;
    name = OpenDialog1->selectedFiles().first();
  }
  const std::string path = QFile::encodeName(name).toStdString();

  if (IsMediaFileName(path)) {
    S.ExternalAdd = true;
    S.ExternalAddFileName = path;
    if (Hooks.AddMediaFile) {
      // The frame list grows and the timeline with it.
      MarkProjectChanged();
      Hooks.AddMediaFile(path);
    }
    return;
  }

  // The whole file is read and checked before anything changes.
  ProjectData data = ReadProjectFile(path);
  const bool hasSettings = data.HasSettings;
  const EditorSettings settings = data.Settings;

  TrackBar1->SetMax(data.FrameCount - 1);
  ApplyProject(std::move(data), S.Model, app_.Form2->FrameList);
  UpDown4->SetMax(int16_t(S.Model.LayerCount - 1));
  ResetUndoList();

  if (hasSettings) {
    // Through the controls, so that their handlers run as for the user's own changes.
    CheckBox9->SetChecked(settings.KeyframeEditing != 0);
    Edit8->SetText(IntToStr(settings.MoveImageX));
    Edit9->SetText(IntToStr(settings.MoveImageY));
    CheckBox8->SetChecked(settings.AntiAliasing != 0);
    Edit5->SetText(IntToStr(settings.AAFactor));
    UpDown5->SetPosition(settings.AAFactor);
  }
  TrackBar1Change();
}

void TForm1::Saveas1Click() {
  if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return;
  const std::string path = QFile::encodeName(SaveDialog1->selectedFiles().first()).toStdString();

  // Every number is taken before anything is written.
  EditorSettings settings;
  settings.KeyframeEditing = CheckBox9->Checked() ? 1 : 0;
  settings.MoveImageX = StrToInt(Edit8->Text());
  settings.MoveImageY = StrToInt(Edit9->Text());
  settings.AntiAliasing = CheckBox8->Checked() ? 1 : 0;
  settings.AAFactor = StrToInt(Edit5->Text());
  SaveProjectFile(path, WriteProject(S.Model, app_.Form2->FrameList, settings));
}

}  // namespace qv
