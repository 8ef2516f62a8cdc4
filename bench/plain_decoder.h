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
#include "media/ffmpeg_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace qvbench {

class PlainDecoder {
 public:
  explicit PlainDecoder(const std::string& path) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) qv::Raise("open " + path);
    input_.reset(opened);
    avformat_find_stream_info(fmt(), nullptr);
    stream_ = av_find_best_stream(fmt(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* par = fmt()->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    decoder_.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(dec(), par);
    dec()->thread_count = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    dec()->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    avcodec_open2(dec(), codec, nullptr);
    out_.setSize(par->width, par->height);
  }

  void Rewind() { SeekTo(0); }
  // To the keyframe at or before the timestamp (in the stream's time base; the frame number for
  // AVI files).
  void SeekTo(int64_t timestamp) {
    av_seek_frame(fmt(), stream_, timestamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(dec());
  }
  // Decodes the next frame, converted into out() when asked; false at the end.
  bool Next(bool convert) {
    for (;;) {
      if (avcodec_receive_frame(dec(), frame()) == 0) return Took(convert);
      if (av_read_frame(fmt(), pkt()) < 0) {
        avcodec_send_packet(dec(), nullptr);
        if (avcodec_receive_frame(dec(), frame()) == 0) return Took(convert);
        return false;
      }
      if (pkt()->stream_index == stream_) avcodec_send_packet(dec(), pkt());
      av_packet_unref(pkt());
    }
  }
  // The timestamp of the frame Next decoded last.
  int64_t LastTimestamp() const { return last_; }
  const qv::Bitmap24& out() const { return out_; }

  // The frame Next decoded last into out().
  void Convert() {
    // The same conversion as the reader's: full-range JPEG colours taken as full range.
    AVPixelFormat f = AVPixelFormat(frame()->format);
    bool full = frame()->color_range == AVCOL_RANGE_JPEG;
    if (f == AV_PIX_FMT_YUVJ420P) f = AV_PIX_FMT_YUV420P, full = true;
    if (f == AV_PIX_FMT_YUVJ422P) f = AV_PIX_FMT_YUV422P, full = true;
    // A context of its own for each format, with the colour details set on it every time (a
    // cached context that is rebuilt under the same address would keep the default details).
    if (!sws_ || f != swsFormat_ || full != swsFull_) {
      sws_.reset(sws_getContext(frame()->width, frame()->height, f, frame()->width, frame()->height,
                                AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr));
      swsFormat_ = f;
      swsFull_ = full;
      if (f != AV_PIX_FMT_BGR24)
        sws_setColorspaceDetails(sws_.get(), sws_getCoefficients(SWS_CS_DEFAULT), full ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    uint8_t* dst[4] = {out_.data(), nullptr, nullptr, nullptr};
    int stride[4] = {int(out_.stride()), 0, 0, 0};
    sws_scale(sws_.get(), frame()->data, frame()->linesize, 0, frame()->height, dst, stride);
  }

 private:
  // The decoder hands out the next frame into the frame (dropping the one before).
  bool Took(bool convert) {
    last_ = frame()->best_effort_timestamp;
    if (convert) Convert();
    return true;
  }
  AVFormatContext* fmt() const { return input_.get(); }
  AVCodecContext* dec() const { return decoder_.get(); }
  AVPacket* pkt() const { return packet_.get(); }
  AVFrame* frame() const { return picture_.get(); }
  qv::AvInputPtr input_;
  qv::AvCodecContextPtr decoder_;
  qv::AvPacketPtr packet_{av_packet_alloc()};
  qv::AvFramePtr picture_{av_frame_alloc()};
  qv::SwsContextPtr sws_;
  AVPixelFormat swsFormat_ = AV_PIX_FMT_NONE;
  bool swsFull_ = false;
  int stream_ = -1;
  int64_t last_ = 0;
  qv::Bitmap24 out_;
};

}  // namespace qvbench
