#pragma once
// What the effect source tests share: a picture folder made for one test, a fake clip reader
// that tells which clip and frame a picture came from, and a scene holding a whole context.
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "base/bitmap24.h"
#include "base/bmp_file.h"
#include "base/error.h"
#include "effectimages/effect_clip.h"
#include "effectimages/effect_sources.h"
#include "media/avi_fixture.h"
#include "model/timeline.h"

namespace qv::test {

// A "picts" folder inside a private temporary folder (which also has room for files outside it).
class TestPicts {
 public:
  TestPicts() : folder_(dir_.File("picts")) { ::mkdir(folder_.Path().c_str(), 0700); }
  const PictureFolder& folder() const { return folder_; }
  const TempDir& outside() const { return dir_; }
  std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }
  // A flat picture of one colour.
  void Bmp(const std::string& name, Color color, int w = 4, int h = 3) const {
    Bitmap24 b(w, h);
    b.fill(color);
    WriteBmpFile(Path(name), b);
  }
  void Text(const std::string& name, const std::string& text) const { WriteTextFile(Path(name), text); }
  void Folder(const std::string& name) const { ::mkdir(Path(name).c_str(), 0700); }

 private:
  TempDir dir_;
  PictureFolder folder_;
};

// The colour of frame `frame` of fake clip number `clip`.
inline Color FakeFrameColor(int clip, int frame) { return MakeColor(uint8_t(frame), uint8_t(clip), 200); }

// A clip reader whose clips are given by file name (the text after the folder): a length, a rate
// and whether they open. It records every Open and every read; a frame read is a 2 x 2 picture of
// FakeFrameColor.
class FakeClip final : public EffectClip {
 public:
  struct Info {
    double duration = 0;
    double fps = 0;
    bool opens = true;
    int id = 0;
  };
  std::map<std::string, Info> clips;
  std::vector<std::string> opens;  // the paths given to Open, in order
  std::vector<int32_t> reads;      // the frames asked for, in order

  void Add(const std::string& name, double duration, double fps, bool opensOk = true) {
    clips[name] = Info{duration, fps, opensOk, int(clips.size()) + 1};
  }

  const std::string& FileName() const override { return file_; }
  void Open(const std::string& path) override {
    file_ = path;
    opens.push_back(path);
    bitmap_ = Bitmap24();
    const auto it = clips.find(path.substr(path.rfind('/') + 1));
    opened_ = it != clips.end() && it->second.opens;
    info_ = opened_ ? it->second : Info{};
  }
  bool Opened() const override { return opened_; }
  double Duration() const override { return info_.duration; }
  double Fps() const override { return info_.fps; }
  bool ReadFrame(int32_t index) override {
    reads.push_back(index);
    if (!opened_ || index < 0 || index >= ClipFrameCount(*this)) return false;
    bitmap_ = Bitmap24(2, 2);
    bitmap_.fill(FakeFrameColor(info_.id, index));
    return true;
  }
  const Bitmap24& Bitmap() const override { return bitmap_; }

 private:
  std::string file_;
  bool opened_ = false;
  Info info_;
  Bitmap24 bitmap_;
};

inline constexpr Color kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255);
inline constexpr Color kGrey = MakeColor(90, 90, 90), kWhite = MakeColor(255, 255, 255);
inline constexpr const char* kPreset = "<00FF00#300#400#5#2#0#0";

// A picture folder, a timeline of 60 frames with 4 layers, a fake clip reader, the alpha picture
// and the generator state, joined in one context.
struct Scene {
  TestPicts picts;
  TimelineModel timeline;
  FakeClip clip;
  Bitmap24 alpha;
  GeneratorState generator;
  EffectSourceContext ctx{picts.folder(), timeline, 0, clip, alpha, generator};

  Scene() {
    timeline.SetFrameCount(60);
    SetLayerCount(timeline, 4);
  }
  // a.bmp red, b.bmp green, c.bmp blue.
  void AddPrimaries() {
    picts.Bmp("a.bmp", kRed);
    picts.Bmp("b.bmp", kGreen);
    picts.Bmp("c.bmp", kBlue);
  }
  void SetColor(int first, int last, int layer, const std::string& name) {
    for (int f = first; f <= last; ++f) timeline.Record(f, layer)->ColorSource = name;
  }
  void SetBlade(int first, int last, int layer, const std::string& name) {
    for (int f = first; f <= last; ++f) timeline.Record(f, layer)->BladeSource = name;
  }
  // The colour of the pass's picture (its top-left pixel), or 0xFFFFFFFF when it is empty.
  static Color ColorOf(const Bitmap24& b) { return b.empty() ? 0xFFFFFFFFu : b.pixel(0, 0); }
};

inline constexpr Color kNoPicture = 0xFFFFFFFFu;

inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

}  // namespace qv::test
