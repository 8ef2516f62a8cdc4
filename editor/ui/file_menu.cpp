// File menu of the main window: New, Open and Save as.
#include <QFile>

#include "base/numbers.h"
#include "editor/ui/main_window.h"
#include "model/project_file.h"
#include "widgets/file_dialog.h"

namespace qv {

void TForm1::New1Click() {
  S.NewProject();
  if (Hooks.ShowFrameList) Hooks.ShowFrameList();
  if (Hooks.ChooseColorSource) Hooks.ChooseColorSource();
  if (Hooks.ChooseBladeSource) Hooks.ChooseBladeSource();
}

void TForm1::Open1Click() {
  QString name;
  if (S.OpenFromCommandLine) {
    S.OpenFromCommandLine = false;
    name = arguments_.value(0);
    OpenDialog1->selectFile(name);
  } else {
    const QStringList chosen = RunFileDialog(OpenDialog1);
    if (chosen.isEmpty()) return;
    name = chosen.first();
  }
  const std::string path = QFile::encodeName(name).toStdString();

  const OpenOutcome outcome = S.Open(path);
  if (outcome.MediaFile) {
    if (Hooks.AddMediaFile) {
      // The frame list grows and the timeline with it.
      S.MarkProjectChanged();
      Hooks.AddMediaFile(path);
    }
    return;
  }

  Bottom->TrackBar1->SetMax(S.Model.FrameCount - 1);
  Bottom->UpDown4->SetMax(int16_t(S.Model.LayerCount - 1));
  if (const auto& settings = outcome.Settings) {
    // Through the controls, so that their handlers run as for the user's own changes.
    Settings->CheckBox9->SetChecked(settings->KeyframeEditing != 0);
    Settings->Edit8->SetText(IntToStr(settings->MoveImageX));
    Settings->Edit9->SetText(IntToStr(settings->MoveImageY));
    Settings->CheckBox8->SetChecked(settings->AntiAliasing != 0);
    Settings->Edit5->SetText(IntToStr(settings->AAFactor));
    Settings->UpDown5->SetPosition(settings->AAFactor);
  }
  TrackBar1Change();
}

void TForm1::Saveas1Click() {
  const QStringList chosen = RunFileDialog(SaveDialog1);
  if (chosen.isEmpty()) return;
  S.SaveAs(QFile::encodeName(chosen.first()).toStdString(), *Settings);
}

}  // namespace qv
