#include "editor/ui/picture_area.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

PictureArea::PictureArea(Form&, const Bitmap24& shownPicture, QWidget* parent) {
  ScrollBox1 = new QScrollArea(parent);
  ScrollBox1->setObjectName("ScrollBox1");
  Content = new QWidget;
  Content->setObjectName("ScrollBox1Content");
  Image1 = new PictureImage(&shownPicture, Content);
  Image1->setObjectName("Image1");
  ScrollBox1->setWidget(Content);
  FitContent();
}

void PictureArea::FitContent() {
  int w = 0, h = 0;
  for (QObject* child : Content->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isHidden()) continue;
    w = std::max(w, widget->x() + widget->width());
    h = std::max(h, widget->y() + widget->height());
  }
  Content->resize(std::max(w, 1), std::max(h, 1));
}

}  // namespace qv
