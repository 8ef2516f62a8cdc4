// The compressor chooser: what it offers and preselects, what it hands back, and the AVI writer
// driven through the real dialog.
#include "media/ui/compressor_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

extern "C" {
#include <libavutil/log.h>
}

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace qv {
namespace {

// Runs `answer` on the modal dialog once it is shown.
void AnswerDialog(std::function<void(CompressorDialog&)> answer) {
  // The call that opens the dialog blocks until the dialog closes, so the answer has to be queued
  // beforehand; the zero timer fires once the dialog's own event loop runs. The function is
  // captured by value because AnswerDialog has returned by then, but locals that it captures by
  // reference must still be alive.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<CompressorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "the chooser is not shown";
    answer(*dialog);
  });
}

CompressorSettings Proposed(const std::vector<CodecEntry>& list, const char* code) {
  CompressorSettings s;
  s.Entry = FindCompressor(list, code);
  s.Quality = 5000;
  s.KeyFrameEvery = 18;
  s.BytesPerSecond = 153600;
  s.Flags = kCompressDataRate | kCompressKeyFrames | kCompressValid;
  return s;
}

// The code has to be in the list, because the index found is used directly.
QString EntryName(const std::vector<CodecEntry>& list, const char* code) {
  return QString::fromStdString(list[size_t(FindCompressor(list, code))].Name);
}

TEST(CompressorDialog, ShowsTheProposedSettingsAndHandsBackTheChoice) {
  const auto& list = AvailableCompressors();
  CompressorDialog dialog(list, 64, 48);
  CompressorSettings proposed = Proposed(list, "DIVX");
  // The dialog shows 153700 / 1024 as 150 and quality 5050 as 50. Reading those controls back
  // would give 153600 and 5000, so settings() must return the original numbers as long as the
  // controls are untouched.
  proposed.BytesPerSecond = 153700;  // not a whole number of KB: kept exact when left alone
  proposed.Quality = 5050;
  dialog.setSettings(proposed);
  EXPECT_EQ(dialog.compressorBox()->currentText(), EntryName(list, "DIVX"));
  EXPECT_EQ(dialog.qualitySlider()->value(), 50);
  EXPECT_TRUE(dialog.keyFrameCheck()->isChecked());
  EXPECT_EQ(dialog.keyFrameEdit()->value(), 18);
  EXPECT_TRUE(dialog.dataRateCheck()->isChecked());
  EXPECT_EQ(dialog.dataRateEdit()->value(), 150);
  EXPECT_TRUE(dialog.qualitySlider()->isEnabled());
  EXPECT_TRUE(dialog.dataRateEdit()->isEnabled());

  CompressorSettings unchanged = dialog.settings();
  EXPECT_EQ(unchanged.Entry, proposed.Entry);
  EXPECT_EQ(unchanged.BytesPerSecond, 153700);
  EXPECT_EQ(unchanged.Quality, 5050);
  EXPECT_EQ(unchanged.Flags, proposed.Flags);

  dialog.compressorBox()->setCurrentText(EntryName(list, "H264"));
  dialog.keyFrameEdit()->setValue(5);
  dialog.dataRateCheck()->setChecked(false);
  dialog.qualitySlider()->setValue(80);
  EXPECT_FALSE(dialog.dataRateEdit()->isEnabled());
  CompressorSettings s = dialog.settings();
  EXPECT_EQ(s.Entry, FindCompressor(list, "H264"));
  EXPECT_EQ(s.KeyFrameEvery, 5);
  // One slider step is 100 units of quality, so 80 becomes 8000.
  EXPECT_EQ(s.Quality, 8000);
  // Unticking the data rate removes its flag and leaves the other two in place.
  EXPECT_EQ(s.Flags, kCompressKeyFrames | kCompressValid);

  // A lossless codec has neither quality nor data rate.
  dialog.compressorBox()->setCurrentText(EntryName(list, "FFV1"));
  EXPECT_FALSE(dialog.qualitySlider()->isEnabled());
  EXPECT_FALSE(dialog.dataRateCheck()->isEnabled());
  EXPECT_TRUE(dialog.keyFrameCheck()->isEnabled());
}

TEST(CompressorDialog, OffersOnlyCodecsThatTakeTheFrameSize) {
  const auto& list = AvailableCompressors();
  CompressorDialog dialog(list, 65, 48);  // odd width: no 4:2:0 or 4:2:2 codec
  dialog.setSettings(Proposed(list, "DIVX"));
  EXPECT_EQ(dialog.compressorBox()->findText(EntryName(list, "DIVX")), -1);
  EXPECT_EQ(dialog.compressorBox()->findText(EntryName(list, "H264")), -1);
  EXPECT_GE(dialog.compressorBox()->findText(EntryName(list, "FFV1")), 0);
  // The proposed DIVX is not offered at this width, so the selection falls back to the
  // uncompressed entry.
  EXPECT_EQ(dialog.compressorBox()->currentText(), EntryName(list, "DIB "));
  // Entry counts positions in the full list and not in the box, which holds fewer codecs here;
  // returning the box's own index could name the wrong codec.
  EXPECT_EQ(dialog.settings().Entry, FindCompressor(list, "DIB "));
}

class WriterThroughDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    av_log_set_level(AV_LOG_ERROR);
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/qv-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The chooser is shared by the whole program, so the current one is saved before the dialog
    // replaces it, and TearDown puts it back for the tests that follow.
    previous_ = GetCompressorChooser();
    InstallCompressorDialog();
  }
  void TearDown() override {
    SetCompressorChooser(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Compress and ShowDialog keep their defaults, which are both on, so Open brings up the chooser.
  static TAVIOptions Options() {
    TAVIOptions o;
    InitAVIOptions(o);
    o.Width = 64;
    o.Height = 48;
    o.Scale = 40000;
    return o;
  }
  std::filesystem::path dir_;
  CompressorChooser previous_;
};

TEST_F(WriterThroughDialog, OkWritesWithTheChosenCodec) {
  const auto& list = AvailableCompressors();
  bool shown = false;
  // This runs inside writer.Open below, while the dialog is modal. The shown flag proves that the
  // codec was picked in the dialog and that Open did not simply skip it.
  AnswerDialog([&](CompressorDialog& d) {
    shown = true;
    EXPECT_EQ(d.compressorBox()->currentText(), EntryName(list, "DIVX"));
    d.compressorBox()->setCurrentText(EntryName(list, "FFV1"));
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  auto target = dir_ / "chosen.avi";
  TAVICompressor writer;
  ASSERT_EQ(writer.Open(target.string(), Options()), 0) << writer.LastError();
  EXPECT_TRUE(shown);
  // The pointer is checked first because the next line dereferences it.
  ASSERT_NE(writer.Codec(), nullptr);
  EXPECT_EQ(writer.Codec()->FourCC, "FFV1");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(writer.WriteFrame(Bitmap24(64, 48)), 0);
  EXPECT_EQ(writer.Close(), 0u);
  EXPECT_GT(std::filesystem::file_size(target), 0u);
}

TEST_F(WriterThroughDialog, EscapeCancelsAndNoFileIsMade) {
  // Escape rejects the dialog, which Open must report as -1, the same result as a chooser that
  // returns false.
  AnswerDialog([](CompressorDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  TAVICompressor writer;
  EXPECT_EQ(writer.Open((dir_ / "cancelled.avi").string(), Options()), -1);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace qv
