#pragma once
// Where the decoded pictures of an AVI video stream belong on the stream's sample timeline.
//
// An AVI file stores pictures in decoding order, one chunk per sample, and no presentation times.
// Codecs with B-frames hand pictures out in display order, which differs from the chunk order.
// The rule used here: the pictures, taken in the order the decoder hands them out from the start
// of the file, fill the samples whose chunks are not empty, in rising order; an empty chunk (a
// dropped frame) shows the picture before it. While the decoder has never reordered a picture,
// each picture shows at its own chunk's sample, which is the same except after a chunk that gives
// no picture at all (an MPEG-4 frame marked as not coded): that one also shows the picture before.
//
// After a seek the decoder starts at a keyframe and may leave out the pictures shown before the
// keyframe's own picture (leading pictures of an open group), so the count from the start is lost.
// It is recovered in one of three ways:
//   - from the beginning of the file: the count itself;
//   - from a keyframe before a keyframe K: every picture of a chunk from K on then comes out, and
//     all pictures of earlier chunks are shown before them, so the first picture of a chunk from K
//     on shows at K's sample (the first non-empty one at or after it);
//   - from a keyframe K whose picture's sample is known: learnt on an earlier pass through K, or K
//     itself while the decoder has never reordered a picture.
// Each picture is told apart by the chunk it was decoded from (the decoder carries a packet's
// timestamp over to its picture). A picture of a chunk before the restart point that comes out
// after the pictures of later chunks breaks the second rule; the numbering is then reported lost
// and the caller starts further back.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace qv {

class AviPictureOrder {
 public:
  enum class Placement {
    kPlaced,   // the picture shows at `sample`
    kSkipped,  // it comes before the point the numbering starts from: not shown from here
    kLost,     // the numbering cannot be known from this restart; start further back
  };

  // Decoding restarts at the start of the file.
  void RestartAtBeginning();
  // Decoding restarts at the keyframe `start`, before the keyframe `key`; pictures are counted
  // from `key` on.
  void RestartBefore(int64_t key, int64_t start);
  // Decoding restarts at the keyframe `key`, whose picture shows at `key_sample`.
  void RestartAt(int64_t key, int64_t key_sample);

  // Every packet read after the restart that holds a picture (not empty), in file order.
  void PacketRead(int64_t sample, bool keyframe);
  // A picture came out of the decoder from the packet of `chunk`; `reorder_depth` is the number
  // of pictures the decoder says it holds back for reordering.
  Placement Place(int64_t chunk, int reorder_depth, int64_t& sample);

  // At the end of the stream: pictures counted on from the restart point never came out. (The
  // H.264 decoder, for one, keeps back the last pictures after a restart at a recovery point that
  // is not an IDR frame.) Their samples cannot be had from this restart.
  bool PicturesMissing() const { return synced_ && reorders_ == Reordering::kYes && !free_samples_.empty(); }

  // The sample keyframe `key`'s picture shows at, when known.
  std::optional<int64_t> KeyframeSample(int64_t key) const;
  // True once the decoder has shown it reorders pictures (or never so far: false).
  bool Reorders() const { return reorders_ == Reordering::kYes; }

 private:
  enum class Rule { kBeginning, kBefore, kAt };
  enum class Reordering { kUnknown, kNo, kYes };

  void Restart(Rule rule, int64_t key, int64_t key_sample, int64_t start);
  void NoteReordering();

  // Pictures of this many chunks may come out before the keyframe's own picture after a restart
  // at it (leading pictures the decoder shows); more, and the keyframe did not decode.
  static constexpr int kMaxPicturesBeforeKeyframe = 64;

  Rule rule_ = Rule::kBeginning;
  int64_t key_ = 0;
  int64_t key_sample_ = 0;
  int64_t start_ = 0;
  bool first_packet_ = true;
  bool lost_ = false;
  bool synced_ = false;
  bool relies_on_file_order_ = false;  // synced at a keyframe's own sample on that assumption
  int skipped_ = 0;
  int64_t last_chunk_out_ = INT64_MIN;
  std::deque<int64_t> free_samples_;   // non-empty samples read and not yet given to a picture
  std::set<int64_t> keyframes_read_;   // keyframe chunks read whose picture has not come out
  std::map<int64_t, int64_t> keyframe_samples_;  // learnt: keyframe chunk -> its picture's sample
  Reordering reorders_ = Reordering::kUnknown;
};

}  // namespace qv
