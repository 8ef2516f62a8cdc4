// Holding Shift on the frame slider while clicking the picture with "Next" ticked: the click
// places point 3 and steps to the next frame, and that frame is shown without a Preview, because
// the Shift key went down on the slider and has not come up.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/ui/frames_fixture.h"

namespace qv {
namespace {

class ShiftClickTest : public test::FramesFixture {};

TEST_F(ShiftClickTest, ShiftClickWithNextStepsWithoutAPreview) {
  Clip(5, 1);
  ASSERT_TRUE(f.Effect->CheckBox1->Checked());  // "Auto preview"
  f.Settings->CheckBox12->SetChecked(true);      // "Next"
  f.setfocusClick();
  ASSERT_TRUE(Drawn());  // frame 1 was previewed when it was shown

  test::KeyDown(f.Bottom->TrackBar1, Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_TRUE(S.KeyHeld);
  QWindow* window = f.windowHandle();
  const QPoint at = window->mapFromGlobal(f.Picture->Image1->mapToGlobal(QPoint(12, 9)));
  QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at);
  EXPECT_EQ(Frame(), 2);
  EXPECT_EQ(S.Model.Record(1, 0)->Point3, (TPoint{12, 9}));  // Shift + left: point 3, stored
  EXPECT_FALSE(Drawn());  // the next frame plain: no automatic Preview while Shift is held

  test::KeyUp(f.Bottom->TrackBar1, Qt::Key_Shift);
  EXPECT_FALSE(S.KeyHeld);
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(Frame(), 3);
  EXPECT_TRUE(Drawn());  // without the held key the step is previewed
}

}  // namespace
}  // namespace qv
