#pragma once
// The plain loop the video benchmarks compare the program's readers with: demux, decode and
// convert to 24-bit BGR through libavformat, libavcodec and libswscale, nothing else. It decodes
// with the readers' thread settings and converts as they do, so a ratio shows the readers' own
// overhead.
#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

#include "base/bitmap24.h"
#include "base/error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace qvbench {

class PlainDecoder {
 public:
  explicit PlainDecoder(const std::string& path) {
    if (avformat_open_input(&fmt_, path.c_str(), nullptr, nullptr) < 0) qv::Raise("open " + path);
    avformat_find_stream_info(fmt_, nullptr);
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* par = fmt_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    dec_ = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec_, par);
    dec_->thread_count = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    dec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    avcodec_open2(dec_, codec, nullptr);
    pkt_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    out_.setSize(par->width, par->height);
  }
  ~PlainDecoder() {
    sws_freeContext(sws_);
    av_frame_free(&frame_);
    av_packet_free(&pkt_);
    avcodec_free_context(&dec_);
    avformat_close_input(&fmt_);
  }
  PlainDecoder(const PlainDecoder&) = delete;
  PlainDecoder& operator=(const PlainDecoder&) = delete;

  void Rewind() { SeekTo(0); }
  // To the keyframe at or before the timestamp (in the stream's time base; the frame number for
  // AVI files).
  void SeekTo(int64_t timestamp) {
    av_seek_frame(fmt_, stream_, timestamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(dec_);
  }
  // Decodes the next frame, converted into out() when asked; false at the end.
  bool Next(bool convert) {
    for (;;) {
      if (avcodec_receive_frame(dec_, frame_) == 0) return Took(convert);
      if (av_read_frame(fmt_, pkt_) < 0) {
        avcodec_send_packet(dec_, nullptr);
        if (avcodec_receive_frame(dec_, frame_) == 0) return Took(convert);
        return false;
      }
      if (pkt_->stream_index == stream_) avcodec_send_packet(dec_, pkt_);
      av_packet_unref(pkt_);
    }
  }
  // The timestamp of the frame Next decoded last.
  int64_t LastTimestamp() const { return last_; }
  const qv::Bitmap24& out() const { return out_; }

  // The frame Next decoded last into out().
  void Convert() {
    // The same conversion as the reader's: full-range JPEG colours taken as full range.
    AVPixelFormat f = AVPixelFormat(frame_->format);
    bool full = frame_->color_range == AVCOL_RANGE_JPEG;
    if (f == AV_PIX_FMT_YUVJ420P) f = AV_PIX_FMT_YUV420P, full = true;
    if (f == AV_PIX_FMT_YUVJ422P) f = AV_PIX_FMT_YUV422P, full = true;
    SwsContext* next = sws_getCachedContext(sws_, frame_->width, frame_->height, f, frame_->width,
                                            frame_->height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (next != sws_ && f != AV_PIX_FMT_BGR24)
      sws_setColorspaceDetails(next, sws_getCoefficients(SWS_CS_DEFAULT), full ? 1 : 0,
                               sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    sws_ = next;
    uint8_t* dst[4] = {out_.data(), nullptr, nullptr, nullptr};
    int stride[4] = {int(out_.stride()), 0, 0, 0};
    sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
  }

 private:
  // The decoder hands out the next frame into frame_ (dropping the one before).
  bool Took(bool convert) {
    last_ = frame_->best_effort_timestamp;
    if (convert) Convert();
    return true;
  }
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* dec_ = nullptr;
  AVPacket* pkt_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwsContext* sws_ = nullptr;
  int stream_ = -1;
  int64_t last_ = 0;
  qv::Bitmap24 out_;
};

}  // namespace qvbench
