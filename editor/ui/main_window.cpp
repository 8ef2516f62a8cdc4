// The main window: its regions, its creation and show handlers and the close question.
#include "editor/ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "base/error.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "editor/ui/forms.h"
#include "editor/ui/language.h"
#include "editor/ui/navigation_host.h"
#include "editor/ui/panel_host.h"
#include "editor/ui/view_host.h"
#include "media/ui/image_properties.h"

namespace qv {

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

TForm1::TForm1(EditorSession& session, LanguageFiles& languages, QStringList arguments)
    : QMainWindow(nullptr), Form("Form1"), S(session), languages_(languages), arguments_(std::move(arguments)) {
  setObjectName("Form1");
  setWindowTitle("Quovantis by Tozwick 0.967beta");
  OnMainClosed = [] { QCoreApplication::exit(0); };

  BuildMenus();
  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);
  Picture = std::make_unique<PictureArea>(*this, S.ShownPicture, central);
  left->addWidget(Picture->Widget, 1);
  Bottom = std::make_unique<BottomPanel>(*this, central);
  Marks = std::make_unique<ExportButtons>(*this, central);
  left->addWidget(Bottom->Widget);
  Navigation = std::make_unique<NavigationButtons>(*this, central);
  // Below the frame slider and its counters, each row of buttons on a line of its own, so the
  // window fits a small screen also with the longer captions of a translation.
  left->addWidget(Navigation->Widget);
  left->addWidget(Marks->Widget);
  auto* right = new QVBoxLayout;
  columns->addLayout(right);
  PageControl1 = new QTabWidget(central);
  UnderTabs = new QWidget(central);
  UnderTabs->setObjectName("UnderTabs");
  BuildTabs();
  right->addWidget(PageControl1, 1);
  right->addWidget(UnderTabs);
  setCentralWidget(central);
  resize(1024, 700);

  Bottom->TrackBar1->OnChange = [this] { TrackBar1Change(); };
  Settings->CheckBox9->OnClick = [this] { setfocusClick(); };
  Settings->CheckBox8->OnClick = [this] { setfocusClick(); };
  panelHost_ = std::make_unique<TForm1PanelHost>(*this);
  viewHost_ = std::make_unique<TForm1ViewHost>(*this);
  WireLayerPanel();
  BuildExport();
  WireView();
  WirePointInput();
  BuildNavigation();
  // A close asked for while a loop let events run is carried out once the loop has returned.
  S.Loops.OnCloseDue = [this] { QTimer::singleShot(0, this, [this] { close(); }); };

  FormCreate();
}

void TForm1::BuildMenus() {
  File1 = menuBar()->addMenu("File");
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
  BuildEditMenu();

  Lang1 = menuBar()->addMenu("Language");
  Add("Lang1", ComponentKind::MenuItem, Lang1->menuAction());
  Createtemplate1 = Add("Createtemplate1", ComponentKind::MenuItem, Lang1->addAction("Create template"));
  Save1 = Add("Save1", ComponentKind::MenuItem, Lang1->addAction("Save setting"));
  connect(Lang1, &QMenu::aboutToShow, this, [this] { Entry([this] { Lang1Click(); }); });
  connect(Createtemplate1, &QAction::triggered, this, [this] { Entry([this] { Createtemplate1Click(); }); });
  connect(Save1, &QAction::triggered, this, [this] { Entry([this] { Save1Click(); }); });

  // Non-native so that they look the same everywhere and tests can answer them. "All files" is
  // "*": here "*.*" would hide every name without a dot.
  const QStringList filters{"All files (*)", "Quovantis Project files (*.qvt)", "Text files (*.txt)"};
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
  SaveDialog1->setDefaultSuffix("qvt");
}

void TForm1::BuildTabs() {
  PageControl1->setObjectName("PageControl1");
  PageControl1->setFixedWidth(330);
  TabSheet1 = Add("TabSheet1", ComponentKind::TabSheet, new TabSheet(PageControl1, "Effect"));
  TabSheet2 = Add("TabSheet2", ComponentKind::TabSheet, new TabSheet(PageControl1, "Mask"));
  TabSheet3 = Add("TabSheet3", ComponentKind::TabSheet, new TabSheet(PageControl1, "Settings"));
  Effect = std::make_unique<LayerPanel>(*this, TabSheet1, UnderTabs);
  Settings = std::make_unique<SettingsTab>(*this, TabSheet3);
}

TForm1::~TForm1() {
  S.Loops.OnCloseDue = nullptr;
  FormDestroy();
}

void TForm1::FormCreate() {
  const QCursor cursor = TriangleCursor();
  Picture->Image1->setCursor(cursor);
  Picture->ScrollBox1->setCursor(cursor);
  Picture->ScrollBox1->viewport()->setCursor(cursor);
  S.CreateMainWindowObjects();
}

void TForm1::FormShow() {
  S.ZoomPercent = 100;
  S.PictNeedsRefresh = true;
  S.ExternalAdd = false;
  S.AbortRequested = false;

  // Only the first argument counts, and only when it names an existing file (not a folder).
  S.OpenFromCommandLine = !arguments_.isEmpty() && QFileInfo(arguments_.first()).isFile();
  if (S.OpenFromCommandLine) {
    // A failed open is shown; the language is still applied.
    Entry([this] { Open1Click(); });
    S.OpenFromCommandLine = false;
  }

  IniFile settings(S.ProgramFolder + "languages.ini");
  const std::string saved = settings.ReadString("Actual_lang", "Actual_lang", "");
  if (!saved.empty()) {
    LoadLanguage(languages_, saved);
    return;
  }
  TForm21* dialog = Peers.LanguageDialog;
  if (!dialog || dialog->ShowModal() != mrOk) return;
  // With nothing selected the dialog's OK has shown the list error already; once is enough.
  if (!dialog->HasSelection()) return;
  LoadLanguage(languages_, dialog->SelectedLanguage());
}

// Goes through closeEvent, so the menu command asks the same question as the window's close
// button.
void TForm1::Exit1Click() { close(); }

bool TForm1::FormCloseQuery() {
  if (!S.ProjectChanged) return true;
  QMessageBox box(QMessageBox::Question, "Confirm", Peers.Messages ? Peers.Messages->Label1->text() : QString(),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName("CloseQuestion");
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Playback, an export or a render is letting events run and still uses the window: the close
  // waits until the outermost of them has returned; playback and an export stop for it.
  if (S.Loops.Any()) {
    event->ignore();
    S.Loops.DeferClose();
    S.Playing = false;
    if (S.Exporting) S.AbortRequested = true;
    return;
  }
  bool mayClose = false;
  Entry([&] { mayClose = FormCloseQuery(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  event->accept();
  if (OnMainClosed) OnMainClosed();
}

void TForm1::FormDestroy() { S.ReleaseMainWindowObjects(); }

void TForm1::SetLayerCount(int32_t count) {
  S.SetLayerCount(count);
  // The up-downs hold signed 16-bit values.
  Bottom->UpDown4->SetMax(int16_t(count - 1));
}

void TForm1::SetFrameRateText(const std::string& text) {
  if (Peers.ImageProperties) Peers.ImageProperties->Edit3->SetText(text);
}

void TForm1::PictureChanged() {
  Picture->Image1->PictureChanged();
  // Also with "Zoom" on, a picture of another size is shown at its own size times the zoom.
  Picture->SizeToZoom(Picture->Image1, S.ZoomPercent);
}

}  // namespace qv
