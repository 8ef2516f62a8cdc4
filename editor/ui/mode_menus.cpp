// The layer panel's mode menus: selection and reading routines, item clicks and the buttons that
// pop the menus up.
#include <QCursor>

#include "base/numbers.h"
#include "editor/ui/main_window.h"

namespace qv {

namespace {

// What a mode button shows of its menu's marked item.
enum class ButtonShows { Caption, Position };

// Caption leaves the button as it was when the index names no item, while Position writes the bare
// number without looking at the menu. Both callers here pass an index the menu already has.
void ShowOnButton(RadioMenu* menu, SpeedButton* button, int index, ButtonShows shows) {
  if (shows == ButtonShows::Position) button->setText(QString::number(index));
  else if (index >= 0 && index < int(menu->ItemActions().size())) button->setText(menu->ItemActions()[size_t(index)]->text());
}

// Marks item `index` (raising the list error for a position the menu does not have, before
// anything changes) and sets the button.
void Select(RadioMenu* menu, SpeedButton* button, int64_t index, ButtonShows shows) {
  // The index stays 64 bits wide until it has been checked, so narrowing cannot turn an outside
  // value into a valid one. A menu of three items takes 0 to 2; 3 and -1 both raise.
  if (index < 0 || index >= int64_t(menu->ItemActions().size()))
    Raise(FormatMessage("List index out of bounds (%d)", {IntToStr(index)}));
  menu->SetCheckedIndex(int(index));
  ShowOnButton(menu, button, int(index), shows);
}

// Reading also refreshes the button, so it catches up with an item that was marked directly on the
// menu. With nothing marked the result is 0, the same as for the first item, and the button is
// left alone.
int32_t Get(RadioMenu* menu, SpeedButton* button, ButtonShows shows) {
  const int index = menu->CheckedIndex();
  if (index < 0) return 0;
  ShowOnButton(menu, button, index, shows);
  return index;
}

// popup() returns at once instead of waiting for a choice; the chosen item arrives later through
// the menu's OnItemClick.
void PopUp(RadioMenu* menu) { menu->popup(QCursor::pos()); }

// A language file that renames the marked item renames the button with it, whichever of the two
// it reaches last. Marking an item changes no caption: the routines above do that.
void FollowTranslation(RadioMenu* menu, SpeedButton* button) {
  // Only the items present at this moment are followed, each against the caption it has now, so
  // the menus must be filled first.
  for (QAction* item : menu->ItemActions()) {
    // QAction::changed also fires when an item is merely checked or enabled, hence the comparison
    // with the remembered caption. Every item keeps its own copy, which needs the mutable lambda.
    // The button is the context object, so the connection ends with it.
    QObject::connect(item, &QAction::changed, button, [item, button, caption = item->text()]() mutable {
      if (item->text() == caption) return;
      caption = item->text();
      if (item->isChecked()) button->setText(caption);
    });
  }
}

}  // namespace

// One number carries both menus: the low 16 bits mark PopupMenu2 and the high 16 bits PopupMenu3.
// 131073 is 2 * 65536 + 1, so it marks item 1 and item 2. The unsigned cast keeps the shift from
// dragging in the sign: -1 gives 65535 for each half, which goes through the range check like any
// other index.
void TForm1::SelectMixModes(int32_t value) {
  Select(Effect->PopupMenu2, Effect->SpeedButton27, value & 0xFFFF, ButtonShows::Caption);
  Select(Effect->PopupMenu3, Effect->SpeedButton28, (uint32_t(value) >> 16) & 0xFFFF, ButtonShows::Caption);
}

void TForm1::SelectEffectMode(int32_t index) {
  Select(Effect->PopupMenu4, Effect->SpeedButton29, index, ButtonShows::Caption);
}

void TForm1::SelectInterpolateMode(int32_t index) {
  Select(Effect->PopupMenu5, Effect->SpeedButton30, index, ButtonShows::Caption);
}

// The two render mode buttons show the item's number, not its caption, so they need no update when
// a language file renames the items.
void TForm1::SelectRenderMode1(int32_t index) {
  Select(Effect->PopupMenu6, Effect->SpeedButton34, index, ButtonShows::Position);
}

void TForm1::SelectRenderMode2(int32_t index) {
  Select(Effect->PopupMenu7, Effect->SpeedButton35, index, ButtonShows::Position);
}

// The inverse of SelectMixModes: items 1 and 2 give 1 + 2 * 65536 = 131073. A menu with nothing
// marked adds 0. Both buttons are refreshed on the way.
int32_t TForm1::GetMixModes() {
  const int32_t color = Get(Effect->PopupMenu2, Effect->SpeedButton27, ButtonShows::Caption);
  const int32_t blade = Get(Effect->PopupMenu3, Effect->SpeedButton28, ButtonShows::Caption);
  return color + blade * 65536;
}

int32_t TForm1::GetEffectMode() { return Get(Effect->PopupMenu4, Effect->SpeedButton29, ButtonShows::Caption); }
int32_t TForm1::GetInterpolateMode() {
  return Get(Effect->PopupMenu5, Effect->SpeedButton30, ButtonShows::Caption);
}
int32_t TForm1::GetRenderMode1() { return Get(Effect->PopupMenu6, Effect->SpeedButton34, ButtonShows::Position); }
int32_t TForm1::GetRenderMode2() { return Get(Effect->PopupMenu7, Effect->SpeedButton35, ButtonShows::Position); }

// Shared by the four caption menus. It marks the item but leaves the button's text alone; the
// matching Get routine sets that when the mode is next read. The mark must come before
// Button2Click so that whatever reads the menu from there finds the new choice.
void TForm1::Add1Click(QAction* item) {
  item->setChecked(true);
  Button2Click();
}

// The position comes from the item's data, not from its place in the menu, so each item must carry
// its own index there. Going through the Select routine checks the range and updates the button
// before Button2Click runs.
void TForm1::N1Renderusingimage1Click(QAction* item) {
  SelectRenderMode1(item->data().toInt());
  Button2Click();
}

void TForm1::MenuItem1Click(QAction* item) {
  SelectRenderMode2(item->data().toInt());
  Button2Click();
}

// Needs the layer panel with its menus, their items and the buttons already built. PopupMenu6 and
// PopupMenu7 get handlers of their own because their buttons show a number, and for the same
// reason they are not given to FollowTranslation.
void TForm1::WireModeMenus() {
  LayerPanel& p = *Effect;
  for (RadioMenu* menu : {p.PopupMenu2, p.PopupMenu3, p.PopupMenu4, p.PopupMenu5})
    menu->OnItemClick = [this](QAction* item) { Add1Click(item); };
  p.PopupMenu6->OnItemClick = [this](QAction* item) { N1Renderusingimage1Click(item); };
  p.PopupMenu7->OnItemClick = [this](QAction* item) { MenuItem1Click(item); };
  p.SpeedButton27->OnClick = [this] { SpeedButton27Click(); };
  p.SpeedButton28->OnClick = [this] { SpeedButton28Click(); };
  p.SpeedButton29->OnClick = [this] { SpeedButton29Click(); };
  p.SpeedButton30->OnClick = [this] { SpeedButton30Click(); };
  p.SpeedButton34->OnClick = [this] { SpeedButton34Click(); };
  p.SpeedButton35->OnClick = [this] { SpeedButton35Click(); };
  FollowTranslation(p.PopupMenu2, p.SpeedButton27);
  FollowTranslation(p.PopupMenu3, p.SpeedButton28);
  FollowTranslation(p.PopupMenu4, p.SpeedButton29);
  FollowTranslation(p.PopupMenu5, p.SpeedButton30);
}

void TForm1::SpeedButton27Click() { PopUp(Effect->PopupMenu2); }
void TForm1::SpeedButton28Click() { PopUp(Effect->PopupMenu3); }
void TForm1::SpeedButton29Click() { PopUp(Effect->PopupMenu4); }
void TForm1::SpeedButton30Click() { PopUp(Effect->PopupMenu5); }
void TForm1::SpeedButton34Click() { PopUp(Effect->PopupMenu6); }
void TForm1::SpeedButton35Click() { PopUp(Effect->PopupMenu7); }

}  // namespace qv
