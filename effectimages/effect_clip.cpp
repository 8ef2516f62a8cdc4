/*
 * Counts a clip's frames and reads them through a TDavi, whose FileName and Position must be set
 * before Open and Readframe, as both act on them.
 */
#include "effectimages/effect_clip.h"

#include "media/video_file.h"
#include "media/video_source.h"

namespace qv {

int32_t ClipFrameCount(const EffectClip& clip) {
  if (!clip.Opened()) return 0;
  // A clip of 2.5 seconds at 30 frames per second gives 75.
  return ClampToInt32(FrameCountFromDuration(clip.Duration(), clip.Fps()));
}

void DaviEffectClip::Open(const std::string& path) {
  davi_.FileName = path;
  davi_.Open();
}

bool DaviEffectClip::ReadFrame(int32_t index) {
  davi_.Position = index;
  return davi_.Readframe();
}

}  // namespace qv
