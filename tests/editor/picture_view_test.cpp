// The zoom and the picture offset over a fake window: which steps run, in which order, and what
// the session holds afterwards.
#include "editor/picture_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/session.h"

namespace qv {
namespace {

using Steps = std::vector<std::string>;

class FakeView : public PictureViewHost {
 public:
  explicit FakeView(EditorSession& s) : s_(s) {}
  bool ticked = false;
  int32_t slider = 100;
  int32_t frame = 0;
  std::string layer = "0";
  TPoint scroll;
  bool maskShown = false;
  Steps steps;

  bool ZoomTicked() const override { return ticked; }
  void SetZoomTicked(bool t) override {
    steps.push_back(std::string("tick ") + (t ? "on" : "off"));
    if (t == ticked) return;
    ticked = t;
    ZoomSwitch(s_, *this);  // as the check box's click handler does
  }
  int32_t ZoomSliderPosition() const override { return slider; }
  void SetZoomSlider(int32_t p) override {
    slider = p;
    steps.push_back("slider " + IntToStr(p));
  }
  void SetZoomCaption(const std::string& t) override { steps.push_back("label " + t); }
  void SetStretch(bool on) override { steps.push_back(std::string("stretch ") + (on ? "on" : "off")); }
  void SizePicturesToZoom() override { steps.push_back("sizes " + IntToStr(s_.ZoomPercent)); }
  void MovePictures(int32_t l, int32_t t) override { steps.push_back("pictures " + IntToStr(l) + "," + IntToStr(t)); }
  void ShiftMarkers(int64_t dx, int64_t dy) override {
    steps.push_back("markers by " + IntToStr(dx) + "," + IntToStr(dy));
  }
  TPoint ScrollPosition() const override { return scroll; }
  void SetMarkerPosition(int m, TPoint p) override {
    steps.push_back("marker " + IntToStr(m + 1) + " " + IntToStr(p.x) + "," + IntToStr(p.y));
  }
  int32_t FramePosition() const override { return frame; }
  std::string LayerText() const override { return layer; }
  bool MaskTabShown() const override { return maskShown; }
  void TabSheet2Show() override { steps.push_back("mask tab"); }
  void FrameChange() override { steps.push_back("frame change " + IntToStr(s_.ZoomPercent)); }
  void setfocusClick() override { steps.push_back("focus"); }

 private:
  EditorSession& s_;
};

class PictureViewTest : public ::testing::Test {
 protected:
  void WithFrames() {
    s.Model.SetFrameCount(3);
    SetLayerCount(s.Model, 2);
    tframe& r = *s.Model.Record(1, 1);
    r.Point1 = {50, 30};
    r.Point2 = {-7, 0};
    r.Point4 = {100, 60};
    view.frame = 1;
    view.layer = "1";
  }
  EditorSession s{"/nowhere/"};
  FakeView view{s};
};

TEST_F(PictureViewTest, ShownSides) {
  const struct {
    int32_t side, zoom, shown;
  } cases[] = {{720, 25, 180}, {101, 50, 50}, {3, 25, 0}, {640, 100, 640}, {1920, 400, 7680},
               {std::numeric_limits<int32_t>::max(), 400, kMaxShownSide}};
  for (const auto& c : cases) EXPECT_EQ(ShownSide(c.side, c.zoom), c.shown) << c.side << " at " << c.zoom;
}

// The stored points (never interpolated) go to the markers at the new zoom, then the sizes, the
// mask tab and the label; the focus last.
TEST_F(PictureViewTest, TheZoomApplyPlacesTheStoredPointsAndSizesThePictures) {
  WithFrames();
  view.ticked = true;
  view.slider = 200;
  view.scroll = {10, 0};
  s.ImageOffsetX = 40;
  view.maskShown = true;
  ZoomApply(s, view);
  EXPECT_EQ(s.ZoomPercent, 200);
  EXPECT_EQ(view.steps, (Steps{"marker 1 127,57", "marker 2 13,-3", "marker 3 27,-3", "marker 4 227,117", "sizes 200",
                               "mask tab", "label 200%", "focus"}));

  view.steps.clear();
  view.ticked = false;  // the slider moves without effect
  view.slider = 50;
  ZoomApply(s, view);
  EXPECT_EQ(s.ZoomPercent, 200);
  EXPECT_EQ(view.steps, Steps{"focus"});
}

TEST_F(PictureViewTest, TheZoomApplyWithoutARecord) {
  view.ticked = true;
  view.slider = 300;
  view.layer = "abc";  // without frames not even read
  ZoomApply(s, view);
  EXPECT_EQ(view.steps, (Steps{"sizes 300", "label 300%", "focus"}));

  WithFrames();
  view.steps.clear();
  view.layer = "2";  // a layer the frame has no record for places no markers
  view.slider = 25;
  ZoomApply(s, view);
  EXPECT_EQ(view.steps, (Steps{"sizes 25", "label 25%", "focus"}));

  // Free text stops the apply after the zoom was taken; the pictures keep their sizes.
  view.steps.clear();
  view.layer = "one";
  view.slider = 400;
  try {
    ZoomApply(s, view);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'one' is not a valid integer value");
  }
  EXPECT_EQ(s.ZoomPercent, 400);
  EXPECT_TRUE(view.steps.empty());
}

TEST_F(PictureViewTest, OneHundredMovesTheSliderThenApplies) {
  WithFrames();
  view.slider = 300;
  ZoomTo100(s, view);  // unticked: only the slider moves
  EXPECT_EQ(view.steps, (Steps{"slider 100", "focus"}));
  view.steps.clear();
  view.ticked = true;
  s.ZoomPercent = 300;
  ZoomTo100(s, view);
  EXPECT_EQ(s.ZoomPercent, 100);
  EXPECT_EQ(view.steps, (Steps{"slider 100", "marker 1 47,27", "marker 2 -10,-3", "marker 3 -3,-3", "marker 4 97,57",
                               "sizes 100", "label 100%", "focus"}));
}

TEST_F(PictureViewTest, TheZoomSwitch) {
  // Unticked: back to 100 and the frame shown at it.
  s.ZoomPercent = 250;
  view.slider = 250;
  ZoomSwitch(s, view);
  EXPECT_EQ(s.ZoomPercent, 100);
  EXPECT_EQ(view.steps, (Steps{"frame change 100", "focus", "slider 100", "label 100%", "stretch off"}));

  // Ticked without frames: it unticks itself, which runs the unticked switch first.
  view.steps.clear();
  view.ticked = true;
  view.slider = 300;
  ZoomSwitch(s, view);
  EXPECT_FALSE(view.ticked);
  EXPECT_EQ(s.ZoomPercent, 100);
  EXPECT_EQ(view.steps, (Steps{"tick off", "frame change 100", "focus", "slider 100", "label 100%", "stretch off",
                               "focus", "slider 100", "label 100%", "stretch off"}));

  // Ticked with frames, the slider away from 100: the zoom is applied at once, markers and sizes.
  WithFrames();
  view.steps.clear();
  view.ticked = true;
  view.slider = 300;
  ZoomSwitch(s, view);
  EXPECT_EQ(s.ZoomPercent, 300);
  EXPECT_EQ(view.steps, (Steps{"focus", "slider 300", "label 300%", "stretch on", "marker 1 147,87",
                               "marker 2 -24,-3", "marker 3 -3,-3", "marker 4 297,177", "sizes 300", "label 300%",
                               "focus"}));
}

// A whole number moves the pictures and the markers by the same amount; anything else nothing.
TEST_F(PictureViewTest, TheImageOffset) {
  const struct {
    int tag;
    const char* text;
    Steps steps;
  } cases[] = {
      {1, "-20", {"pictures -20,0", "markers by -20,0"}},
      {2, " 0x10", {"pictures -20,16", "markers by 0,16"}},
      {2, "", {}},
      {1, "abc", {}},
      {1, "5 ", {}},
      {1, "2147483647", {"pictures 2147483647,16", "markers by 2147483667,0"}},
      {1, "-2147483648", {"pictures -2147483648,16", "markers by -4294967295,0"}},
      {3, "7", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    view.steps.clear();
    ImageOffsetChange(s, view, c.tag, c.text);
    EXPECT_EQ(view.steps, c.steps);
  }
  EXPECT_EQ(s.ImageOffsetX, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s.ImageOffsetY, 16);
}

}  // namespace
}  // namespace qv
