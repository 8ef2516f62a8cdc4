#pragma once
// FFmpeg objects held by std::unique_ptr, each released by the library's own free function, and
// the text of an FFmpeg error code. Nothing here includes the FFmpeg headers.
#include <memory>
#include <string>

struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;

namespace qv {

// FFmpeg's description of an error code (a negative AVERROR value).
std::string AvErrorText(int err);

struct AvInputCloser {  // a demuxer opened by avformat_open_input
  void operator()(AVFormatContext* context) const;
};
struct AvOutputFreer {  // a muxer made by avformat_alloc_output_context2 (its I/O is not closed)
  void operator()(AVFormatContext* context) const;
};
struct AvCodecContextFreer {
  void operator()(AVCodecContext* context) const;
};
struct AvFrameFreer {
  void operator()(AVFrame* frame) const;
};
struct AvPacketFreer {
  void operator()(AVPacket* packet) const;
};
struct SwsContextFreer {
  void operator()(SwsContext* context) const;
};
struct AvioContextFreer {  // a custom I/O context together with its buffer
  void operator()(AVIOContext* context) const;
};
struct AvDictionaryFreer {
  void operator()(AVDictionary* dictionary) const;
};
struct AvMemoryFreer {  // a block from av_malloc
  void operator()(void* block) const;
};

using AvInputPtr = std::unique_ptr<AVFormatContext, AvInputCloser>;
using AvOutputPtr = std::unique_ptr<AVFormatContext, AvOutputFreer>;
using AvCodecContextPtr = std::unique_ptr<AVCodecContext, AvCodecContextFreer>;
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFreer>;
using AvPacketPtr = std::unique_ptr<AVPacket, AvPacketFreer>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextFreer>;
using AvioContextPtr = std::unique_ptr<AVIOContext, AvioContextFreer>;
using AvDictionaryPtr = std::unique_ptr<AVDictionary, AvDictionaryFreer>;
using AvMemoryPtr = std::unique_ptr<void, AvMemoryFreer>;

}  // namespace qv
