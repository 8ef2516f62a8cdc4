// The store and the wiring of the layer panel's controls to it.
#include "editor/layer_store.h"

#include "editor/source_swatch.h"
#include "editor/ui/main_window.h"
#include "editor/ui/panel_host.h"

namespace qv {

void TForm1::Button2Click() { StoreLayerPanel(S, *panelHost_); }

void TForm1::SetSwatchFromImage(const std::string& name, Swatch* panel) {
  if (const auto color = SourceCentreColor(S.PictureFolder, name)) panel->SetColor(*color);
}

void TForm1::WireLayerPanel() {
  LayerPanel& p = *Effect;
  p.SpeedButton4->OnClick = [this] { Button2Click(); };
  // A user's choice stores; a selection set by the frame change does not.
  p.RadioGroup1->OnClick = [this] { Button2Click(); };
  for (CheckBox* box : {p.CheckBox1, p.CheckBox3, p.CheckBox4}) box->OnClick = [this] { setfocusClick(); };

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
}

}  // namespace qv
