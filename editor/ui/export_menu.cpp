// The Export menu (BMPs, JPGs, AVI), "Stop", "Mark in" and "Mark out" of the main window. The
// export itself is editor/export_command.h; here the main window answers its questions with its
// dialogs, shows each frame with the frame change and Render Frame, and pumps messages.
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/export_command.h"
#include "editor/ui/forms.h"
#include "editor/ui/main_window.h"
#include "media/ui/image_properties.h"
#include "media/ui/jpeg_quality_dialog.h"
#include "media/ui/progress_window.h"
#include "media/ui/range_dialog.h"
#include "widgets/file_dialog.h"

namespace qv {

namespace {

// The main window's side of an export.
class WindowExport : public ExportDialogs, public ExportFrameStep, public ExportProgress {
 public:
  // Keeps a reference to the form, so the object must not outlive it; RunExportCommand holds it as
  // a local.
  explicit WindowExport(TForm1& form) : f_(form) {}

  void PresetOutputSize(int32_t width, int32_t height) override {
    TForm7* d = f_.Peers.ImageProperties;
    if (!d) return;
    d->Edit4->SetText(IntToStr(width));
    d->Edit5->SetText(IntToStr(height));
    // This is the box that ResampleOutput reads, so a preset size starts with resampling off.
    d->CheckBox1->SetChecked(false);
  }
  // A missing dialog counts as a cancelled one; the other questions that need a peer dialog do the
  // same.
  bool AskJpegQuality() override { return f_.Peers.JpegQuality && f_.Peers.JpegQuality->ShowModal() == mrOk; }
  // The peer is not checked here or in JpegGrayscale, so both may be called only after
  // AskJpegQuality has returned true.
  int32_t JpegQuality() const override { return f_.Peers.JpegQuality->TrackBar1->Position(); }
  bool JpegGrayscale() const override { return f_.Peers.JpegQuality->CheckBox1->Checked(); }
  bool AskFrameRange(int32_t& from, int32_t& to) override {
    return f_.Peers.FrameRange && f_.Peers.FrameRange->AskFrameRange(from, to);
  }
  bool AskImageProperties() override {
    return f_.Peers.ImageProperties && f_.Peers.ImageProperties->ShowModal() == mrOk;
  }
  // This and the getters below need the dialog to exist, which a true result of AskImageProperties
  // ensures. The texts are returned as typed, not converted.
  std::string WidthMultipleText() const override { return f_.Peers.ImageProperties->Edit1->Text(); }
  std::string HeightMultipleText() const override { return f_.Peers.ImageProperties->Edit2->Text(); }
  std::string FrameRateText() const override { return f_.Peers.ImageProperties->Edit3->Text(); }
  std::string OutputWidthText() const override { return f_.Peers.ImageProperties->Edit4->Text(); }
  std::string OutputHeightText() const override { return f_.Peers.ImageProperties->Edit5->Text(); }
  bool ResampleOutput() const override { return f_.Peers.ImageProperties->CheckBox1->Checked(); }
  std::optional<std::string> AskFileName() override {
    const QStringList chosen = RunFileDialog(f_.SavePictureDialog1);
    // A cancelled dialog gives an empty list, which becomes "no name" instead of an empty path.
    if (chosen.isEmpty()) return std::nullopt;
    return QFile::encodeName(chosen.first()).toStdString();
  }
  bool ConfirmReplace(const std::string& path) override {
    // The question comes from a label of the messages window. Without that window the bare "%s"
    // leaves just the file name as the text.
    QString text = f_.Peers.Messages ? f_.Peers.Messages->Label8->text() : QString("%s");
    text.replace("%s", QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))));
    QMessageBox box(QMessageBox::Question, "Confirm", text, QMessageBox::Yes | QMessageBox::No, &f_);
    box.setObjectName("ReplaceQuestion");
    // Pressing Enter at once therefore answers No, and an answer other than Yes gives false.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }
  void UntickAutoPreview() override {
    // The box is not ticked again when the export ends.
    f_.Effect->CheckBox1->SetChecked(false);
  }
  void ExportRunning(bool running) override {
    // New and Open are disabled too, because they would replace the project while its frames are
    // being written. The call with false enables the five actions again.
    for (QAction* a : {f_.BMPs1, f_.JPGs1, f_.AVI2, f_.New1, f_.Open1}) a->setEnabled(!running);
    if (f_.Hooks.ExportRunning) f_.Hooks.ExportRunning(running);
  }

  FrameShown ShowFrame(int32_t index, bool render) override {
    TrackBar* slider = f_.Bottom->TrackBar1;
    slider->SetPosition(index);
    // Read back from the slider, not taken from index, so the comparison after the render uses the
    // position the slider really took.
    const int32_t frame = slider->Position();
    // Called explicitly, so the frame is loaded even when the slider already stood at this
    // position.
    f_.TrackBar1Change();
    // Render Frame lets events run: one that shows another frame meanwhile leaves a picture
    // that is not this frame's render.
    if (render && (!f_.Button3Click() || slider->Position() != frame)) return FrameShown::Overtaken;
    // Tested after the overtaken case, since by then the flag may speak of another frame's
    // loading.
    return f_.S.FrameDelivered ? FrameShown::Shown : FrameShown::Unreadable;
  }
  // A reference to the live picture: the next frame shown changes it, so the caller must finish
  // with it before that.
  const Bitmap24& Picture() const override { return f_.S.ShownPicture; }

  void Show(int32_t first, int32_t last) override {
    if (TForm17* p = f_.Peers.Progress) {
      // The range is set before the window appears, so it does not open with the numbers of an
      // earlier export.
      p->ProcessFirstFrame = first;
      p->ProcessLastFrame = last;
      p->show();
    }
  }
  bool Pump() override {
    // Events run first, so a click on "Stop" waiting in the queue is seen in this same round.
    ProcessMessages();
    const bool stop = f_.S.AbortRequested;
    // Clearing the flag makes one request count once. A stop at frame 5 returns true here, and the
    // next export does not start out aborted.
    f_.S.AbortRequested = false;
    return stop;
  }
  void Hide() override {
    if (f_.Peers.Progress) f_.Peers.Progress->hide();
  }

 private:
  TForm1& f_;
};

}  // namespace

// Builds the menu, the save dialog and the button handlers. Lang1 and Marks must already exist,
// because the menu is inserted in front of the one and the handlers are set on the other.
void TForm1::BuildExport() {
  Export1 = new QMenu("Export", this);
  menuBar()->insertMenu(Lang1->menuAction(), Export1);
  Add("Export1", ComponentKind::MenuItem, Export1->menuAction());
  BMPs1 = Add("BMPs1", ComponentKind::MenuItem, Export1->addAction("BMPs"));
  JPGs1 = Add("JPGs1", ComponentKind::MenuItem, Export1->addAction("JPGs"));
  AVI2 = Add("AVI2", ComponentKind::MenuItem, Export1->addAction("AVI"));
  connect(BMPs1, &QAction::triggered, this, [this] { Entry([this] { BMPs1Click(); }); });
  connect(JPGs1, &QAction::triggered, this, [this] { Entry([this] { JPGs1Click(); }); });
  connect(AVI2, &QAction::triggered, this, [this] { Entry([this] { AVI2Click(); }); });

  // Qt splits a filter's patterns at blanks, so they are listed with blanks; "*" stands for
  // every name ("*.*" would hide names without a dot).
  SavePictureDialog1 = new QFileDialog(this);
  SavePictureDialog1->setObjectName("SavePictureDialog1");
  SavePictureDialog1->setOption(QFileDialog::DontUseNativeDialog);
  SavePictureDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SavePictureDialog1->setFileMode(QFileDialog::AnyFile);
  SavePictureDialog1->setNameFilters({"All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.avi)", "JPEG Image File (*.jpg)",
                                      "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)",
                                      "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)", "AVI (*.avi)",
                                      "All (*)"});

  Marks->SpeedButton14->OnClick = [this] { SpeedButton14Click(); };
  Marks->SpeedButton15->OnClick = [this] { SpeedButton15Click(); };
  Marks->SpeedButton16->OnClick = [this] { SpeedButton16Click(); };
}

// Runs after Application has filled Peers. Each peer is tested, so a missing window just leaves
// its link unset.
void TForm1::ConnectExportWindows() {
  if (Peers.FrameRange) Peers.FrameRange->FrameSlider = Bottom->TrackBar1;
  if (TForm17* p = Peers.Progress) {
    // The progress window calls back into this one through a captured pointer, which stays valid
    // because Application destroys Form17 before Form1.
    p->FramePosition = [this] { return Bottom->TrackBar1->Position(); };
    p->RequestAbort = [this] { S.AbortRequested = true; };
  }
}

void TForm1::RunExportCommand(ExportKind kind) {
  // The export lets events run between frames: a close asked for meanwhile ends the export and
  // is carried out once it has returned (also after an error box).
  const RunningLoops::Scope running(S.Loops);
  // Declared after the scope and so destroyed before it: the host is gone by the time the scope's
  // end may carry out a remembered close.
  WindowExport host(*this);
  // The one host is passed three times, as dialogs, frame step and progress.
  RunExport(kind, S, host, host, host);
}

void TForm1::BMPs1Click() { RunExportCommand(ExportKind::Bmp); }
void TForm1::JPGs1Click() { RunExportCommand(ExportKind::Jpg); }
void TForm1::AVI2Click() { RunExportCommand(ExportKind::Avi); }

// Just sets the flag. The export learns of it from its next Pump, so the frame being drawn is not
// cut off here.
void TForm1::SpeedButton14Click() { S.AbortRequested = true; }

void TForm1::SpeedButton15Click() {
  const int frame = Bottom->TrackBar1->Position();
  // The dialog counts frames from 1 and the slider from 0: position 41 is written as "42", while
  // the selection starts at 41. Widening to 64 bits keeps the addition from overflowing at the
  // largest int.
  if (Peers.FrameRange) Peers.FrameRange->Edit1->SetText(IntToStr(int64_t(frame) + 1));
  Bottom->TrackBar1->SetSelStart(frame);
}

void TForm1::SpeedButton16Click() {
  const int frame = Bottom->TrackBar1->Position();
  // Same shift as for mark in. The out mark is the current frame itself, and neither handler
  // compares the two marks.
  if (Peers.FrameRange) Peers.FrameRange->Edit2->SetText(IntToStr(int64_t(frame) + 1));
  Bottom->TrackBar1->SetSelEnd(frame);
}

}  // namespace qv
