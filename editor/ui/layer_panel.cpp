/*
 * Builds the controls of the layer page and of the strip under the tabs, and sets their starting
 * values; no handler is connected here. Small helpers create the controls, and those with a
 * translatable caption are also registered with the form, where the language functions find them
 * by name. The constructor then places them in layouts from top to bottom, and creates the popup
 * menus last, outside the layouts.
 */
#include "editor/ui/layer_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/bitmap24.h"

namespace qv {

namespace {

// Starting colours of the swatches: lime for the Color row, white for the Blade row and black
// beside "Transparent color".
constexpr Color kLime = MakeColor(0, 255, 0);
constexpr Color kWhite = MakeColor(255, 255, 255);
constexpr Color kBlack = MakeColor(0, 0, 0);

// A swatch has no caption to translate, so it gets only an object name and is not registered with
// the form.
Swatch* NewSwatch(const char* name, Color color, QWidget* parent) {
  auto* s = new Swatch(color, parent);
  s->setObjectName(name);
  s->setFixedSize(40, 20);
  return s;
}

Edit* NumberEdit(const char* name, const char* text, QWidget* parent) {
  Edit* e = NewEdit(name, text, parent);
  e->setFixedWidth(44);
  return e;
}

// The edit must exist before its up-down. The position passed in repeats the number the edit
// starts with, such as "20" and 20 for Lightness, so keep the two equal when changing a default.
UpDown* NewUpDown(const char* name, Edit* edit, int minimum, int maximum, int position, QWidget* parent) {
  auto* u = new UpDown(edit, minimum, maximum, position, parent);
  u->setObjectName(name);
  return u;
}

// Builds a popup menu and registers its items for translation. Tags count up from 0 in list order:
// in PopupMenu2, Add is 0, Subtract 1, Mix 2, Replace 3 and Add+alpha 4. Inserting or moving an
// entry renumbers those after it, so the order is part of the meaning, while captions are free to
// change.
RadioMenu* ModeMenu(Form& form, const char* name, QWidget* parent,
                    std::initializer_list<std::pair<const char*, const char*>> items) {
  auto* menu = new RadioMenu(name, parent);
  int tag = 0;
  for (const auto& [itemName, caption] : items) form.Add(itemName, ComponentKind::MenuItem, menu->AddItem(itemName, caption, tag++));
  return menu;
}

}  // namespace

// The form only receives the registrations; the widgets are children of page and underTabs,
// directly or through a box, and Qt deletes them with those parents. Both parents get a layout
// here, so neither may have one already.
LayerPanel::LayerPanel(Form& form, TabSheet* page, QWidget* underTabs) {
  auto label = [&form](const char* name, const char* caption, QWidget* parent) {
    return form.Add(name, ComponentKind::Label, NewLabel(caption, parent));
  };
  // Registered as SpeedButton, a kind whose empty caption CreateLanguageTemplate writes out as it
  // is instead of turning it into a blank.
  auto button = [&form](const char* name, const char* caption, QWidget* parent) {
    return form.Add(name, ComponentKind::SpeedButton, new SpeedButton(caption, parent));
  };
  auto* column = new QVBoxLayout(page);

  // One row per pass: swatch, "Empty", chooser, render mode; then blur and roundness.
  auto passBox = [&](QWidget* box, QLabel* caption, Swatch* swatch, QLabel* empty, SpeedButton* chooser,
                     SpeedButton* renderMode, QLabel* blurLabel, Edit* blur, QLabel* roundLabel, Edit* round) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(swatch, 0, 1);
    grid->addWidget(empty, 0, 2);
    grid->addWidget(chooser, 0, 3);
    grid->addWidget(renderMode, 0, 4);
    grid->addWidget(blurLabel, 1, 0);
    grid->addWidget(blur, 1, 1);
    grid->addWidget(roundLabel, 1, 2);
    // The roundness edit spans columns 3 and 4, below the chooser and the render mode button.
    grid->addWidget(round, 1, 3, 1, 2);
    // Column 5 holds nothing and takes the spare width, which keeps the controls together on the
    // left.
    grid->setColumnStretch(5, 1);
    column->addWidget(box);
  };

  auto* colorBox = new QWidget(page);
  Label1 = label("Label1", "Color:", colorBox);
  Panel4 = NewSwatch("Panel4", kLime, colorBox);
  Label11 = label("Label11", "Empty", colorBox);
  SpeedButton1 = button("SpeedButton1", "...", colorBox);
  SpeedButton34 = button("SpeedButton34", "0", colorBox);
  Label25 = label("Label25", "Blur:", colorBox);
  Edit12 = NumberEdit("Edit12", "30", colorBox);
  Label26 = label("Label26", "Roundness:", colorBox);
  Edit11 = NumberEdit("Edit11", "5", colorBox);
  // The box joins the column inside this call, so the order of the two passBox calls puts Color
  // above Blade.
  passBox(colorBox, Label1, Panel4, Label11, SpeedButton1, SpeedButton34, Label25, Edit12, Label26, Edit11);

  auto* bladeBox = new QWidget(page);
  Label10 = label("Label10", "Blade:", bladeBox);
  Panel9 = NewSwatch("Panel9", kWhite, bladeBox);
  Label12 = label("Label12", "Empty", bladeBox);
  SpeedButton2 = button("SpeedButton2", "...", bladeBox);
  SpeedButton35 = button("SpeedButton35", "0", bladeBox);
  Label27 = label("Label27", "Blur:", bladeBox);
  Edit13 = NumberEdit("Edit13", "5", bladeBox);
  Label28 = label("Label28", "Roundness:", bladeBox);
  Edit14 = NumberEdit("Edit14", "5", bladeBox);
  passBox(bladeBox, Label10, Panel9, Label12, SpeedButton2, SpeedButton35, Label27, Edit13, Label28, Edit14);

  auto* sizes = new QGridLayout;
  Label2 = label("Label2", "First width:", page);
  Edit1 = NumberEdit("Edit1", "3", page);
  UpDown1 = NewUpDown("UpDown1", Edit1, 1, 200, 3, page);
  Label3 = label("Label3", "Second width:", page);
  Edit2 = NumberEdit("Edit2", "3", page);
  UpDown2 = NewUpDown("UpDown2", Edit2, 1, 200, 3, page);
  Label7 = label("Label7", "Lightness:", page);
  Edit3 = NumberEdit("Edit3", "20", page);
  // Lightness may be negative in the edit, down to -200, while the slider below covers only 0 to
  // 100. Both start at 20.
  UpDown3 = NewUpDown("UpDown3", Edit3, -200, 200, 20, page);
  TrackBar2 = new TrackBar(Qt::Horizontal, page);
  TrackBar2->setObjectName("TrackBar2");
  TrackBar2->SetRange(0, 100);
  TrackBar2->SetPosition(20);
  int row = 0;
  for (auto [caption, edit, upDown] : {std::tuple{Label2, Edit1, UpDown1}, std::tuple{Label3, Edit2, UpDown2},
                                       std::tuple{Label7, Edit3, UpDown3}}) {
    sizes->addWidget(caption, row, 0);
    sizes->addWidget(edit, row, 1);
    sizes->addWidget(upDown, row, 2);
    ++row;
  }
  // The loop has left row at 3, so the slider goes below the three number rows, across all four
  // columns including the stretching one.
  sizes->addWidget(TrackBar2, row, 0, 1, 4);
  sizes->setColumnStretch(3, 1);
  column->addLayout(sizes);

  auto* modes = new QGroupBox("Render mode", page);
  modes->setObjectName("GroupBox1");
  auto* modeGrid = new QGridLayout(modes);
  modeGrid->setContentsMargins(4, 2, 4, 2);
  Label21 = label("Label21", "Effect mode", modes);
  SpeedButton29 = button("SpeedButton29", "Normal", modes);
  Label20 = label("Label20", "Interpolate mode", modes);
  SpeedButton30 = button("SpeedButton30", "Normal", modes);
  Label18 = label("Label18", "Color", modes);
  SpeedButton27 = button("SpeedButton27", "Add", modes);
  Label19 = label("Label19", "Blade", modes);
  SpeedButton28 = button("SpeedButton28", "Add", modes);
  // The counter is used again for a different grid and has to start over from 0.
  row = 0;
  for (auto [caption, modeButton] : {std::pair{Label21, SpeedButton29}, std::pair{Label20, SpeedButton30},
                                     std::pair{Label18, SpeedButton27}, std::pair{Label19, SpeedButton28}}) {
    // A common minimum keeps a short caption such as "Add" from giving a much narrower button than
    // "Normal".
    modeButton->setMinimumWidth(110);
    modeGrid->addWidget(caption, row, 0);
    modeGrid->addWidget(modeButton, row, 1);
    ++row;
  }
  modeGrid->setColumnStretch(2, 1);
  column->addWidget(modes);

  // An item is identified by its position, not its text: LoadLanguage replaces the texts and then
  // restores the saved index. The template stores this group as "2 points#@4 points#@Render 2
  // points as 4#@", which reads back as exactly three items, so index 0 is still the first choice.
  RadioGroup1 = form.Add("RadioGroup1", ComponentKind::RadioGroup,
                         new RadioGroup("Points", {"2 points", "4 points", "Render 2 points as 4"}, 0, page));
  column->addWidget(RadioGroup1);

  auto* extras = new QGridLayout;
  CheckBox4 = form.Add("CheckBox4", ComponentKind::CheckBox, new CheckBox("Lock", false, page));
  CheckBox2 = form.Add("CheckBox2", ComponentKind::CheckBox, new CheckBox("Transparent color", false, page));
  Panel8 = NewSwatch("Panel8", kBlack, page);
  Label14 = label("Label14", "0 ms", page);
  SpeedButton4 = button("SpeedButton4", "Set positions \"L\"", page);
  extras->addWidget(CheckBox4, 0, 0);
  extras->addWidget(Label14, 0, 1);
  extras->addWidget(CheckBox2, 1, 0);
  extras->addWidget(Panel8, 1, 1);
  extras->addWidget(SpeedButton4, 2, 0, 1, 2);
  extras->setColumnStretch(2, 1);
  column->addLayout(extras);
  // Spare height collects at the bottom of the page instead of spreading the rows apart.
  column->addStretch(1);

  PopupMenu2 = ModeMenu(form, "PopupMenu2", page,
                        {{"Add1", "Add"}, {"Subtract1", "Subtract"}, {"Mix1", "Mix"}, {"Replace1", "Replace"},
                         {"Addnew1", "Add+alpha"}});
  // Same captions and order as PopupMenu2, so equal tags stand for equal modes. The item names
  // differ because each is a key in the form's one section of a language file, where a shared name
  // would make both items share one text.
  PopupMenu3 = ModeMenu(form, "PopupMenu3", page,
                        {{"Add2", "Add"}, {"Subtract2", "Subtract"}, {"Mix2", "Mix"}, {"Replace2", "Replace"},
                         {"Addnew2", "Add+alpha"}});
  PopupMenu4 = ModeMenu(form, "PopupMenu4", page,
                        {{"Normal1", "Normal"}, {"Clash1", "Clash"}, {"Image4", "Image"},
                         {"Originalimage1", "Original image"}});
  PopupMenu5 = ModeMenu(form, "PopupMenu5", page,
                        {{"Normal2", "Normal"}, {"Shoot1", "Shoot"}, {"Dontinterpolate1", "Don't interpolate"}});
  PopupMenu6 = ModeMenu(form, "PopupMenu6", page,
                        {{"N1Renderusingimage1", "0 Render using image"},
                         {"N2Renderusingcolor1", "1 Render using color"},
                         {"N3Dontrender1", "2 Don't render"}});
  // Repeats the entries of PopupMenu6 in the same order. The digit that opens each caption equals
  // the item's tag, so a reordering would have to change the digits too.
  PopupMenu7 = ModeMenu(form, "PopupMenu7", page,
                        {{"MenuItem1", "0 Render using image"}, {"MenuItem2", "1 Render using color"},
                         {"MenuItem3", "2 Don't render"}});

  // These controls belong to underTabs and its own layout, apart from the page's column.
  auto* boxes = new QVBoxLayout(underTabs);
  boxes->setContentsMargins(4, 0, 4, 0);
  CheckBox1 = form.Add("CheckBox1", ComponentKind::CheckBox, new CheckBox("Auto preview \"U\"", true, underTabs));
  CheckBox3 = form.Add("CheckBox3", ComponentKind::CheckBox, new CheckBox("Auto render", false, underTabs));
  SpeedButton5 = form.Add("SpeedButton5", ComponentKind::SpeedButton, new SpeedButton("Preview \"K\"", underTabs));
  SpeedButton6 = form.Add("SpeedButton6", ComponentKind::SpeedButton, new SpeedButton("Render Frame \"J\"", underTabs));
  auto* renders = new QHBoxLayout;
  renders->addWidget(SpeedButton5);
  renders->addWidget(SpeedButton6);
  renders->addStretch(1);
  boxes->addWidget(CheckBox1);
  boxes->addWidget(CheckBox3);
  boxes->addLayout(renders);
}

}  // namespace qv
