/*
 * Releases each kind of FFmpeg object with the library function for it; where that function takes
 * the pointer's address, it clears just the deleter's own copy.
 */
#include "media/ffmpeg_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace qv {

std::string AvErrorText(int err) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, text, sizeof text);
  return text;
}

void AvInputCloser::operator()(AVFormatContext* context) const { avformat_close_input(&context); }
void AvOutputFreer::operator()(AVFormatContext* context) const { avformat_free_context(context); }
void AvCodecContextFreer::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void AvFrameFreer::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void AvPacketFreer::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void SwsContextFreer::operator()(SwsContext* context) const { sws_freeContext(context); }
// avio_context_free leaves the buffer alone, so it is freed here, and first, while the context
// pointing to it still exists. std::unique_ptr does not call its deleter for null, so the context
// can be dereferenced.
void AvioContextFreer::operator()(AVIOContext* context) const {
  av_freep(&context->buffer);  // the buffer may have been replaced by FFmpeg since allocation
  avio_context_free(&context);
}
void AvDictionaryFreer::operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
void AvMemoryFreer::operator()(void* block) const { av_free(block); }

}  // namespace qv
