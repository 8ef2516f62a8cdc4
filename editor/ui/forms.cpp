/*
 * Stacks labels in one column and registers each with the form under its own name, since
 * LoadLanguage and CreateLanguageTemplate look a caption up by that name. Renaming a label here
 * therefore cuts it off from the translations in existing language files.
 */
#include "editor/ui/forms.h"

#include <QVBoxLayout>

namespace qv {

TForm23::TForm23(QWidget* parent) : DialogForm("Form23", "Messages", parent) {
  auto* box = new QVBoxLayout(this);
  auto label = [&](const char* name, const char* text) {
    QLabel* l = Add(name, ComponentKind::Label, NewLabel(text, this));
    box->addWidget(l);
    return l;
  };
  Label1 = label("Label1", "Project changed. Are you sure you want to exit?");
  Label2 = label("Label2", "Are you sure you want to send an email?");
  Label3 = label("Label3", "KEY");
  Label4 = label("Label4", "Specify AVI FPS");
  Label5 = label("Label5", "Fps (empty for auto, use \".\" as decimal point):");
  Label6 = label("Label6", "Open Vrond Color");
  Label7 = label("Label7", "Open Vrond Blade");
  Label8 = label("Label8", "%s already exists. Do you want to replace it?");
}

}  // namespace qv
