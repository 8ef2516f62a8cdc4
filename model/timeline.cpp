/*
 * Resizes the timeline and looks up its records. Both resizing functions test the new size before
 * changing anything, so an error leaves the model whole. Frames added by SetFrameCount have no
 * layers until SetLayerCount runs, so lookups there find nothing.
 */
#include "model/timeline.h"

#include "base/error.h"
#include "base/numbers.h"

namespace qv {

namespace {
void CheckProjectSize(int64_t frames, int64_t layers) {
  // The product is taken in 64 bits. With 10 layers, 1677721 frames still fit and 1677722 do not.
  if (frames * layers > kMaxProjectRecords)
    Raise(IntToStr(frames) + " frames of " + IntToStr(layers) + " layers are more than a project can hold (" +
          IntToStr(kMaxProjectRecords) + " layer records)");
}
}  // namespace

void TimelineModel::SetFrameCount(int32_t count) {
  if (count < 0) count = 0;
  CheckProjectSize(count, LayerCount);
  Timeline.resize(size_t(count));
  FrameCount = count;
}

// The pointer refers into the vectors, so it must not be kept across a resize.
tframe* TimelineModel::Record(int64_t frame, int64_t layer) {
  if (frame < 0 || frame >= int64_t(Timeline.size())) return nullptr;
  auto& layers = Timeline[size_t(frame)].Layers;
  if (layer < 0 || layer >= int64_t(layers.size())) return nullptr;
  return &layers[size_t(layer)];
}

const tframe* TimelineModel::Record(int64_t frame, int64_t layer) const {
  return const_cast<TimelineModel*>(this)->Record(frame, layer);
}

void SetLayerCount(TimelineModel& model, int32_t count) {
  if (count < 0 || count > kMaxLayerCount)
    Raise("Layer count " + IntToStr(count) + " is out of range (0 to " + IntToStr(kMaxLayerCount) + ")");
  CheckProjectSize(int64_t(model.Timeline.size()), count);
  model.LayerCount = count;
  for (auto& frame : model.Timeline) frame.Layers.resize(size_t(count));
}

bool IsEmptyLayer(const tframe& r) {
  return !IsSet(r.Point1) && !IsSet(r.Point2) && r.Width1 == 0 && r.Width2 == 0 && r.Lightness == 0;
}

bool HasNoKeyPoints(const std::vector<tframe>& layers, int64_t layerIndex) {
  // False here does not mean that key points exist; callers must check the range themselves.
  if (layerIndex < 0 || layerIndex >= int64_t(layers.size())) return false;
  const tframe& r = layers[size_t(layerIndex)];
  return !IsSet(r.Point1) && !IsSet(r.Point2);
}

void NewProject(TimelineModel& model) {
  model.Timeline.clear();
  model.FrameCount = 0;
}

}  // namespace qv
