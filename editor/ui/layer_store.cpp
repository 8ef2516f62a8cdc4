// The store and the wiring of the layer panel's controls to it.
#include "editor/layer_store.h"

#include "effectimages/effect_sources.h"
#include "editor/ui/main_window.h"
#include "editor/ui/panel_host.h"

namespace qv {

void TForm1::Button2Click() { StoreLayerPanel(S, *panelHost_); }

void TForm1::SetSwatchFromImage(const std::string& name, Swatch* panel) {
  EffectSourceContext context = S.SourceContext(Bottom->TrackBar1->Position());
  Color color = panel->GetColor();
  if (qv::SetSwatchFromImage(context, name, color)) panel->SetColor(color);
}

void TForm1::WireLayerPanel() {
  LayerPanel& p = *Effect;
  p.SpeedButton4->OnClick = [this] { Button2Click(); };
  p.SpeedButton5->OnClick = [this] { button1Click(); };
  p.SpeedButton6->OnClick = [this] { Button3Click(); };
  // A user's choice stores; a selection set by the frame change does not.
  p.RadioGroup1->OnClick = [this] { Button2Click(); };
  for (CheckBox* box : {p.CheckBox1, p.CheckBox3, p.CheckBox4}) box->OnClick = [this] { setfocusClick(); };

  WireModeMenus();
  // The layer up-down shows the record of the layer it stepped to.
  Bottom->UpDown4->OnMouseDown = [this] { TrackBar1Change(); };
}

}  // namespace qv
