#pragma once
// A picture preview beside the file list of a (non-native) file dialog: the BMP or JPEG file
// under the cursor, scaled to fit a small box; nothing for other files.
#include <QLabel>

class QFileDialog;

namespace qv {

class PicturePreview : public QLabel {
  Q_OBJECT
 public:
  // Adds itself to the dialog's layout, right of the file list.
  explicit PicturePreview(QFileDialog* dialog);
  // Shows the picture of the file, or nothing when it is no picture that can be read.
  void ShowFile(const QString& path);
};

}  // namespace qv
