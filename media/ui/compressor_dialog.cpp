/*
 * Lets the user pick a compressor and its settings, and hands them back only on OK. The
 * constructor filters the offered entries by frame size, setSettings loads the controls and
 * remembers what it was given, and settings() lays the controls' state over that remembered copy.
 * Box rows and entry indices differ, so listed_ translates between them in both directions.
 * updateEnabled greys out what the chosen codec cannot use.
 */
#include "media/ui/compressor_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace qv {

// The offered list is kept by reference, so it must outlive the dialog.
CompressorDialog::CompressorDialog(const std::vector<CodecEntry>& offered, int width, int height,
                                   QWidget* parent)
    : QDialog(parent), offered_(offered) {
  setObjectName("CompressorDialog");
  setWindowTitle("Video Compression");
  setModal(true);

  // Only the compressors that take frames of this size are offered.
  for (size_t i = 0; i < offered_.size(); ++i)
    if (FrameSizeProblem(offered_[i], width, height).empty()) listed_.push_back(int(i));

  compressor_ = new QComboBox(this);
  compressor_->setObjectName("CompressorBox");
  for (int i : listed_) compressor_->addItem(QString::fromStdString(offered_[size_t(i)].Name));

  quality_ = new QSlider(Qt::Horizontal, this);
  quality_->setObjectName("QualitySlider");
  // One slider step stands for 100 units of the 0..10000 quality.
  quality_->setRange(0, 100);
  qualityLabel_ = new QLabel("Compression &quality:", this);
  qualityLabel_->setBuddy(quality_);
  qualityValue_ = new QLabel(this);
  qualityValue_->setObjectName("QualityValue");
  connect(quality_, &QSlider::valueChanged, this,
          [this](int v) { qualityValue_->setText(QString::number(v)); });

  keyFrameCheck_ = new QCheckBox("&Key frame every", this);
  keyFrameCheck_->setObjectName("KeyFrameCheck");
  keyFrameEdit_ = new QSpinBox(this);
  keyFrameEdit_->setObjectName("KeyFrameEdit");
  keyFrameEdit_->setRange(1, 100000);
  dataRateCheck_ = new QCheckBox("&Data rate", this);
  dataRateCheck_->setObjectName("DataRateCheck");
  dataRateEdit_ = new QSpinBox(this);
  dataRateEdit_->setObjectName("DataRateEdit");
  // The upper limit keeps the multiplication by 1024 in settings() within int: 2097151 * 1024 =
  // 2147482624.
  dataRateEdit_->setRange(1, INT_MAX / 1024);

  auto* boxLabel = new QLabel("&Compressor:", this);
  boxLabel->setBuddy(compressor_);
  auto* grid = new QGridLayout;
  grid->addWidget(boxLabel, 0, 0);
  grid->addWidget(compressor_, 0, 1, 1, 2);
  grid->addWidget(qualityLabel_, 1, 0);
  grid->addWidget(quality_, 1, 1);
  grid->addWidget(qualityValue_, 1, 2);
  grid->addWidget(keyFrameCheck_, 2, 0);
  grid->addWidget(keyFrameEdit_, 2, 1);
  grid->addWidget(new QLabel("frames", this), 2, 2);
  grid->addWidget(dataRateCheck_, 3, 0);
  grid->addWidget(dataRateEdit_, 3, 1);
  grid->addWidget(new QLabel("KB/sec", this), 3, 2);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("OkButton");
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  cancel_->setObjectName("CancelButton");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // Connected only now because updateEnabled uses all the controls, and adding the first item to
  // the box already changes its index.
  connect(compressor_, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
  connect(keyFrameCheck_, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  connect(dataRateCheck_, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  ok_->setEnabled(!listed_.empty());
}

void CompressorDialog::setSettings(const CompressorSettings& s) {
  initial_ = s;
  auto at = std::find(listed_.begin(), listed_.end(), s.Entry);
  // An entry that is not listed falls back to the first row; with an empty box the index stays -1.
  compressor_->setCurrentIndex(at == listed_.end() ? 0 : int(at - listed_.begin()));
  quality_->setValue(std::clamp(s.Quality, 0, 10000) / 100);
  // Set by hand because valueChanged stays silent when the value does not change, as with quality
  // 0 on a new slider.
  qualityValue_->setText(QString::number(quality_->value()));
  keyFrameCheck_->setChecked(s.Flags & kCompressKeyFrames);
  keyFrameEdit_->setValue(s.KeyFrameEvery);
  dataRateCheck_->setChecked(s.Flags & kCompressDataRate);
  dataRateEdit_->setValue(s.BytesPerSecond / 1024);
  // The signals above fire only on a change, so a first row with both boxes unchecked would
  // otherwise leave the enabling stale.
  updateEnabled();
}

CompressorSettings CompressorDialog::settings() const {
  // Starting from the copy carries over whatever has no control here.
  CompressorSettings s = initial_;
  int row = compressor_->currentIndex();
  // With entry 1 of three filtered out, listed_ is {0, 2} and row 1 gives entry 2.
  if (row >= 0 && row < int(listed_.size())) s.Entry = listed_[size_t(row)];
  // Values the user left alone keep their exact figures (the controls show them rounded).
  if (quality_->value() != std::clamp(initial_.Quality, 0, 10000) / 100)
    s.Quality = quality_->value() * 100;
  s.KeyFrameEvery = keyFrameEdit_->value();
  // 300000 bytes shows as 292 KB; writing that back untouched would give 299008.
  if (dataRateEdit_->value() != initial_.BytesPerSecond / 1024)
    s.BytesPerSecond = dataRateEdit_->value() * 1024;
  // Other flag bits survive. The boxes count even while disabled, so a flag can stay set for a
  // codec that ignores it.
  s.Flags &= ~(kCompressKeyFrames | kCompressDataRate);
  if (keyFrameCheck_->isChecked()) s.Flags |= kCompressKeyFrames;
  if (dataRateCheck_->isChecked()) s.Flags |= kCompressDataRate;
  return s;
}

// Without a valid row everything is disabled; a spin box needs both the codec's support and its
// check mark.
void CompressorDialog::updateEnabled() {
  int row = compressor_->currentIndex();
  const CodecEntry* e =
      row >= 0 && row < int(listed_.size()) ? &offered_[size_t(listed_[size_t(row)])] : nullptr;
  bool quality = e && e->Quality != QualityScale::None;
  bool keyFrames = e && e->KeyFrames;
  bool dataRate = e && e->DataRate;
  qualityLabel_->setEnabled(quality);
  quality_->setEnabled(quality);
  qualityValue_->setEnabled(quality);
  keyFrameCheck_->setEnabled(keyFrames);
  keyFrameEdit_->setEnabled(keyFrames && keyFrameCheck_->isChecked());
  dataRateCheck_->setEnabled(dataRate);
  dataRateEdit_->setEnabled(dataRate && dataRateCheck_->isChecked());
}

bool ShowCompressorDialog(QWidget* parent, const std::vector<CodecEntry>& offered, int width,
                          int height, CompressorSettings& settings) {
  CompressorDialog dialog(offered, width, height, parent);
  dialog.setSettings(settings);
  // Cancelling leaves the caller's settings as they were.
  if (dialog.exec() != QDialog::Accepted) return false;
  settings = dialog.settings();
  return true;
}

// The active window is looked up at each call, not at installation; when there is none, the dialog
// has no parent.
void InstallCompressorDialog() {
  SetCompressorChooser([](const std::vector<CodecEntry>& offered, int width, int height,
                          CompressorSettings& settings) {
    return ShowCompressorDialog(QApplication::activeWindow(), offered, width, height, settings);
  });
}

}  // namespace qv
