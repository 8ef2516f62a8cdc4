#include "media/video_source.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

#include "base/error.h"
#include "media/avi_picture_order.h"
#include "media/ffmpeg_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace qv {
namespace {

// Demuxers of ordinary video containers. Left out on purpose: playlists and manifests (hls,
// dash), concatenation lists (concat), image sequences (image2 and friends, which expand
// patterns in names), scripts (avisynth, vapoursynth) and anything that opens further files.
constexpr const char* kAllowedDemuxers =
    "avi,matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,asf,"
    "ogg,nut,dv,ivf,yuv4mpegpipe,rm";

// A product this close below a whole number is that number: container durations are rounded to
// their time base (milliseconds for Matroska), binary fractions to 53 bits.
constexpr long double kFrameCountSlack = 0.05L;

// Decoder threads: enough for throughput, few enough that a seek does not decode many frames
// past its target while the thread pipeline fills.
constexpr unsigned kMaxDecoderThreads = 4;

// Frames without a timestamp held back until one with a timestamp tells their place (MPEG
// streams stamp at least every keyframe). More than this and the stream is counted from its start.
constexpr size_t kMaxUntimedFrames = 64;

// A read of an AVI stream whose pictures may come out reordered tries restarts at up to this many
// keyframes further back before it counts from the start of the file.
constexpr int kMaxEarlierStarts = 3;

std::optional<int64_t> TaggedFrameCount(const AVStream* st) {
  // Matroska muxers that write statistics tags store the exact count here.
  const AVDictionaryEntry* e = av_dict_get(st->metadata, "NUMBER_OF_FRAMES", nullptr, AV_DICT_IGNORE_SUFFIX);
  if (!e || !e->value || !*e->value) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(e->value, &end, 10);
  if (errno != 0 || *end != '\0' || n <= 0) return std::nullopt;
  return int64_t(n);
}

enum class StepResult { kDelivered, kOvershoot, kNoFrame, kEnd };

// What a conversion context was made for. A new context is made, and given its colour details,
// only when one of these changes.
struct ConverterKey {
  int width = 0, height = 0, format = -1, colorspace = -1, full_range = -1;
  bool operator==(const ConverterKey&) const = default;
};

// How decoding restarts for a read of an AVI stream whose pictures may come out reordered.
struct AviRestart {
  enum Kind { kAtKeyframe, kBeforeKeyframe, kAtBeginning } kind = kAtBeginning;
  int64_t key = 0;         // the keyframe chunk the count is taken from
  int64_t start = 0;       // the keyframe chunk decoding starts at
  int64_t key_sample = 0;  // kAtKeyframe: the sample key's picture shows at
};

}  // namespace

int64_t FrameCountFromDuration(double duration_seconds, double fps) {
  if (!(duration_seconds > 0) || !(fps > 0) || !std::isfinite(duration_seconds) || !std::isfinite(fps))
    return 0;
  const long double product = static_cast<long double>(duration_seconds) * static_cast<long double>(fps);
  if (product >= 9.0e18L) return 0;
  return static_cast<int64_t>(std::floor(product + kFrameCountSlack));
}

struct VideoSource::Impl {
  AvInputPtr fmt;
  AvCodecContextPtr dec;
  AVStream* st = nullptr;
  int stream_index = -1;
  AvPacketPtr pkt;
  SwsContextPtr sws;
  ConverterKey sws_key;

  bool avi = false;
  // AVI stream of a codec that may hand pictures out in another order than its chunks: their
  // samples are found by `order`.
  bool sample_order = false;
  AviPictureOrder order;
  bool intra_only = false;
  bool starts_at_byte_zero = false;
  double fps = 0;
  double duration = 0;
  std::optional<int64_t> exact_count;
  uint32_t codec_tag = 0;
  int width = 0;
  int height = 0;
  int64_t origin = 0;           // timestamp of frame 0
  double ticks_per_frame = 1;   // stream time-base units per frame

  // Decoding position.
  AvFramePtr cur;      // the newest frame at or before the last request
  AvFramePtr ahead;    // a frame already decoded past the last request
  AvFramePtr scratch;
  bool have_cur = false, have_ahead = false;
  int64_t cur_idx = 0, ahead_idx = 0;
  bool positioned = false;
  bool at_start = false;       // the last reposition went to the start of the file
  bool eof_sent = false;
  bool gate = true;            // after a reposition, frames before the first keyframe are discarded
  bool have_last_idx = false;
  int64_t last_idx = 0;
  bool timestamps_unusable = false;
  // AVI chunks before this one are decoded only as far as later pictures refer to them.
  int64_t decode_references_before = INT64_MIN;
  int64_t seeks = 0;
  struct Ready {
    AvFramePtr frame;
    int64_t idx;
  };
  std::deque<Ready> ready;            // decoded frames with their indices, in display order
  std::vector<AvFramePtr> untimed;    // decoded frames waiting for a stamped frame after them
  std::vector<uint8_t> palette;  // the stream's palette, for paletted streams
  bool palette_sent = false;     // handed to the decoder since the last reposition

  int64_t TimestampOf(int64_t index) const {
    return origin + static_cast<int64_t>(std::llround(static_cast<double>(index) * ticks_per_frame));
  }

  // Forgets what was decoded. The pictures of an AVI stream in sample order are then counted from
  // the start of the file, until the caller says where decoding restarts.
  void ResetDecodeState(bool start) {
    have_cur = have_ahead = false;
    av_frame_unref(cur.get());
    av_frame_unref(ahead.get());
    ClearQueues();
    palette_sent = false;
    positioned = true;
    at_start = start;
    eof_sent = false;
    gate = !intra_only && !sample_order;
    have_last_idx = false;
    decode_references_before = INT64_MIN;
    if (dec) dec->skip_frame = AVDISCARD_DEFAULT;
    if (sample_order) order.RestartAtBeginning();
  }

  bool Reposition(int64_t index) {
    ++seeks;
    const bool to_start = index <= 0;
    int r = -1;
    if (!to_start) r = av_seek_frame(fmt.get(), stream_index, TimestampOf(index), AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
      // The start of the stream. MPEG streams and raw elementary streams start at byte 0; their
      // seek by time is a search that can land a group of pictures late. Others: the first
      // keyframe at or after frame 0's time.
      const int64_t first = std::min<int64_t>(origin, TimestampOf(0));
      if (starts_at_byte_zero) r = av_seek_frame(fmt.get(), -1, 0, AVSEEK_FLAG_BYTE);
      if (r < 0) r = av_seek_frame(fmt.get(), stream_index, first, AVSEEK_FLAG_BACKWARD);
      if (r < 0) r = av_seek_frame(fmt.get(), stream_index, first, 0);
      if (r < 0) r = av_seek_frame(fmt.get(), stream_index, 0, AVSEEK_FLAG_BYTE);
      if (r < 0) {
        positioned = false;
        return false;
      }
      avcodec_flush_buffers(dec.get());
      ResetDecodeState(true);
      return true;
    }
    avcodec_flush_buffers(dec.get());
    ResetDecodeState(false);
    return true;
  }

  // The keyframe chunk at or before `chunk` in the AVI index; -1 when there is none.
  int64_t KeyframeAtOrBefore(int64_t chunk) const {
    if (chunk < 0) return -1;
    const int e = av_index_search_timestamp(st, chunk, AVSEEK_FLAG_BACKWARD);
    if (e < 0) return -1;
    const AVIndexEntry* entry = avformat_index_get_entry(st, e);
    return entry ? entry->timestamp : -1;
  }

  // The restarts that find frame k of an AVI stream in sample order, cheapest first: at the
  // keyframe before k when its picture's sample is known and not past k, then from ever earlier
  // keyframes, last from the start of the file.
  std::vector<AviRestart> SampleOrderRestarts(int64_t k) const {
    std::vector<AviRestart> plan;
    int64_t key = KeyframeAtOrBefore(k);
    if (key >= 0) {
      const std::optional<int64_t> at = order.KeyframeSample(key);
      if (at && *at <= k) plan.push_back({AviRestart::kAtKeyframe, key, key, *at});
      for (int i = 0; i < kMaxEarlierStarts; ++i) {
        const int64_t before = KeyframeAtOrBefore(key - 1);
        if (before < 0) break;
        plan.push_back({AviRestart::kBeforeKeyframe, key, before, 0});
        key = before;
      }
    }
    plan.push_back({});
    return plan;
  }

  bool RestartForSampleOrder(const AviRestart& restart) {
    if (restart.kind == AviRestart::kAtBeginning) return Reposition(0);
    ++seeks;
    if (av_seek_frame(fmt.get(), stream_index, restart.start, AVSEEK_FLAG_BACKWARD) < 0) {
      positioned = false;
      return false;
    }
    avcodec_flush_buffers(dec.get());
    ResetDecodeState(false);
    if (restart.kind == AviRestart::kAtKeyframe) {
      order.RestartAt(restart.key, restart.key_sample);
    } else {
      order.RestartBefore(restart.key, restart.start);
      // Pictures before the keyframe are not shown from here; only the ones later pictures refer
      // to need decoding.
      decode_references_before = restart.key;
    }
    return true;
  }

  enum class Indexing { kKnown, kWaitForTime, kSkip, kLost };

  // The display index of a frame just received from the decoder. kWaitForTime when this frame
  // carries no time and none came before it since the last reposition: it waits for a later frame
  // that has one (MPEG streams stamp only some pictures). kSkip for a picture that is not shown
  // from this position, kLost when the indices cannot be known from it.
  Indexing IndexOf(const AVFrame* f, int64_t& idx) {
    if (sample_order) {
      // The frame carries the sample of the chunk it was decoded from.
      if (f->pts == AV_NOPTS_VALUE) return Indexing::kLost;
      switch (order.Place(f->pts, dec->has_b_frames, idx)) {
        case AviPictureOrder::Placement::kPlaced: break;
        case AviPictureOrder::Placement::kSkipped: return Indexing::kSkip;
        case AviPictureOrder::Placement::kLost: return Indexing::kLost;
      }
    } else {
      const int64_t ts = f->pts;
      if (ts != AV_NOPTS_VALUE && !timestamps_unusable) {
        idx = static_cast<int64_t>(std::llround(static_cast<double>(ts - origin) / ticks_per_frame));
      } else if (have_last_idx) {
        idx = last_idx + 1;
      } else if (at_start) {
        idx = 0;
      } else {
        return Indexing::kWaitForTime;
      }
    }
    have_last_idx = true;
    last_idx = idx;
    return Indexing::kKnown;
  }

  void ClearQueues() {
    ready.clear();
    untimed.clear();
  }

  // Hands a frame with a known index on, through the keyframe gate.
  void Emit(AvFramePtr f, int64_t idx) {
    if (gate) {
      if (!f->key_frame && f->pict_type != AV_PICTURE_TYPE_I) return;
      gate = false;
    }
    ready.push_back({std::move(f), idx});
  }

  // Next frame in display order into `out`. Returns false at the end of the stream; sets
  // `unknown` when the frames' indices cannot be known from this position.
  bool DecodeNext(AVFrame* out, int64_t& idx, bool& unknown) {
    unknown = false;
    for (;;) {
      if (!ready.empty()) {
        av_frame_move_ref(out, ready.front().frame.get());
        idx = ready.front().idx;
        ready.pop_front();
        return true;
      }
      int r = avcodec_receive_frame(dec.get(), out);
      if (r == 0) {
        int64_t i = 0;
        AvFramePtr f(av_frame_alloc());
        if (!f) Raise("Out of memory");
        av_frame_move_ref(f.get(), out);
        switch (IndexOf(f.get(), i)) {
          case Indexing::kKnown:
            break;
          case Indexing::kSkip:
            continue;
          case Indexing::kLost:
            ClearQueues();
            unknown = true;
            return false;
          case Indexing::kWaitForTime:
            untimed.push_back(std::move(f));
            if (untimed.size() > kMaxUntimedFrames) {
              ClearQueues();
              unknown = true;
              return false;
            }
            continue;
        }
        // Frames that came out before the first stamped one precede it by one frame each.
        for (size_t j = 0; j < untimed.size(); ++j)
          Emit(std::move(untimed[j]), i - static_cast<int64_t>(untimed.size() - j));
        untimed.clear();
        Emit(std::move(f), i);
        continue;
      }
      if (r != AVERROR(EAGAIN)) {  // end of stream, or a decoder that gave up
        if (!untimed.empty() || (sample_order && order.PicturesMissing())) {
          ClearQueues();
          unknown = true;
        }
        return false;
      }
      if (eof_sent) return false;
      r = av_read_frame(fmt.get(), pkt.get());
      if (r < 0) {
        avcodec_send_packet(dec.get(), nullptr);
        eof_sent = true;
        continue;
      }
      if (pkt->stream_index != stream_index || pkt->size <= 0) {
        // (An empty AVI chunk is a dropped frame: the picture before it stays. Handing it to the
        // decoder would read as the end of the stream.)
        av_packet_unref(pkt.get());
        continue;
      }
      if (avi) {
        // AVI stores no presentation times. The chunk's sample goes in as the packet's time and
        // comes out with its picture: the time itself where pictures are never reordered, the
        // way to tell pictures apart where they are.
        pkt->pts = pkt->dts;
        if (sample_order) {
          order.PacketRead(pkt->dts, (pkt->flags & AV_PKT_FLAG_KEY) != 0);
          dec->skip_frame = pkt->dts < decode_references_before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        }
      }
      KeepOrRestorePalette(pkt.get());
      avcodec_send_packet(dec.get(), pkt.get());  // a damaged packet is skipped; the next keyframe recovers
      av_packet_unref(pkt.get());
    }
  }

  // The time of frame 0: the first picture that comes out from the start of the file, placed by
  // the first stored timestamp among the first pictures. False when none of them has one.
  bool FindOrigin() {
    int64_t position = 0;
    bool seen_key = intra_only;
    for (int64_t packets = 0; packets < 2000;) {
      int r = avcodec_receive_frame(dec.get(), scratch.get());
      if (r == 0) {
        if (!seen_key && (scratch->key_frame || scratch->pict_type == AV_PICTURE_TYPE_I)) seen_key = true;
        if (seen_key) {
          if (scratch->pts != AV_NOPTS_VALUE) {
            origin = scratch->pts - static_cast<int64_t>(std::llround(static_cast<double>(position) * ticks_per_frame));
            av_frame_unref(scratch.get());
            return true;
          }
          if (++position > int64_t(kMaxUntimedFrames)) {
            av_frame_unref(scratch.get());
            return false;
          }
        }
        av_frame_unref(scratch.get());
        continue;
      }
      if (r != AVERROR(EAGAIN) || eof_sent) return false;
      r = av_read_frame(fmt.get(), pkt.get());
      if (r < 0) {
        avcodec_send_packet(dec.get(), nullptr);
        eof_sent = true;
        continue;
      }
      if (pkt->stream_index == stream_index && pkt->size > 0) {
        ++packets;
        KeepOrRestorePalette(pkt.get());
        avcodec_send_packet(dec.get(), pkt.get());
      }
      av_packet_unref(pkt.get());
    }
    return false;
  }

  // Paletted streams carry their palette only with the first packet; after a seek the decoder
  // would draw with an empty one, so the palette is kept and handed on again.
  void KeepOrRestorePalette(AVPacket* p) {
    size_t size = 0;
    const uint8_t* pal = av_packet_get_side_data(p, AV_PKT_DATA_PALETTE, &size);
    if (pal && size > 0) {
      palette.assign(pal, pal + size);
      palette_sent = true;
      return;
    }
    if (!palette_sent && !palette.empty()) {
      uint8_t* side = av_packet_new_side_data(p, AV_PKT_DATA_PALETTE, palette.size());
      if (side) std::copy(palette.begin(), palette.end(), side);
      palette_sent = true;
    }
  }

  // Reads up to the stream's first packet to keep its palette.
  void CapturePalette() {
    for (int guard = 0; guard < 10000; ++guard) {
      if (av_read_frame(fmt.get(), pkt.get()) < 0) return;
      const bool ours = pkt->stream_index == stream_index;
      if (ours) {
        size_t size = 0;
        const uint8_t* pal = av_packet_get_side_data(pkt.get(), AV_PKT_DATA_PALETTE, &size);
        if (pal && size > 0) palette.assign(pal, pal + size);
      }
      av_packet_unref(pkt.get());
      if (ours) return;
    }
  }

  StepResult DecodeUntil(int64_t k, bool& unknown) {
    unknown = false;
    for (;;) {
      if (have_cur && cur_idx == k) return StepResult::kDelivered;
      int64_t idx = 0;
      if (have_ahead) {
        av_frame_unref(scratch.get());
        av_frame_move_ref(scratch.get(), ahead.get());
        idx = ahead_idx;
        have_ahead = false;
      } else if (!DecodeNext(scratch.get(), idx, unknown)) {
        positioned = false;  // the decoder is drained or lost its count; the next request repositions
        if (unknown) return StepResult::kNoFrame;  // the decoder is drained; the next request repositions
        // Decoded from before k to the end without meeting it: there is no such frame (the last
        // picture is not handed out in its place).
        return have_cur ? StepResult::kEnd : StepResult::kNoFrame;
      }
      if (idx <= k) {
        av_frame_unref(cur.get());
        av_frame_move_ref(cur.get(), scratch.get());
        cur_idx = idx;
        have_cur = true;
        continue;
      }
      av_frame_unref(ahead.get());
      av_frame_move_ref(ahead.get(), scratch.get());
      ahead_idx = idx;
      have_ahead = true;
      // A frame past k came first: the picture showing at k is the one before it, when there is
      // one from this position.
      return have_cur ? StepResult::kDelivered : StepResult::kOvershoot;
    }
  }

  bool ContinueWithoutSeek(int64_t k) const {
    if (!positioned) return false;
    // Right after a move to the start nothing has come out yet: count as standing before frame 0.
    const bool fresh_start = at_start && !have_cur && !have_ahead && !have_last_idx;
    if (!have_cur && !fresh_start) return false;
    const int64_t cur_idx = fresh_start ? -1 : this->cur_idx;
    if (cur_idx > k) return false;
    if (k <= cur_idx + 1) return true;
    if (have_ahead && ahead_idx <= k + 1) return true;
    // Decoding on is the cheaper way when a restart would begin no later than here.
    if (sample_order) return SampleOrderRestarts(k).front().start <= cur_idx + 1;
    const int entries = avformat_index_get_entries_count(st);
    if (entries > 0) {
      const int e = av_index_search_timestamp(st, TimestampOf(k), AVSEEK_FLAG_BACKWARD);
      if (e < 0) return true;
      const AVIndexEntry* entry = avformat_index_get_entry(st, e);
      if (!entry) return true;
      const double key = static_cast<double>(entry->timestamp - origin) / ticks_per_frame;
      return key <= static_cast<double>(cur_idx + 1);
    }
    return k - cur_idx <= std::max<int64_t>(64, static_cast<int64_t>(fps * 2));
  }

  // The index of the last frame that decodes, found by decoding the end of the file; -1 when
  // none decodes. Used where the container's length is only a guess from its bit rate.
  int64_t ScanLastFrameIndex() {
    const int64_t size = avio_size(fmt->pb);
    int64_t last = -1;
    for (int64_t back : {int64_t(1) << 20, int64_t(16) << 20, int64_t(256) << 20, INT64_MAX}) {
      const int64_t pos = (size > 0 && size > back) ? size - back : 0;
      if (av_seek_frame(fmt.get(), -1, pos, AVSEEK_FLAG_BYTE) < 0) {
        if (pos > 0) continue;
        if (av_seek_frame(fmt.get(), stream_index, origin, AVSEEK_FLAG_BACKWARD) < 0) break;
      }
      avcodec_flush_buffers(dec.get());
      ResetDecodeState(pos == 0);
      int64_t idx = 0;
      bool unknown = false;
      while (DecodeNext(scratch.get(), idx, unknown)) {
        last = std::max(last, idx);
        av_frame_unref(scratch.get());
      }
      if (last >= 0 || pos == 0) break;
    }
    return last;
  }

  bool Convert(const AVFrame* f, Bitmap24& out) {
    if (f->width <= 0 || f->height <= 0) return false;
    AVPixelFormat format = static_cast<AVPixelFormat>(f->format);
    bool full_range = f->color_range == AVCOL_RANGE_JPEG;
    switch (format) {
      case AV_PIX_FMT_YUVJ420P: format = AV_PIX_FMT_YUV420P; full_range = true; break;
      case AV_PIX_FMT_YUVJ422P: format = AV_PIX_FMT_YUV422P; full_range = true; break;
      case AV_PIX_FMT_YUVJ444P: format = AV_PIX_FMT_YUV444P; full_range = true; break;
      case AV_PIX_FMT_YUVJ440P: format = AV_PIX_FMT_YUV440P; full_range = true; break;
      case AV_PIX_FMT_YUVJ411P: format = AV_PIX_FMT_YUV411P; full_range = true; break;
      default: break;
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const bool yuv = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && !(desc->flags & AV_PIX_FMT_FLAG_PAL);
    int colorspace = SWS_CS_DEFAULT;
    switch (f->colorspace) {
      case AVCOL_SPC_BT709: colorspace = SWS_CS_ITU709; break;
      case AVCOL_SPC_FCC: colorspace = SWS_CS_FCC; break;
      case AVCOL_SPC_SMPTE240M: colorspace = SWS_CS_SMPTE240M; break;
      case AVCOL_SPC_BT2020_NCL:
      case AVCOL_SPC_BT2020_CL: colorspace = SWS_CS_BT2020; break;
      default: break;
    }
    const ConverterKey key{f->width, f->height, format, yuv ? colorspace : -1, yuv ? int(full_range) : -1};
    // (Not sws_getCachedContext: it rebuilds the context whenever swscale has added flags of its
    // own, as it does for 4:4:4 input, and the rebuilt one has lost the colour details.)
    if (!sws || !(key == sws_key)) {
      sws_key = ConverterKey{};
      sws.reset(sws_getContext(f->width, f->height, format, f->width, f->height, AV_PIX_FMT_BGR24,
                               SWS_BICUBIC, nullptr, nullptr, nullptr));
      if (!sws) return false;
      if (yuv)
        sws_setColorspaceDetails(sws.get(), sws_getCoefficients(colorspace), full_range ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
      sws_key = key;
    }
    if (out.width() != f->width || out.height() != f->height) out.setSize(f->width, f->height);
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dst_stride[4] = {static_cast<int>(out.stride()), 0, 0, 0};
    sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dst_stride);
    return true;
  }
};

VideoSource::VideoSource() : impl_(std::make_unique<Impl>()) {}
VideoSource::~VideoSource() { DropReadAhead(); }

void VideoSource::Close() {
  DropReadAhead();
  impl_ = std::make_unique<Impl>();
  ahead_ = Ahead{};
}

void VideoSource::DropReadAhead() const {
  job_.Drop();
  ahead_.pending = false;
}

bool VideoSource::IsOpen() const { return impl_->dec != nullptr; }

void VideoSource::Open(const std::string& path) { OpenFile(path, nullptr); }

void VideoSource::Open(const std::string& path, const AviHeaderResult& avi_header) {
  OpenFile(path, &avi_header);
}

void VideoSource::OpenFile(const std::string& path, const AviHeaderResult* known_avi_header) {
  Close();
  Impl& s = *impl_;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kAllowedDemuxers, 0);
  // The name is always a local file name, never a URL or a protocol chain.
  const std::string url = "file:" + path;
  AVFormatContext* fmt = nullptr;
  int r = avformat_open_input(&fmt, url.c_str(), nullptr, &options);
  const AvDictionaryPtr options_not_taken(options);
  if (r < 0) {
    if (r == AVERROR(ENOENT) || r == AVERROR(EACCES) || r == AVERROR(EISDIR))
      Raise(FormatMessage("Cannot open file %s", {path}));
    Raise("The file " + path + " is not a video file that can be read (" + AvErrorText(r) + ")");
  }
  s.fmt.reset(fmt);
  try {
    // The stream's rate comes from the timestamps of its first packets. MPEG program streams
    // stamp one picture per 2 KB pack, so it is taken with FFmpeg's inferred times: from the
    // stored ones alone it can be missing or wrong (5/3 for a 25 fps stream of small pictures).
    r = avformat_find_stream_info(s.fmt.get(), nullptr);
    if (r < 0) Raise("The video file " + path + " cannot be read (" + AvErrorText(r) + ")");
    // From here on only timestamps stored in the file: the ones FFmpeg infers for unstamped MPEG
    // pictures after a seek can be off by frames. Unstamped frames are placed by the reader
    // itself. (The packets already read from the start keep FFmpeg's times, which are right
    // there; the first reposition drops them.)
    s.fmt->flags |= AVFMT_FLAG_NOFILLIN;
    for (unsigned i = 0; i < s.fmt->nb_streams; ++i) {
      AVStream* st = s.fmt->streams[i];
      if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        s.st = st;
        s.stream_index = int(i);
        break;
      }
    }
    if (!s.st) Raise("The file " + path + " has no video stream");
    for (unsigned i = 0; i < s.fmt->nb_streams; ++i)
      if (int(i) != s.stream_index) s.fmt->streams[i]->discard = AVDISCARD_ALL;

    const AVCodecParameters* par = s.st->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
      Raise("There is no decoder for the video of " + path + " (" + avcodec_get_name(par->codec_id) + ")");
    const AVCodecDescriptor* desc = avcodec_descriptor_get(par->codec_id);
    const bool reorders = desc && (desc->props & AV_CODEC_PROP_REORDER);
    s.intra_only = desc && (desc->props & AV_CODEC_PROP_INTRA_ONLY);
    s.avi = av_match_name("avi", s.fmt->iformat->name) != 0;
    s.starts_at_byte_zero = av_match_list(s.fmt->iformat->name, "mpeg,mpegts,mpegvideo,m4v,h264,hevc", ',') > 0;
    s.sample_order = s.avi && reorders;

    s.dec.reset(avcodec_alloc_context3(codec));
    if (!s.dec) Raise("Out of memory");
    r = avcodec_parameters_to_context(s.dec.get(), par);
    if (r < 0) Raise("The video of " + path + " cannot be decoded (" + AvErrorText(r) + ")");
    s.dec->pkt_timebase = s.st->time_base;
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    s.dec->thread_count = int(std::min(hw, kMaxDecoderThreads));
    s.dec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    r = avcodec_open2(s.dec.get(), codec, nullptr);
    if (r < 0) Raise("The video of " + path + " cannot be decoded (" + AvErrorText(r) + ")");

    s.pkt.reset(av_packet_alloc());
    s.cur.reset(av_frame_alloc());
    s.ahead.reset(av_frame_alloc());
    s.scratch.reset(av_frame_alloc());
    if (!s.pkt || !s.cur || !s.ahead || !s.scratch) Raise("Out of memory");

    s.width = par->width;
    s.height = par->height;
    s.codec_tag = par->codec_tag;
    if (s.avi) {
      // Timestamps are sample indices; the rate is the stream header's.
      s.origin = 0;
      s.ticks_per_frame = 1;
      const AviHeaderResult header = known_avi_header ? *known_avi_header : ReadAviHeader(path);
      if (header.status == AviHeaderStatus::kOk) {
        s.fps = header.video.scale != 0 ? double(header.video.rate) / double(header.video.scale) : 25.0;
        s.exact_count = int64_t(header.video.start) + int64_t(header.video.length);
        s.codec_tag = header.video.handler ? header.video.handler : s.codec_tag;
      } else {
        s.fps = s.st->avg_frame_rate.num > 0 && s.st->avg_frame_rate.den > 0 ? av_q2d(s.st->avg_frame_rate) : 25.0;
        if (s.st->nb_frames > 0) s.exact_count = s.st->nb_frames;
      }
      s.duration = s.exact_count && s.fps > 0 ? double(*s.exact_count) / s.fps : 0;
    } else {
      AVRational rate = s.st->avg_frame_rate;
      if (rate.num <= 0 || rate.den <= 0) rate = s.st->r_frame_rate;
      s.fps = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 25.0;
      const double tb = av_q2d(s.st->time_base);
      s.ticks_per_frame = tb > 0 ? 1.0 / (s.fps * tb) : 1.0;
      if (s.st->duration != AV_NOPTS_VALUE && s.st->duration > 0)
        s.duration = double(s.st->duration) * tb;
      else if (s.fmt->duration != AV_NOPTS_VALUE && s.fmt->duration > 0)
        s.duration = double(s.fmt->duration) / AV_TIME_BASE;
      if (s.st->nb_frames > 0)
        s.exact_count = s.st->nb_frames;
      else
        s.exact_count = TaggedFrameCount(s.st);
    }
    const AVPixFmtDescriptor* pix = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(par->format));
    const bool paletted = (pix && (pix->flags & AV_PIX_FMT_FLAG_PAL)) ||
                          (par->bits_per_coded_sample > 0 && par->bits_per_coded_sample <= 8);
    bool moved = false;
    if (!s.avi) {
      s.ResetDecodeState(true);
      if (!s.FindOrigin()) {
        // No stored times at all (raw elementary streams): frames are counted from the start.
        s.origin = 0;
        s.timestamps_unusable = true;
      }
      moved = true;
    }
    if (!s.avi && !s.exact_count && s.origin > 0 && s.duration > 0) {
      // Container lengths count from time 0; the frames count from the first one.
      const double offset = double(s.origin) * av_q2d(s.st->time_base);
      if (offset < s.duration) s.duration -= offset;
    }
    if (paletted && s.avi) {  // (other files were read from their start for the origin)
      s.CapturePalette();
      moved = true;
    }
    if (!s.exact_count && s.fmt->duration_estimation_method != AVFMT_DURATION_FROM_STREAM) {
      // Without a length in the container headers FFmpeg guesses one from timestamps near the
      // end or from the bit rate, which for MPEG streams can miss by half: the last frame that
      // decodes gives the count.
      const int64_t last = s.ScanLastFrameIndex();
      if (last >= 0) {
        s.exact_count = last + 1;
        s.duration = double(last + 1) / s.fps;
      }
      moved = true;
    }
    if (moved) {
      if (!s.Reposition(0)) Raise("The video file " + path + " cannot be read from its start");
      s.seeks = 0;
    } else {
      // Open leaves the demuxer at the start of the file: reading in order needs no seek.
      s.ResetDecodeState(true);
    }
  } catch (...) {
    Close();
    throw;
  }
}

int VideoSource::Width() const { return impl_->width; }
int VideoSource::Height() const { return impl_->height; }
double VideoSource::FrameRate() const { return impl_->fps; }
double VideoSource::DurationSeconds() const { return impl_->duration; }
std::optional<int64_t> VideoSource::ExactFrameCount() const { return impl_->exact_count; }
int64_t VideoSource::FrameCount() const {
  if (!IsOpen()) return 0;
  if (impl_->exact_count) return *impl_->exact_count;
  return FrameCountFromDuration(impl_->duration, impl_->fps);
}
uint32_t VideoSource::CodecTag() const { return impl_->codec_tag; }
bool VideoSource::IsAvi() const { return impl_->avi; }
int64_t VideoSource::SeekCount() const {
  job_.Wait();
  return impl_->seeks;
}

int64_t VideoSource::ReadAheadCount() const { return ahead_.served; }

bool VideoSource::ReadFrame(int64_t index, Bitmap24& out) {
  if (ahead_.pending && index == ahead_.last_read) {
    out = ahead_.last;
    return true;
  }
  bool delivered = false;
  if (ahead_.pending && ahead_.index == index) {
    ahead_.pending = false;
    job_.Take();  // an error of that decode is this read's error
    delivered = ahead_.delivered;
    if (delivered) {
      std::swap(out, ahead_.picture);
      ++ahead_.served;
    }
  } else {
    DropReadAhead();
    delivered = ReadNow(index, out);
  }
  const bool in_order = index == ahead_.last_read + 1;
  ahead_.last_read = index;
  if (delivered && in_order && index + 1 < FrameCount()) {
    ahead_.last = out;
    ahead_.pending = true;
    ahead_.index = index + 1;
    ahead_.delivered = false;
    job_.Start([this] { ahead_.delivered = ReadNow(ahead_.index, ahead_.picture); });
  }
  return delivered;
}

bool VideoSource::ReadNow(int64_t index, Bitmap24& out) {
  Impl& s = *impl_;
  if (!IsOpen() || index < 0 || index >= FrameCount()) return false;
  bool unknown = false;
  if (s.ContinueWithoutSeek(index)) {
    // Moving on: the frame held so far is let go before the next one is read, so that a frame
    // that points into its packet (uncompressed video) does not keep that buffer alive while the
    // next is allocated. Should the frame wanted fall in a gap, the seek below finds the picture
    // before it again.
    if (s.have_cur && s.cur_idx < index) {
      av_frame_unref(s.cur.get());
      s.have_cur = false;
    }
    const StepResult step = s.DecodeUntil(index, unknown);
    if (step == StepResult::kDelivered) return s.Convert(s.cur.get(), out);
    if (step == StepResult::kEnd) return false;
  }
  if (s.sample_order) {
    for (const AviRestart& restart : s.SampleOrderRestarts(index)) {
      if (!s.RestartForSampleOrder(restart)) continue;
      const StepResult step = s.DecodeUntil(index, unknown);
      if (step == StepResult::kDelivered) return s.Convert(s.cur.get(), out);
      if (step == StepResult::kEnd) return false;
      // Otherwise the count was lost, or the frame lies before the first picture from there.
    }
    return false;
  }
  // Repositioning: at the keyframe before the frame, then further back when the frame lies
  // before the first picture that comes out there (leading frames of an open group of pictures).
  const int64_t second = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::min(s.fps, 1.0e6))));
  const int64_t backoff[] = {0, second, 4 * second, 16 * second};
  for (int64_t back : backoff) {
    const int64_t target = s.timestamps_unusable ? 0 : index - back;
    if (!s.Reposition(target)) return false;
    const StepResult step = s.DecodeUntil(index, unknown);
    if (step == StepResult::kDelivered) return s.Convert(s.cur.get(), out);
    if (step == StepResult::kEnd) return false;
    if (unknown) s.timestamps_unusable = true;
    if (s.at_start && !unknown) return false;  // from the very start there is no such frame
  }
  if (!s.Reposition(0)) return false;
  if (s.DecodeUntil(index, unknown) == StepResult::kDelivered) return s.Convert(s.cur.get(), out);
  return false;
}

}  // namespace qv
