/*
 * Edits the session's frame list through the FrameList commands and mirrors it in a list box. A
 * button's handler calls a command that works on the session, then SyncList() compares
 * S.Model.FrameList with shown_ and updates the rows that differ. The add and OK commands call
 * back into the window through the two host interfaces it implements, to get file names and
 * control values and to reach the main window's slider and layers. Peers is filled from outside
 * after construction, so code that uses a peer tests it for null first.
 */
#include "media/ui/frame_list_window.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "editor/session.h"
#include "editor/ui/forms.h"
#include "editor/ui/main_window.h"
#include "media/avisynth_writer.h"
#include "media/ui/edit_text_window.h"
#include "media/ui/picture_preview.h"
#include "widgets/file_dialog.h"

namespace qv {

namespace {

// File names leave Qt in the file system's own encoding; SetDialogFileName() makes the reverse
// trip with decodeName(). Texts shown in the list box go through ToQ() instead.
std::string FileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Runs the list box refresh when a handler ends, also when it ends with an error.
struct SyncWhenDone {
  TForm2* form;
  ~SyncWhenDone() { form->SyncList(); }
};

}  // namespace

TForm2::TForm2(EditorSession& session, QWidget* parent)
    : DialogForm("Form2", "Insert files to the list", parent), S(session) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* box = new QVBoxLayout(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  box->addWidget(ListBox1, 1);

  auto speed = [this](const char* name, const char* caption, void (TForm2::*handler)()) {
    auto* b = Add(name, ComponentKind::SpeedButton, new SpeedButton(caption, this));
    b->OnClick = [this, handler] { (this->*handler)(); };
    return b;
  };
  SpeedButton1 = speed("SpeedButton1", "Add", &TForm2::SpeedButton1Click);
  SpeedButton2 = speed("SpeedButton2", "Delete", &TForm2::SpeedButton2Click);
  SpeedButton3 = speed("SpeedButton3", "Clear", &TForm2::SpeedButton3Click);
  SpeedButton4 = speed("SpeedButton4", "^", &TForm2::SpeedButton4Click);
  SpeedButton5 = speed("SpeedButton5", "\u2193", &TForm2::SpeedButton5Click);
  SpeedButton7 = speed("SpeedButton7", "x2", &TForm2::SpeedButton7Click);
  SpeedButton8 = speed("SpeedButton8", "Edit", &TForm2::SpeedButton8Click);
  SpeedButton9 = speed("SpeedButton9", "Create AviSynth script from video file", &TForm2::SpeedButton9Click);
  SpeedButton6 = speed("SpeedButton6", "OK", &TForm2::SpeedButton6Click);
  CheckBox1 = Add("CheckBox1", ComponentKind::CheckBox, new CheckBox("Import reversed", false, this));
  Label1 = Add("Label1", ComponentKind::Label, NewLabel("Temp file:", this));
  Edit1 = NewEdit("Edit1", kDefaultTempFrameFile, this);
  Label3 = Add("Label3", ComponentKind::Label, NewLabel("FourCC:", this));
  RadioGroup1 = Add("RadioGroup1", ComponentKind::RadioGroup,
                    new RadioGroup("Video import method",
                                   {"Standard, for AVI, AVS (Use this if this one works!)",
                                    "DirectShow, Not just for AVI! * (try this if the first one doesn't work)",
                                    "DirectShow, Not just for AVI! (uses tempfile, SLOW!)"},
                                   0, this));
  RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
  Label2 = Add("Label2", ComponentKind::Label, NewLabel("* experimental, might have bugs (image disappears)", this));

  auto* buttons = new QGridLayout;
  int column = 0;
  // The seven buttons take columns 0 to 6 and leave column at 7 for OK. In the second row the
  // script button spans columns 0 to 4, and the check box starts at 5 with a span of 7 - 4 = 3, so
  // it ends under OK. Another button in this list widens the check box by itself.
  for (SpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton7,
                         SpeedButton8})
    buttons->addWidget(b, 0, column++);
  buttons->addWidget(SpeedButton6, 0, column);
  buttons->addWidget(SpeedButton9, 1, 0, 1, 5);
  buttons->addWidget(CheckBox1, 1, 5, 1, column - 4);
  box->addLayout(buttons);
  auto* temp = new QHBoxLayout;
  temp->addWidget(Label1);
  temp->addWidget(Edit1, 1);
  temp->addWidget(Label3);
  box->addLayout(temp);
  box->addWidget(RadioGroup1);
  box->addWidget(Label2);
  resize(560, 520);

  BuildDialogs();
  // Import method 2 reads its frames through the file named here.
  S.TempFrameFile = [this] { return FileName(Edit1->text()); };
}

// The session's callback captures this window and reads Edit1, so it must be dropped before they
// are destroyed.
TForm2::~TForm2() { S.TempFrameFile = nullptr; }

void TForm2::BuildDialogs() {
  // Non-native, so that every machine shows the same dialogs and tests can answer them. Qt
  // matches the patterns without regard to case ("A.JPG" is listed); "All" is "*", since "*.*"
  // would hide names without a dot.
  OpenPictureDialog1 = new QFileDialog(this, "Insert files to timeline");
  OpenPictureDialog1->setObjectName("OpenPictureDialog1");
  OpenPictureDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenPictureDialog1->setFileMode(QFileDialog::ExistingFiles);
  OpenPictureDialog1->setNameFilters({"All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.avi *.avs *.mpg *.m2p)",
                                      "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)",
                                      "Icons (*.ico)", "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)",
                                      "AVI (*.avi)", "AviSynth script (*.avs)", "Mpeg video (*.mpg *.m2p)",
                                      "All (*)"});
  // The dialog is the preview's parent and deletes it, so no pointer is kept. This must come after
  // DontUseNativeDialog is set, because the preview places itself in the grid layout of Qt's own
  // dialog.
  new PicturePreview(OpenPictureDialog1);

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName("OpenDialog1");
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setNameFilters({"Video files files (*.avi *.mpg *.mpeg *.m2p)", "All files (*)"});
  OpenDialog1->selectFile(".avi");

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setObjectName("SaveDialog1");
  SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setNameFilters({"AviSynth script (*.avs)", "All files (*)"});
  // A name typed without a suffix gets this one: "clip" comes back as "clip.avs".
  SaveDialog1->setDefaultSuffix("avs");
}

// ---------------------------------------------------------------------------------------------
// The buttons.

void TForm2::SpeedButton1Click() {
  // Declared before the call so that its destructor runs on both ways out; whatever the command
  // put in the list before an exception is then shown as well.
  SyncWhenDone sync{this};
  FrameListAdd(S, *this);
}

void TForm2::SpeedButton2Click() {
  std::vector<int> selected;
  // The rows come in no guaranteed order. They can serve as frame list indices because the box
  // holds one row per entry, in list order.
  for (const QModelIndex& index : ListBox1->selectionModel()->selectedIndexes()) selected.push_back(index.row());
  FrameListDelete(S, selected);
  SyncList();
}

void TForm2::SpeedButton3Click() {
  FrameListClear(S);
  SyncList();
}

// The command receives the current row, -1 when there is none, and returns the row to select.
// SyncList() has to run before setCurrentRow(): after a copy the box may not have that row yet,
// and a refill would lose the current row.
void TForm2::EditCurrent(int (*edit)(EditorSession&, int)) {
  const int current = edit(S, ListBox1->currentRow());
  SyncList();
  ListBox1->setCurrentRow(current);
}

void TForm2::SpeedButton4Click() { EditCurrent(&FrameListMoveUp); }
void TForm2::SpeedButton5Click() { EditCurrent(&FrameListMoveDown); }
void TForm2::SpeedButton7Click() { EditCurrent(&FrameListDuplicate); }

void TForm2::SpeedButton8Click() {
  TForm12* edit = Peers.EditText;
  if (!edit) return;
  edit->Memo1->setPlainText(ToQ(FrameListText(S.Model.FrameList)));
  if (edit->ShowModal() != mrOk) return;
  // The lambda gives an entry the form it has after the trip through the memo's QString, which can
  // differ from the original bytes when they do not convert cleanly. The old list is passed with
  // it, so edited lines can be related to the entries they came from.
  FrameListReplace(S, EntriesFromEditedText(FromQ(edit->Memo1->toPlainText()), S.Model.FrameList,
                                            [](const std::string& entry) { return FromQ(ToQ(entry)); }));
  SyncList();
}

// Cancelling either file dialog ends the command with nothing written. Cancelling the frame-rate
// question does not: the script is then written with "25". The frame list is not changed here.
void TForm2::SpeedButton9Click() {
  const QStringList video = RunFileDialog(OpenDialog1);
  if (video.isEmpty()) return;
  SaveDialog1->setDirectory(QFileInfo(video.first()).absolutePath());
  const QStringList script = RunFileDialog(SaveDialog1);
  if (script.isEmpty()) return;
  // The file is made only once the answer is known to be one a script can hold.
  const std::string answer = AskFrameRate();
  WriteAviSynthScript(FileName(script.first()), FileName(video.first()), answer);
}

// An emptied box confirmed with OK returns an empty string, the prompt's "auto", so empty must not
// be treated as Cancel. Title and prompt come from the Messages window when there is one,
// otherwise from the built-in texts.
std::string TForm2::AskFrameRate() {
  QInputDialog box(this);
  box.setObjectName("InputBox");
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(Peers.Messages ? Peers.Messages->Label4->text() : QString("Specify AVI FPS"));
  box.setLabelText(Peers.Messages ? Peers.Messages->Label5->text()
                                  : QString("Fps (empty for auto, use \".\" as decimal point):"));
  box.setTextValue("25");
  if (box.exec() != QDialog::Accepted) return "25";
  return FromQ(box.textValue());
}

void TForm2::SpeedButton6Click() { FrameListOk(S, *this); }

// The item index is stored as the method number, so the order of the captions in the constructor
// matters: 0 is the standard import, 1 DirectShow, 2 DirectShow through the temp file.
void TForm2::RadioGroup1Click() { S.VideoImportMethod = RadioGroup1->ItemIndex(); }

// Called from event() at each window activation, so a set ExternalAdd lasts no longer than until
// this window is next activated.
void TForm2::FormActivate() { S.ExternalAdd = false; }

void TForm2::ShowAndEnable() {
  setEnabled(true);
  show();
  // show() does nothing for a window that is already visible, so raising and activating are
  // separate steps.
  raise();
  activateWindow();
}

// Three cases keep the box steady. With equal lengths only changed rows are rewritten: {a, b, c}
// to {b, a, c} sets rows 0 and 1. When the old list is the start of a longer one, {a, b} to {a, b,
// c}, only c is added. Otherwise, as after a deletion, the box is cleared and refilled, which
// drops the selection.
void TForm2::SyncList() {
  const std::vector<std::string>& list = S.Model.FrameList;
  if (list == shown_) return;
  // The size test comes first so that std::equal cannot read past the end of list.
  const bool appended = list.size() > shown_.size() && std::equal(shown_.begin(), shown_.end(), list.begin());
  if (list.size() == shown_.size()) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] != shown_[i]) ListBox1->item(int(i))->setText(ToQ(list[i]));
  } else {
    if (!appended) ListBox1->clear();
    QStringList texts;
    for (size_t i = appended ? shown_.size() : 0; i < list.size(); ++i) texts << ToQ(list[i]);
    ListBox1->addItems(texts);
  }
  // shown_ must match the box's rows whenever this returns, since the next call takes its row
  // numbers and its append test from it.
  shown_ = list;
}

bool TForm2::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Entry([this] { FormActivate(); });
  return DialogForm::event(e);
}

void TForm2::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return;
  DialogForm::keyPressEvent(e);
}

// The list may have changed while the window was hidden, so the box is brought up to date before
// it appears.
void TForm2::showEvent(QShowEvent* e) {
  SyncList();
  DialogForm::showEvent(e);
}

// ---------------------------------------------------------------------------------------------
// What the commands read and set.

std::vector<std::string> TForm2::ChooseFiles() {
  std::vector<std::string> files;
  for (const QString& name : RunFileDialog(OpenPictureDialog1)) files.push_back(FileName(name));
  return files;
}

void TForm2::SetDialogFileName(const std::string& name) { OpenPictureDialog1->selectFile(QFile::decodeName(QByteArray::fromStdString(name))); }

bool TForm2::ImportReversed() const { return CheckBox1->Checked(); }

// RadioGroup1Click() is what copies the choice to S.VideoImportMethod, so the change is made as a
// click.
void TForm2::SelectMethod1AsClick() { RadioGroup1->SetItemIndexAsClick(1); }

void TForm2::ShowFourCC(const std::string& caption) { Label3->setText(ToQ(caption)); }

std::string TForm2::LayerCountText() const { return Peers.Main ? Peers.Main->Settings->Edit10->Text() : "10"; }

void TForm2::HideFrameList() { hide(); }

void TForm2::SetFrameSliderRange(int32_t max) {
  if (!Peers.Main) return;
  Peers.Main->Bottom->TrackBar1->SetMax(max);
  Peers.Main->Bottom->TrackBar1->SetMin(0);
}

// Without a main window the count goes straight to the session, the slider and frame-change calls
// do nothing, and LayerCountText() answers "10".
void TForm2::ApplyLayerCount(int32_t count) {
  if (Peers.Main) Peers.Main->SetLayerCount(count);
  else S.SetLayerCount(count);
}

void TForm2::FrameChange() {
  if (Peers.Main) Peers.Main->TrackBar1Change();
}

}  // namespace qv
