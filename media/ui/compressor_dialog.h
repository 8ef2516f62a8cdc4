#pragma once
// The compressor chooser shown when an AVI file is made: the compressors that take frames of
// the file's size, the quality, the key-frame interval and the data rate.
#include <QDialog>

#include <vector>

#include "media/avi_writer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QPushButton;

namespace qv {

class CompressorDialog : public QDialog {
  Q_OBJECT
 public:
  CompressorDialog(const std::vector<CodecEntry>& offered, int width, int height,
                   QWidget* parent = nullptr);

  // Fills the controls from the settings; the entry is preselected when it is listed.
  void setSettings(const CompressorSettings& settings);
  // The settings as the controls show them (meaningful after OK).
  CompressorSettings settings() const;
  // Indices into the offered list, in the order the box lists them.
  const std::vector<int>& listed() const { return listed_; }

  QComboBox* compressorBox() const { return compressor_; }
  QSlider* qualitySlider() const { return quality_; }
  QCheckBox* keyFrameCheck() const { return keyFrameCheck_; }
  QSpinBox* keyFrameEdit() const { return keyFrameEdit_; }
  QCheckBox* dataRateCheck() const { return dataRateCheck_; }
  QSpinBox* dataRateEdit() const { return dataRateEdit_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void updateEnabled();

  const std::vector<CodecEntry>& offered_;
  std::vector<int> listed_;
  CompressorSettings initial_;
  QComboBox* compressor_ = nullptr;
  QLabel* qualityLabel_ = nullptr;
  QLabel* qualityValue_ = nullptr;
  QSlider* quality_ = nullptr;
  QCheckBox* keyFrameCheck_ = nullptr;
  QSpinBox* keyFrameEdit_ = nullptr;
  QCheckBox* dataRateCheck_ = nullptr;
  QSpinBox* dataRateEdit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Shows the dialog modally over `parent`; true and the edited settings on OK.
bool ShowCompressorDialog(QWidget* parent, const std::vector<CodecEntry>& offered, int width,
                          int height, CompressorSettings& settings);

// Makes the AVI writer show this dialog, over the application's active window.
void InstallCompressorDialog();

}  // namespace qv
