#include "media/avi_picture_order.h"

namespace qv {

void AviPictureOrder::Restart(Rule rule, int64_t key, int64_t key_sample, int64_t start) {
  rule_ = rule;
  key_ = key;
  key_sample_ = key_sample;
  start_ = start;
  first_packet_ = true;
  lost_ = false;
  synced_ = false;
  relies_on_file_order_ = false;
  skipped_ = 0;
  last_chunk_out_ = INT64_MIN;
  free_samples_.clear();
  keyframes_read_.clear();
}

void AviPictureOrder::RestartAtBeginning() { Restart(Rule::kBeginning, 0, 0, 0); }

void AviPictureOrder::RestartBefore(int64_t key, int64_t start) { Restart(Rule::kBefore, key, 0, start); }

void AviPictureOrder::RestartAt(int64_t key, int64_t key_sample) {
  Restart(Rule::kAt, key, key_sample, key);
  relies_on_file_order_ = keyframe_samples_.count(key) == 0;
}

void AviPictureOrder::PacketRead(int64_t sample, bool keyframe) {
  if (first_packet_) {
    first_packet_ = false;
    // A seek that lands after the keyframe asked for misses pictures the count needs.
    if (rule_ != Rule::kBeginning && sample > start_) lost_ = true;
  }
  if (rule_ != Rule::kBeginning && sample < key_) return;
  free_samples_.push_back(sample);
  if (keyframe) keyframes_read_.insert(sample);
}

void AviPictureOrder::NoteReordering() { reorders_ = Reordering::kYes; }

AviPictureOrder::Placement AviPictureOrder::Place(int64_t chunk, int reorder_depth, int64_t& sample) {
  if (lost_) return Placement::kLost;
  if (reorder_depth > 0) NoteReordering();
  if (last_chunk_out_ != INT64_MIN && chunk < last_chunk_out_) NoteReordering();
  if (reorders_ == Reordering::kUnknown) reorders_ = Reordering::kNo;
  last_chunk_out_ = chunk;

  if (!synced_) {
    if (rule_ == Rule::kBefore && chunk < key_) return Placement::kSkipped;
    if (rule_ == Rule::kAt) {
      if (chunk != key_) {
        if (chunk > key_ && ++skipped_ > kMaxPicturesBeforeKeyframe) {
          lost_ = true;
          return Placement::kLost;
        }
        return Placement::kSkipped;
      }
      // The keyframe's own picture: the samples of the pictures shown before it are passed.
      while (!free_samples_.empty() && free_samples_.front() < key_sample_) free_samples_.pop_front();
      if (free_samples_.empty() || free_samples_.front() != key_sample_) lost_ = true;
    }
    synced_ = true;
  } else if (rule_ != Rule::kBeginning && chunk < key_) {
    lost_ = true;  // an earlier chunk's picture shown after later ones: the count from key_ is off
  }
  if (relies_on_file_order_ && reorders_ == Reordering::kYes) lost_ = true;
  if (lost_) return Placement::kLost;

  if (reorders_ == Reordering::kNo) {
    // Pictures have come out in file order all along: each shows at its own chunk's sample, also
    // after a chunk that gave no picture (an MPEG-4 frame marked as not coded).
    while (!free_samples_.empty() && free_samples_.front() <= chunk) free_samples_.pop_front();
    sample = chunk;
  } else {
    if (free_samples_.empty()) {
      lost_ = true;
      return Placement::kLost;
    }
    sample = free_samples_.front();
    free_samples_.pop_front();
  }
  if (keyframes_read_.erase(chunk) && !relies_on_file_order_) keyframe_samples_[chunk] = sample;
  return Placement::kPlaced;
}

std::optional<int64_t> AviPictureOrder::KeyframeSample(int64_t key) const {
  const auto it = keyframe_samples_.find(key);
  if (it != keyframe_samples_.end()) return it->second;
  if (reorders_ == Reordering::kNo) return key;
  return std::nullopt;
}

}  // namespace qv
