/*
 * Follows the file dialog's currentChanged signal and shows a thumbnail of the current file.
 * ShowFile() empties the label first, so each early return and a failed read leave it blank.
 */
#include "media/ui/picture_preview.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QPixmap>

#include "base/error.h"
#include "base/jpeg_file.h"

namespace qv {

namespace {
// In pixels, for both sides; a 640 x 480 picture is shown as 160 x 120.
constexpr int kBox = 160;
// Larger files are not decoded just to be looked at.
constexpr qint64 kMaxPreviewBytes = 64 << 20;
}  // namespace

PicturePreview::PicturePreview(QFileDialog* dialog) : QLabel(dialog) {
  setObjectName("PicturePreview");
  setFixedSize(kBox, kBox);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
  // columnCount() is the first free column, so nothing of the dialog's is covered.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) grid->addWidget(this, 1, grid->columnCount());
  connect(dialog, &QFileDialog::currentChanged, this, &PicturePreview::ShowFile);
}

void PicturePreview::ShowFile(const QString& path) {
  clear();
  const QFileInfo info(path);
  const QString ext = info.suffix().toLower();
  if (!info.isFile() || info.size() > kMaxPreviewBytes || (ext != "bmp" && ext != "jpg" && ext != "jpeg")) return;
  try {
    const Bitmap24 picture = ReadPictureFile(QFile::encodeName(path).toStdString());
    if (picture.empty()) return;
    // The QImage borrows picture's pixels without copying them, so the pixmap has to be made while
    // picture is still in scope.
    const QImage view(picture.data(), picture.width(), picture.height(), picture.stride(), QImage::Format_BGR888);
    setPixmap(QPixmap::fromImage(view.scaled(kBox, kBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  } catch (const std::exception&) {
    // A file that is no readable picture simply shows no preview.
  }
}

}  // namespace qv
