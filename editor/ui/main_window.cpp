// The main window: its controls, its creation and show handlers, the close question and the
// frame change.
#include "editor/ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/error.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "editor/ui/application.h"
#include "editor/ui/language.h"
#include "media/avi_reader.h"

namespace qv {

// Builds the editor's main window from code, starts its editing state and guards its closing. The
// constructor makes the menus, picture area, bottom panel and tabs, then FormCreate fills in S,
// which the handlers share. FormShow comes later, because it opens a command-line project and
// picks the language through app_. Menu commands run inside Entry, while the edits, check boxes
// and slider call their handlers directly. Closing passes from closeEvent to FormCloseQuery and,
// if allowed, to OnMainClosed; the destructor releases the media readers through FormDestroy.
Unit1State::Unit1State() = default;
// Defined here because the header only forward-declares TAVIOlv, and unique_ptr needs the complete
// type to delete it.
Unit1State::~Unit1State() = default;

QImage TriangleCursorImage() {
  constexpr int kLeg = 16;
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < kLeg; ++y) {
    for (int x = 0; x + y < kLeg; ++x) {
      // The outline wins over the rim where both match. In row 5, x runs from 0 to 10: 0 and 10
      // are black, 1 and 9 white, and 2 to 8 stay transparent.
      const bool line = x == 0 || y == 0 || x + y == kLeg - 1;
      const bool rim = !line && (x == 1 || y == 1 || x + y == kLeg - 2);
      if (line) img.setPixel(x, y, qRgba(0, 0, 0, 255));
      else if (rim) img.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
  }
  return img;
}

// QPixmap needs an existing QGuiApplication, so this cannot run before the application object is
// made; the QImage function above can.
QCursor TriangleCursor() { return QCursor(QPixmap::fromImage(TriangleCursorImage()), 0, 0); }

TForm1::TForm1(Application& app) : QMainWindow(nullptr), Form("Form1"), app_(app) {
  setObjectName("Form1");
  setWindowTitle("Quovantis by Tozwick 0.967beta");
  OnMainClosed = [] { QCoreApplication::exit(0); };

  BuildMenus();
  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);

  ScrollBox1 = new QScrollArea(central);
  ScrollBox1->setObjectName("ScrollBox1");
  auto* content = new QWidget;
  content->setMinimumSize(320, 240);
  // The content widget has no layout, so Image1 keeps whatever position Edit8Change moves it to.
  Image1 = new QLabel(content);
  Image1->setObjectName("Image1");
  ScrollBox1->setWidget(content);
  left->addWidget(ScrollBox1, 1);
  // Has to come before the next lines: TrackBar1 and the labels of the counter row are
  // uninitialised pointers until this call creates them.
  BuildBottomPanel(central);
  left->addWidget(TrackBar1);
  auto* counters = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Label4, Label5, Label6, Edit4, UpDown4, Label8, Label9})
    counters->addWidget(w);
  counters->addStretch(1);
  left->addLayout(counters);

  BuildTabs(central);
  columns->addWidget(PageControl1);
  setCentralWidget(central);
  resize(1024, 700);

  // Comes last because FormCreate sets cursors on Image1 and ScrollBox1, which must exist by then.
  FormCreate();
}

void TForm1::BuildMenus() {
  File1 = menuBar()->addMenu("File");
  // A QMenu is not an action itself, so the action that carries its caption is registered, and
  // File1 keeps the menu pointer.
  Add("File1", ComponentKind::MenuItem, File1->menuAction());
  New1 = Add("New1", ComponentKind::MenuItem, File1->addAction("New"));
  Open1 = Add("Open1", ComponentKind::MenuItem, File1->addAction("Open"));
  Saveas1 = Add("Saveas1", ComponentKind::MenuItem, File1->addAction("Save as"));
  File1->addSeparator();
  Exit1 = Add("Exit1", ComponentKind::MenuItem, File1->addAction("Exit"));
  connect(New1, &QAction::triggered, this, [this] { Entry([this] { New1Click(); }); });
  connect(Open1, &QAction::triggered, this, [this] { Entry([this] { Open1Click(); }); });
  connect(Saveas1, &QAction::triggered, this, [this] { Entry([this] { Saveas1Click(); }); });
  connect(Exit1, &QAction::triggered, this, [this] { Entry([this] { Exit1Click(); }); });

  Lang1 = menuBar()->addMenu("Language");
  Add("Lang1", ComponentKind::MenuItem, Lang1->menuAction());
  Createtemplate1 = Add("Createtemplate1", ComponentKind::MenuItem, Lang1->addAction("Create template"));
  Save1 = Add("Save1", ComponentKind::MenuItem, Lang1->addAction("Save setting"));
  // The signal fires just before each opening of the menu, so changes Lang1Click makes to the
  // items show in that same opening.
  connect(Lang1, &QMenu::aboutToShow, this, [this] { Entry([this] { Lang1Click(); }); });
  connect(Createtemplate1, &QAction::triggered, this, [this] { Entry([this] { Createtemplate1Click(); }); });
  connect(Save1, &QAction::triggered, this, [this] { Entry([this] { Save1Click(); }); });

  // Non-native so that they look the same everywhere and tests can answer them. "All files" is
  // "*": here "*.*" would hide every name without a dot.
  const QStringList filters{"All files (*)", "Quovantis Project files (*.qvt)", "Text files (*.txt)"};
  // Both dialogs are made once and owned by this window through Qt's parent link, so nothing here
  // deletes them.
  OpenDialog1 = new QFileDialog(this, "Open project file");
  OpenDialog1->setObjectName("OpenDialog1");
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setNameFilters(filters);
  OpenDialog1->setDefaultSuffix("qvt");
  SaveDialog1 = new QFileDialog(this, "Save project file");
  SaveDialog1->setObjectName("SaveDialog1");
  SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setNameFilters(filters);
  // A name typed without a suffix gets this one: "clip" becomes "clip.qvt", while "clip.txt" stays
  // as it is.
  SaveDialog1->setDefaultSuffix("qvt");
}

void TForm1::BuildTabs(QWidget* parent) {
  PageControl1 = new QTabWidget(parent);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setFixedWidth(330);
  TabSheet1 = Add("TabSheet1", ComponentKind::TabSheet, new TabSheet(PageControl1, "Effect"));
  TabSheet2 = Add("TabSheet2", ComponentKind::TabSheet, new TabSheet(PageControl1, "Mask"));
  TabSheet3 = Add("TabSheet3", ComponentKind::TabSheet, new TabSheet(PageControl1, "Settings"));

  // Effect: the layer panel (filled in by the layer panel's own code).
  auto* effect = new QVBoxLayout(TabSheet1);
  RadioGroup1 = Add("RadioGroup1", ComponentKind::RadioGroup,
                    new RadioGroup("Points", {"2 points", "4 points", "Render 2 points as 4"}, 0, TabSheet1));
  SpeedButton4 = Add("SpeedButton4", ComponentKind::SpeedButton, new SpeedButton("Set positions \"L\"", TabSheet1));
  effect->addWidget(RadioGroup1);
  effect->addWidget(SpeedButton4);
  effect->addStretch(1);

  // Settings.
  auto* settings = new QGridLayout(TabSheet3);
  CheckBox9 = Add("CheckBox9", ComponentKind::CheckBox, new CheckBox("Keyframe editing", false, TabSheet3));
  Label22 = Add("Label22", ComponentKind::Label, NewLabel("Move image", TabSheet3));
  Label23 = Add("Label23", ComponentKind::Label, NewLabel("x", TabSheet3));
  Edit8 = new Edit("0", TabSheet3);
  Edit8->setObjectName("Edit8");
  // Edit8 and Edit9 share one change handler, which uses Tag to choose the axis: 1 moves the image
  // in x, 2 in y.
  Edit8->Tag = 1;
  Label24 = Add("Label24", ComponentKind::Label, NewLabel("y", TabSheet3));
  Edit9 = new Edit("0", TabSheet3);
  Edit9->setObjectName("Edit9");
  Edit9->Tag = 2;
  CheckBox8 = Add("CheckBox8", ComponentKind::CheckBox, new CheckBox("Use Anti Aliasing", false, TabSheet3));
  Edit5 = new Edit("2", TabSheet3);
  Edit5->setObjectName("Edit5");
  UpDown5 = new UpDown(Edit5, 2, 4, 2, TabSheet3);
  UpDown5->setObjectName("UpDown5");
  SpeedButton33 = Add("SpeedButton33", ComponentKind::SpeedButton, new SpeedButton("Set layer count:", TabSheet3));
  Edit10 = new Edit("10", TabSheet3);
  Edit10->setObjectName("Edit10");
  for (Edit* e : {Edit8, Edit9, Edit5, Edit10}) e->setFixedWidth(50);

  settings->addWidget(CheckBox9, 0, 0, 1, 4);
  settings->addWidget(Label22, 1, 0);
  settings->addWidget(Label23, 1, 1);
  settings->addWidget(Edit8, 1, 2);
  settings->addWidget(Label24, 2, 1);
  settings->addWidget(Edit9, 2, 2);
  settings->addWidget(CheckBox8, 3, 0, 1, 2);
  settings->addWidget(Edit5, 3, 2);
  settings->addWidget(UpDown5, 3, 3);
  settings->addWidget(SpeedButton33, 4, 0, 1, 2);
  settings->addWidget(Edit10, 4, 2);
  // Row 5 and column 4 are empty and take all spare space, which keeps the controls packed at the
  // top left.
  settings->setRowStretch(5, 1);
  settings->setColumnStretch(4, 1);

  CheckBox9->OnClick = [this] { setfocusClick(); };
  CheckBox8->OnClick = [this] { setfocusClick(); };
  Edit8->OnChange = [this] { Edit8Change(Edit8); };
  Edit9->OnChange = [this] { Edit8Change(Edit9); };
}

// Only creates the controls and names them; the constructor places them in its layouts.
void TForm1::BuildBottomPanel(QWidget* parent) {
  TrackBar1 = new TrackBar(Qt::Horizontal, parent);
  TrackBar1->setObjectName("TrackBar1");
  // Positions count from 0, so this range leaves a single position until frames exist.
  TrackBar1->SetRange(0, 0);
  TrackBar1->setPageStep(10);
  TrackBar1->setSingleStep(1);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->OnChange = [this] { TrackBar1Change(); };
  Label4 = Add("Label4", ComponentKind::Label, NewLabel("Frame:", parent));
  Label5 = Add("Label5", ComponentKind::Label, NewLabel("0/0", parent));
  Label6 = Add("Label6", ComponentKind::Label, NewLabel("Layer:", parent));
  Edit4 = new Edit("0", parent);
  Edit4->setObjectName("Edit4");
  Edit4->setFixedWidth(50);
  UpDown4 = new UpDown(Edit4, 0, 10, 0, parent);
  UpDown4->setObjectName("UpDown4");
  Label8 = Add("Label8", ComponentKind::Label, NewLabel("Frame filename:", parent));
  Label9 = Add("Label9", ComponentKind::Label, NewLabel("  ", parent));
}

// The body runs before S and the child widgets are destroyed, so FormDestroy can still use them.
TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  const QCursor cursor = TriangleCursor();
  Image1->setCursor(cursor);
  ScrollBox1->setCursor(cursor);
  // Inside a scroll area the mouse is over the viewport widget, so it gets the cursor as well.
  ScrollBox1->viewport()->setCursor(cursor);
  S.AviReader = std::make_unique<TAVIOlv>();
  S.FrameBitmap = Bitmap24();
  S.AlphaImage = Bitmap24();
  S.VideoImportMethod = 0;
  // The list starts with its start entry rather than empty, the same state ResetUndoList restores.
  S.UndoList.assign(1, UndoEntry{});
  S.ImageOffsetX = 0;
  S.ImageOffsetY = 0;
  S.Model.LayerCount = 10;
  S.ProjectChanged = false;
}

void TForm1::FormShow() {
  S.ZoomPercent = 100;
  S.PictNeedsRefresh = true;
  S.ExternalAdd = false;
  S.AbortRequested = false;

  // Only the first argument counts, and only when it names an existing file (not a folder).
  S.OpenFromCommandLine = !app_.Arguments.isEmpty() && QFileInfo(app_.Arguments.first()).isFile();
  if (S.OpenFromCommandLine) {
    // A failed open is shown; the language is still applied.
    Entry([this] { Open1Click(); });
    // The flag is up only during the call above, so a later Open command from the menu finds it
    // false.
    S.OpenFromCommandLine = false;
  }

  // The name is appended without a separator, so ProgramFolder must already end with one.
  IniFile settings(app_.ProgramFolder + "languages.ini");
  // A missing key and an empty value both give an empty string, and both lead to the language
  // dialog below.
  const std::string saved = settings.ReadString("Actual_lang", "Actual_lang", "");
  if (!saved.empty()) {
    LoadLanguage(app_, saved);
    return;
  }
  // Any result but OK leaves the captions as they were built.
  if (app_.Form21->ShowModal() != mrOk) return;
  // With nothing selected the dialog's OK has shown the list error already; once is enough.
  if (!app_.Form21->HasSelection()) return;
  LoadLanguage(app_, app_.Form21->SelectedLanguage());
}

// Goes through closeEvent, so the menu command asks the same question as the window's close
// button.
void TForm1::Exit1Click() { close(); }

// An unchanged project closes without a question. The text comes from a label of Form23, so it
// follows that label's current caption.
bool TForm1::FormCloseQuery() {
  if (!S.ProjectChanged) return true;
  QMessageBox box(QMessageBox::Question, "Confirm", app_.Form23->Label1->text(),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName("CloseQuestion");
  // Makes Esc and closing the box count as Cancel, which keeps the main window open.
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Starts as false so that an error inside the question, which leaves it unset, keeps the window
  // open.
  bool mayClose = false;
  Entry([&] { mayClose = FormCloseQuery(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  event->accept();
  if (OnMainClosed) OnMainClosed();
}

// Closes the AVI reader only if it has a file open, which a non-empty FileName shows. The null
// test also lets this run when the reader has already been released.
void TForm1::FormDestroy() {
  if (S.AviReader && !S.AviReader->FileName.empty()) S.AviReader->Close();
  S.AviReader.reset();
  S.FrameBitmap = Bitmap24();
  S.AlphaImage = Bitmap24();
  MediaClose(S.MediaReader);
}

void TForm1::TrackBar1Change() {
  // With no frames the label keeps its previous text. Otherwise the zero-based position is shown
  // from 1: position 0 of 25 frames gives "1/25". Widening to 64 bits first keeps the addition
  // from overflowing at the largest position.
  if (S.Model.FrameCount > 0) {
    Label5->setText(QString::number(int64_t(TrackBar1->Position()) + 1) + "/" +
                    QString::number(S.Model.FrameCount));
  }
}

void TForm1::setfocusClick() { TrackBar1->setFocus(); }

// The number is an absolute position, not a step: "-5" in Edit8 stores -5 and puts the image at x
// = -5, with y unchanged.
void TForm1::Edit8Change(Edit* sender) {
  int32_t value = 0;
  if (!TryStrToInt(sender->Text(), value)) return;  // anything else is ignored silently
  if (sender->Tag == 1) {
    S.ImageOffsetX = value;
    Image1->move(value, Image1->y());
  } else if (sender->Tag == 2) {
    S.ImageOffsetY = value;
    Image1->move(Image1->x(), value);
  }
}

// FormCloseQuery reads this flag; without it a changed project would close with no question.
void TForm1::MarkProjectChanged() { S.ProjectChanged = true; }

void TForm1::ResetUndoList() { S.UndoList.assign(1, UndoEntry{}); }

// Does not set ProjectChanged, so a command that changes the count has to call MarkProjectChanged
// too.
void TForm1::SetLayerCount(int32_t count) {
  // The qv:: prefix reaches the model's function; the bare name would find this method instead.
  qv::SetLayerCount(S.Model, count);
  // The up-downs hold signed 16-bit values.
  UpDown4->SetMax(int16_t(count - 1));
}

}  // namespace qv
