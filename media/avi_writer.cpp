#include "media/avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

#include "base/le_bytes.h"
#include "media/avi_header.h"
#include "media/ffmpeg_ptr.h"
#include "media/riff_chunks.h"

namespace qv {
namespace {

CompressorChooser& ChooserSlot() {
  static CompressorChooser chooser;
  return chooser;
}

// Where the stream header and the frame format of the first stream lie in an AVI file's head.
struct HeaderPlaces {
  size_t avih = 0;
  size_t strh = 0, strhSize = 0;  // offsets of the chunks' data
  size_t strf = 0, strfSize = 0;
};

bool FindHeaderPlaces(const uint8_t* d, size_t n, HeaderPlaces& h) {
  if (!LooksLikeAvi(d, n)) return false;
  const std::optional<RiffChunk> hdrl = FindRiffList(d, 12, n, "hdrl");
  if (!hdrl) return false;
  const uint64_t hdrlEnd = hdrl->data + hdrl->size;
  const std::optional<RiffChunk> avih = FindRiffChunk(d, hdrl->data, hdrlEnd, "avih");
  const std::optional<RiffChunk> strl = FindRiffList(d, hdrl->data, hdrlEnd, "strl");
  if (!avih || avih->size < 56 || !strl) return false;
  const uint64_t strlEnd = strl->data + strl->size;
  const std::optional<RiffChunk> strh = FindRiffChunk(d, strl->data, strlEnd, "strh");
  const std::optional<RiffChunk> strf = FindRiffChunk(d, strl->data, strlEnd, "strf");
  if (!strh || !strf) return false;
  h.avih = size_t(avih->data);
  h.strh = size_t(strh->data);
  h.strhSize = size_t(strh->size);
  h.strf = size_t(strf->data);
  h.strfSize = size_t(strf->size);
  return h.strhSize >= 56 && h.strfSize >= 40;
}

// The 24-bit to encoder-format conversion, on all cores (it costs as much as the encoder).
SwsContextPtr MakeConverter(int width, int height, AVPixelFormat to) {
  SwsContextPtr owned(sws_alloc_context());
  SwsContext* sws = owned.get();
  if (!sws) return nullptr;
  av_opt_set_int(sws, "srcw", width, 0);
  av_opt_set_int(sws, "srch", height, 0);
  av_opt_set_int(sws, "dstw", width, 0);
  av_opt_set_int(sws, "dsth", height, 0);
  av_opt_set_int(sws, "src_format", AV_PIX_FMT_BGR24, 0);
  av_opt_set_int(sws, "dst_format", to, 0);
  av_opt_set_int(sws, "sws_flags", SWS_BILINEAR | SWS_ACCURATE_RND, 0);
  av_opt_set_int(sws, "threads", 0, 0);
  if (sws_init_context(sws, nullptr, nullptr) < 0) return nullptr;
  return owned;
}

}  // namespace

void InitAVIOptions(TAVIOptions& o) {
  o.Width = 0;
  o.Height = 0;
  o.Handler = "DIVX";
  o.Quality = 5000;
  o.Scale = 18;
  o.Name.clear();
  o.KeyFrameEvery = 18;
  o.BytesPerSecond = 153600;
  o.Flags = kCompressDataRate | kCompressKeyFrames;
  o.Compress = true;
  o.ShowDialog = true;
}

uint32_t StrToFourCC(const std::string& s) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t c = i < int(s.size()) ? uint8_t(s[size_t(i)]) : uint8_t(' ');
    code |= uint32_t(c) << (8 * i);
  }
  return code;
}

void SetCompressorChooser(CompressorChooser chooser) { ChooserSlot() = std::move(chooser); }
const CompressorChooser& GetCompressorChooser() { return ChooserSlot(); }

// ---------------------------------------------------------------------------------------------

struct TAVICompressor::Impl {
  // The first bytes of the file as written, kept so the stream header can be completed after
  // the muxer's trailer without reading the file back.
  static constexpr size_t kHeadBytes = 65536;

  CodecEntry entry;
  int width = 0, height = 0;
  int32_t quality = 0;
  // The stream header's handler code: the chosen codec's, or for full frames the code proposed
  // in the options (plain stream) or of the full-frames entry. The muxer writes 0 for them.
  uint32_t handler = 0;
  AVRational frameDuration{1, kAviRate};  // one frame in seconds
  AVRational muxTimeBase{1, kAviRate};    // what the muxer is told one frame lasts

  // (Released in the reverse order of these lines: the encoder and the muxer before the I/O they
  // write through, the temporary file last. An uncommitted QSaveFile removes its file.)
  std::unique_ptr<QSaveFile> file;
  std::string fileName;
  AvioContextPtr io;
  AvOutputPtr mux;
  AVStream* stream = nullptr;  // owned by mux
  AvCodecContextPtr enc;
  SwsContextPtr sws;
  AvFramePtr frame;   // the encoder's input
  AvFramePtr source;  // wraps the bitmap being written (its pixels are not its own)
  AvPacketPtr packet;

  std::vector<uint8_t> rows;   // one bottom-up uncompressed frame
  Bitmap24 fitted;             // a bitmap of another size placed into the opened size
  std::vector<uint8_t> head = std::vector<uint8_t>(kHeadBytes, 0);
  size_t headFilled = 0;
  int64_t position = 0;
  std::string ioError;

  int32_t nextFrame = 0;
  int64_t lastMuxed = -1;  // frame index of the last packet from the encoder
  int32_t failure = 0;  // the first write failure; the file is discarded at Close

  static int Write(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<Impl*>(opaque);
    if (self->position < int64_t(kHeadBytes)) {
      size_t at = size_t(self->position);
      size_t n = std::min(size_t(size), kHeadBytes - at);
      std::memcpy(self->head.data() + at, buf, n);
      self->headFilled = std::max(self->headFilled, at + n);
    }
    qint64 done = 0;
    while (done < size) {
      qint64 n = self->file->write(reinterpret_cast<const char*>(buf) + done, size - done);
      if (n <= 0) {
        if (self->ioError.empty()) self->ioError = self->file->errorString().toStdString();
        return AVERROR(EIO);
      }
      done += n;
      self->position += n;
    }
    return size;
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<Impl*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return self->file->size();
    int64_t target = offset;
    if (whence == SEEK_CUR) target = self->position + offset;
    else if (whence == SEEK_END) target = self->file->size() + offset;
    else if (whence != SEEK_SET) return AVERROR(EINVAL);
    if (target < 0 || !self->file->seek(target)) return AVERROR(EIO);
    self->position = target;
    return target;
  }

  int64_t StreamTime(int64_t frameIndex) const {
    return av_rescale_q(frameIndex, muxTimeBase, stream->time_base);
  }

  // Hands one packet from the encoder (or the full-frame buffer) to the muxer.
  int Mux(AVPacket* p, int64_t frameIndex) {
    p->stream_index = 0;
    p->pts = p->dts = StreamTime(frameIndex);
    p->duration = StreamTime(frameIndex + 1) - p->pts;
    int ret = av_write_frame(mux.get(), p);
    if (ret >= 0) {
      avio_flush(io.get());
      if (io->error < 0) ret = io->error;
    }
    return ret;
  }

  int DrainPackets() {
    for (;;) {
      int ret = avcodec_receive_packet(enc.get(), packet.get());
      if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return 0;
      if (ret < 0) return ret;
      // Each frame goes in with its index as time stamp; no B-frames, so packets come out in
      // order and each one says which frame it is.
      int64_t index = packet->pts;
      if (index == AV_NOPTS_VALUE || index <= lastMuxed) index = lastMuxed + 1;
      lastMuxed = index;
      ret = Mux(packet.get(), index);
      av_packet_unref(packet.get());
      if (ret < 0) return ret;
    }
  }
};

TAVICompressor::TAVICompressor() = default;
TAVICompressor::~TAVICompressor() { Close(); }

bool TAVICompressor::IsOpen() const { return impl_ != nullptr; }
int32_t TAVICompressor::NextFrame() const { return impl_ ? impl_->nextFrame : 0; }
const std::string& TAVICompressor::LastError() const { return lastError_; }
const CodecEntry* TAVICompressor::Codec() const { return impl_ ? &impl_->entry : nullptr; }

int32_t TAVICompressor::Open(const std::string& fileName, const TAVIOptions& options) {
  Close();
  lastError_.clear();
  auto fail = [this](int32_t code, std::string why) {
    lastError_ = std::move(why);
    return code;
  };

  if (options.Width <= 0 || options.Height <= 0 || options.Scale <= 0)
    return fail(kAviErrBadParam, "The frame size " + std::to_string(options.Width) + " x " +
                                     std::to_string(options.Height) + " or the frame duration " +
                                     std::to_string(options.Scale) + " is not valid");
  if (av_image_check_size(unsigned(options.Width), unsigned(options.Height), 0, nullptr) < 0)
    return fail(kAviErrBadParam, "Frames of " + std::to_string(options.Width) + " x " +
                                     std::to_string(options.Height) +
                                     " pixels are too large for a video file");

  // The codec is chosen and opened before anything touches the target.
  const std::vector<CodecEntry>& offered = AvailableCompressors();
  CompressorSettings settings;
  settings.KeyFrameEvery = options.KeyFrameEvery;
  settings.Quality = options.Quality;
  settings.BytesPerSecond = options.BytesPerSecond;
  settings.Flags = options.Flags;
  if (!options.Compress) {
    settings.Entry = FindCompressor(offered, kUncompressedFourCC);
  } else {
    settings.Entry = FindCompressor(offered, options.Handler);
    if (options.ShowDialog) {
      settings.Flags |= kCompressValid;
      if (settings.Entry < 0) settings.Entry = 0;
      const CompressorChooser& chooser = GetCompressorChooser();
      if (chooser && !chooser(offered, options.Width, options.Height, settings))
        return kAviCancelled;
    }
  }
  if (settings.Entry < 0 || settings.Entry >= int(offered.size()))
    return fail(kAviErrNoCompressor,
                "There is no compressor for the code '" + options.Handler + "'");

  auto impl = std::make_unique<Impl>();
  Impl& w = *impl;
  w.entry = offered[size_t(settings.Entry)];
  w.width = options.Width;
  w.height = options.Height;
  w.quality = settings.Quality;  // as chosen
  w.frameDuration = AVRational{options.Scale, kAviRate};

  std::string sizeProblem = FrameSizeProblem(w.entry, w.width, w.height);
  if (!sizeProblem.empty()) return fail(kAviErrBadFormat, sizeProblem);

  w.packet.reset(av_packet_alloc());
  if (!w.packet) return fail(kAviErrMemory, "Out of memory");

  uint32_t tag = StrToFourCC(w.entry.FourCC);
  w.handler = options.Compress ? tag : StrToFourCC(options.Handler);
  if (!w.entry.Uncompressed()) {
    const AVCodec* codec = avcodec_find_encoder_by_name(w.entry.Encoder.c_str());
    if (!codec) return fail(kAviErrNoCompressor, "The encoder " + w.entry.Encoder + " is missing");
    w.enc.reset(avcodec_alloc_context3(codec));
    if (!w.enc) return fail(kAviErrMemory, "Out of memory");
    AVCodecContext* c = w.enc.get();
    AVPixelFormat fmt = av_get_pix_fmt(w.entry.PixelFormat.c_str());
    c->width = w.width;
    c->height = w.height;
    c->pix_fmt = fmt;
    c->codec_tag = tag;
    // The encoder counts one tick per frame; its bitstream cannot hold every time base (MPEG-4
    // allows denominators up to 65535), the file's own time base stays exact.
    int num = 1, den = 1;
    av_reduce(&num, &den, options.Scale, kAviRate, 65535);
    if (num <= 0 || den <= 0) {
      num = 1;
      den = 65535;
    }
    c->time_base = AVRational{num, den};
    c->framerate = AVRational{den, num};
    c->max_b_frames = 0;  // frame n of the file must be the n-th frame written
    c->thread_count = 0;
    c->sample_aspect_ratio = AVRational{1, 1};
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    bool yuv = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components >= 3;
    bool fullRange = w.entry.Encoder == "mjpeg";
    if (yuv) {
      c->colorspace = AVCOL_SPC_BT470BG;
      c->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    }
    if (w.entry.KeyFrames && (settings.Flags & kCompressKeyFrames) && settings.KeyFrameEvery > 0) {
      c->gop_size = settings.KeyFrameEvery;
      if (w.entry.KeyFrameOption == KeyFrameSetting::MinimumInterval)
        c->keyint_min = settings.KeyFrameEvery;
      else if (w.entry.KeyFrameOption == KeyFrameSetting::FramesInBetween)
        c->keyint_min = settings.KeyFrameEvery - 1;
    }
    AVDictionary* opts = nullptr;
    for (const auto& [name, value] : w.entry.Options) av_dict_set(&opts, name.c_str(), value.c_str(), 0);
    int32_t q = std::clamp(settings.Quality, 0, 10000);
    if (w.entry.DataRate && (settings.Flags & kCompressDataRate) && settings.BytesPerSecond > 0) {
      c->bit_rate = int64_t(settings.BytesPerSecond) * 8;
    } else if (w.entry.Quality == QualityScale::QScale) {
      int qscale = 31 - (q * 29 + 5000) / 10000;
      c->flags |= AV_CODEC_FLAG_QSCALE;
      c->global_quality = FF_QP2LAMBDA * qscale;
    } else if (w.entry.Quality == QualityScale::Crf) {
      av_dict_set(&opts, "crf", std::to_string(51.0 * (10000 - q) / 10000).c_str(), 0);
    }
    int ret = avcodec_open2(c, codec, &opts);
    const AvDictionaryPtr optsNotTaken(opts);
    if (ret < 0)
      return fail(kAviErrCantCompress, w.entry.Name + " cannot compress frames of " +
                                           std::to_string(w.width) + " x " +
                                           std::to_string(w.height) + " pixels with these settings (" +
                                           AvErrorText(ret) + ")");
    if (c->codec_tag) tag = c->codec_tag;  // some encoders name the exact variant they write
    w.handler = tag;

    w.frame.reset(av_frame_alloc());
    if (!w.frame) return fail(kAviErrMemory, "Out of memory");
    w.frame->format = fmt;
    w.frame->width = w.width;
    w.frame->height = w.height;
    if (av_frame_get_buffer(w.frame.get(), 0) < 0) return fail(kAviErrMemory, "Out of memory");
    w.sws = MakeConverter(w.width, w.height, fmt);
    if (!w.sws) return fail(kAviErrCantCompress, "The frames cannot be converted for " + w.entry.Name);
    w.source.reset(av_frame_alloc());
    if (!w.source) return fail(kAviErrMemory, "Out of memory");
    w.source->format = AV_PIX_FMT_BGR24;
    w.source->width = w.width;
    w.source->height = w.height;
    if (yuv) {
      const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
      sws_setColorspaceDetails(w.sws.get(), coefficients, 1, coefficients, fullRange ? 1 : 0, 0,
                               1 << 16, 1 << 16);
    }
  } else {
    size_t frameBytes = size_t(Bitmap24::StrideFor(w.width)) * size_t(w.height);
    try {
      w.rows.assign(frameBytes, 0);
    } catch (const std::bad_alloc&) {
      return fail(kAviErrMemory, "Out of memory");
    }
  }

  // Now the file: a temporary one beside the target, put in place by Close.
  w.fileName = fileName;
  w.file = std::make_unique<QSaveFile>(
      QFile::decodeName(QByteArray(fileName.data(), qsizetype(fileName.size()))));
  w.file->setDirectWriteFallback(false);
  if (!w.file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return fail(kAviErrFileOpen, "Cannot create file " + fileName + ": " +
                                     w.file->errorString().toStdString());

  constexpr int kIoBuffer = 1 << 16;
  AvMemoryPtr ioBuffer(av_malloc(kIoBuffer));
  if (!ioBuffer) return fail(kAviErrMemory, "Out of memory");
  w.io.reset(avio_alloc_context(static_cast<unsigned char*>(ioBuffer.get()), kIoBuffer, 1, &w, nullptr,
                                &Impl::Write, &Impl::Seek));
  if (!w.io) return fail(kAviErrMemory, "Out of memory");
  ioBuffer.release();  // the I/O context holds it now
  w.io->direct = 1;  // frames go to the file in one write, not through the buffer
  AVFormatContext* mux = nullptr;
  avformat_alloc_output_context2(&mux, nullptr, "avi", nullptr);
  w.mux.reset(mux);
  if (!w.mux) return fail(kAviErrInternal, "The AVI muxer is missing");
  w.mux->pb = w.io.get();
  w.mux->flags |= AVFMT_FLAG_CUSTOM_IO;
  w.stream = avformat_new_stream(w.mux.get(), nullptr);
  if (!w.stream) return fail(kAviErrMemory, "Out of memory");
  AVCodecParameters* par = w.stream->codecpar;
  if (w.enc) {
    if (avcodec_parameters_from_context(par, w.enc.get()) < 0) return fail(kAviErrMemory, "Out of memory");
  } else {
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->format = AV_PIX_FMT_BGR24;
    par->width = w.width;
    par->height = w.height;
    par->bits_per_coded_sample = 24;
  }
  par->codec_tag = w.enc ? tag : 0;  // full frames: BI_RGB
  // The muxer replaces rates above 1000 frames per second by 600; such a stream is muxed at
  // 1000 and its header gets the true rate afterwards. One tick is one frame either way.
  w.muxTimeBase = options.Scale >= 1000 ? w.frameDuration : AVRational{1, 1000};
  w.stream->time_base = w.muxTimeBase;
  w.stream->avg_frame_rate = AVRational{w.muxTimeBase.den, w.muxTimeBase.num};
  if (!options.Name.empty())
    av_dict_set(&w.stream->metadata, "title", options.Name.substr(0, 63).c_str(), 0);
  AVDictionary* muxOpts = nullptr;
  // Full frames are written bottom-up, and the frame format says so with a positive height.
  if (!w.enc) av_dict_set(&muxOpts, "flipped_raw_rgb", "1", 0);
  int ret = avformat_write_header(w.mux.get(), &muxOpts);
  const AvDictionaryPtr muxOptsNotTaken(muxOpts);
  if (ret >= 0) {
    avio_flush(w.io.get());
    if (w.io->error < 0) ret = w.io->error;
  }
  if (ret < 0)
    return fail(kAviErrFileWrite, "Cannot write file " + fileName + ": " +
                                      (w.ioError.empty() ? AvErrorText(ret) : w.ioError));

  impl_ = std::move(impl);
  return 0;
}

int32_t TAVICompressor::WriteFrame(const Bitmap24& bitmap) {
  if (!impl_) {
    lastError_ = "The AVI file is not open";
    return kAviErrBadHandle;
  }
  Impl& w = *impl_;
  if (w.failure) return w.failure;

  const Bitmap24* source = &bitmap;
  if (bitmap.width() != w.width || bitmap.height() != w.height) {
    w.fitted.setSize(w.width, w.height);
    int cw = std::min(bitmap.width(), w.width), ch = std::min(bitmap.height(), w.height);
    for (int y = 0; y < ch; ++y) std::memcpy(w.fitted.row(y), bitmap.row(y), size_t(cw) * 3);
    source = &w.fitted;
  }

  int ret;
  if (!w.enc) {
    size_t stride = size_t(Bitmap24::StrideFor(w.width));
    size_t rowBytes = size_t(w.width) * 3;
    for (int y = 0; y < w.height; ++y) {
      uint8_t* dst = w.rows.data() + size_t(w.height - 1 - y) * stride;
      std::memcpy(dst, source->row(y), rowBytes);
    }
    av_packet_unref(w.packet.get());
    w.packet->data = w.rows.data();
    w.packet->size = int(w.rows.size());
    w.packet->flags = AV_PKT_FLAG_KEY;  // every full frame stands alone
    ret = w.Mux(w.packet.get(), w.nextFrame);
    w.packet->data = nullptr;
    w.packet->size = 0;
  } else {
    ret = av_frame_make_writable(w.frame.get());
    if (ret >= 0) {
      // The bitmap's rows are read in place.
      w.source->data[0] = const_cast<uint8_t*>(source->data());
      w.source->linesize[0] = int(source->stride());
      ret = sws_scale_frame(w.sws.get(), w.frame.get(), w.source.get());
    }
    if (ret >= 0) {
      w.frame->pts = w.nextFrame;
      // A fixed quantiser is taken from each frame, not from the context.
      if (w.enc->flags & AV_CODEC_FLAG_QSCALE) w.frame->quality = w.enc->global_quality;
      ret = avcodec_send_frame(w.enc.get(), w.frame.get());
      if (ret >= 0) ret = w.DrainPackets();
    }
  }
  if (ret < 0) {
    w.failure = kAviErrFileWrite;
    lastError_ = "Cannot write file " + w.fileName + ": " +
                 (w.ioError.empty() ? AvErrorText(ret) : w.ioError);
    return w.failure;
  }
  ++w.nextFrame;
  return 0;
}

uint32_t TAVICompressor::Close() {
  if (!impl_) return 0;
  std::unique_ptr<Impl> impl = std::move(impl_);
  Impl& w = *impl;
  int ret = 0;
  if (!w.failure && w.enc) {
    ret = avcodec_send_frame(w.enc.get(), nullptr);
    if (ret >= 0) ret = w.DrainPackets();
  }
  if (!w.failure && ret >= 0) {
    ret = av_write_trailer(w.mux.get());
    if (ret >= 0 && w.io->error < 0) ret = w.io->error;
  }
  if (!w.failure && ret >= 0) {
    // Complete the headers the muxer leaves at its own values: the exact frame rate, the
    // handler code, the quality, the frame rectangle and, for full frames, the padded size of
    // one frame.
    HeaderPlaces h;
    if (FindHeaderPlaces(w.head.data(), w.headFilled, h)) {
      struct Patch {
        size_t at;
        uint8_t bytes[8];
        size_t n;
      };
      std::vector<Patch> patches;
      int scale = 1, rate = 1;
      av_reduce(&scale, &rate, w.frameDuration.num, w.frameDuration.den, INT32_MAX);
      Patch sr{h.strh + 20, {}, 8};
      SetLe32(sr.bytes, uint32_t(scale));
      SetLe32(sr.bytes + 4, uint32_t(rate));
      patches.push_back(sr);
      Patch us{h.avih, {}, 4};
      SetLe32(us.bytes, uint32_t(w.frameDuration.num));
      patches.push_back(us);
      Patch q{h.strh + 40, {}, 4};
      SetLe32(q.bytes, uint32_t(w.quality));
      patches.push_back(q);
      Patch rc{h.strh + 48, {}, 8};
      SetLe16(rc.bytes, 0);
      SetLe16(rc.bytes + 2, 0);
      SetLe16(rc.bytes + 4, uint16_t(w.width - 1));
      SetLe16(rc.bytes + 6, uint16_t(w.height - 1));
      patches.push_back(rc);
      Patch handler{h.strh + 4, {}, 4};
      SetLe32(handler.bytes, w.handler);
      patches.push_back(handler);
      if (!w.enc) {
        Patch size{h.strf + 20, {}, 4};
        SetLe32(size.bytes, uint32_t(w.rows.size()));
        patches.push_back(size);
      }
      for (const Patch& p : patches) {
        if (!w.file->seek(qint64(p.at)) ||
            w.file->write(reinterpret_cast<const char*>(p.bytes), qint64(p.n)) != qint64(p.n)) {
          if (w.ioError.empty()) w.ioError = w.file->errorString().toStdString();
          ret = AVERROR(EIO);
          break;
        }
      }
    }
  }
  if (!w.failure && ret >= 0 && !w.file->commit()) {
    if (w.ioError.empty()) w.ioError = w.file->errorString().toStdString();
    ret = AVERROR(EIO);
  }
  if (!w.failure && ret < 0) {
    w.failure = kAviErrFileWrite;
    lastError_ = "Cannot write file " + w.fileName + ": " +
                 (w.ioError.empty() ? AvErrorText(ret) : w.ioError);
  }
  return uint32_t(w.failure);
}

}  // namespace qv
