/*
 * Reads finished AVI files back in two independent ways, and makes and compares the pictures used
 * for that. ReadAviLayout loads the whole file and lets Walk hand its chunks to a visitor that
 * copies header fields, frame sizes and index flags out of the raw bytes. DecodeAvi instead takes
 * the file through demuxer, decoder and colour conversion to get Bitmap24 frames. Both return a
 * result whose ok stays false, with the reason in why, unless every step succeeded.
 */
#include "writer_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

#include "media/ffmpeg_ptr.h"

namespace qv::test {
namespace {

uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  // Bytes 00 24 00 00 give 0x2400 = 9216. Each byte is widened before its shift, so a top byte of
  // 0x80 or more does not land in the sign bit of an int. The caller must make sure four bytes
  // exist at this position.
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
         uint32_t(d[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) {
  return uint16_t(d[at] | d[at + 1] << 8);
}
std::string Id(const std::vector<uint8_t>& d, size_t at) {
  return std::string(reinterpret_cast<const char*>(d.data() + at), 4);
}

// Calls visit(id, listType, dataAt, size, parentListType) for every chunk in [begin, end),
// descending into lists. Returns false when a chunk runs past its parent.
using Visitor = std::function<void(const std::string&, const std::string&, size_t, size_t,
                                   const std::string&)>;
bool Walk(const std::vector<uint8_t>& d, size_t begin, size_t end, const std::string& parent,
          const Visitor& visit) {
  size_t p = begin;
  while (p + 8 <= end) {
    std::string id = Id(d, p);
    size_t size = U32(d, p + 4);
    size_t data = p + 8;
    // The loop condition guarantees data <= end, so the subtraction cannot wrap.
    if (size > end - data) return false;
    // A list's size counts its four type characters, so its children start at data + 4 and take
    // size - 4 bytes. One too small to hold a type is visited as a plain chunk.
    if ((id == "LIST" || id == "RIFF") && size >= 4) {
      std::string type = Id(d, data);
      visit(id, type, data + 4, size - 4, parent);
      if (!Walk(d, data + 4, data + size, type, visit)) return false;
    } else {
      visit(id, "", data, size, parent);
    }
    // Chunks start at even offsets: with data at 20 and size 5, the next header is at 26, not 25.
    p = data + size + (size & 1);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // Directory iteration has no defined order; sorting lets callers compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

AviLayout ReadAviLayout(const std::filesystem::path& file, bool keepFrameData) {
  AviLayout L;
  std::vector<uint8_t> d = FileBytes(file);
  // The size test must come first, because Id reads without a bounds check.
  if (d.size() < 12 || Id(d, 0) != "RIFF" || Id(d, 8) != "AVI ") {
    L.why = "not a RIFF AVI file";
    return L;
  }
  bool sawStrh = false, sawStrf = false, sawIdx1 = false, inFirstStrl = true;
  int strlCount = 0;
  bool walked = Walk(d, 0, d.size(), "", [&](const std::string& id, const std::string& type,
                                              size_t at, size_t size, const std::string& parent) {
    if (id == "LIST" && type == "strl") {
      ++strlCount;
      // Walk visits a list before its children, so this flag is already right when the strh, strf
      // and strn of that list arrive.
      inFirstStrl = strlCount == 1;
    }
    if (id == "avih" && size >= 56) {
      L.microSecPerFrame = U32(d, at);
      L.totalFrames = U32(d, at + 16);
    } else if (id == "strh" && parent == "strl" && inFirstStrl && size >= 56) {
      sawStrh = true;
      L.fccType = Id(d, at);
      L.fccHandler = Id(d, at + 4);
      L.scale = U32(d, at + 20);
      L.rate = U32(d, at + 24);
      L.length = U32(d, at + 32);
      L.suggestedBufferSize = U32(d, at + 36);
      // Signed, so a stored 0xFFFFFFFF reads as -1.
      L.quality = int32_t(U32(d, at + 40));
      L.rcLeft = int16_t(U16(d, at + 48));
      L.rcTop = int16_t(U16(d, at + 50));
      L.rcRight = int16_t(U16(d, at + 52));
      // Reads bytes 54 and 55, the reason the branch asks for at least 56.
      L.rcBottom = int16_t(U16(d, at + 54));
    } else if (id == "strf" && parent == "strl" && inFirstStrl && size >= 40) {
      sawStrf = true;
      L.biWidth = int32_t(U32(d, at + 4));
      L.biHeight = int32_t(U32(d, at + 8));
      L.biPlanes = U16(d, at + 12);
      L.biBitCount = U16(d, at + 14);
      L.biCompression = Id(d, at + 16);
      L.biSizeImage = U32(d, at + 20);
    } else if (id == "strn" && parent == "strl" && inFirstStrl) {
      L.name.assign(reinterpret_cast<const char*>(d.data() + at), size);
      // Cuts at the first zero byte: a five-byte chunk holding "abc" and two zeros becomes a name
      // of length 3.
      L.name.resize(std::strlen(L.name.c_str()));
    } else if (parent == "movi" && (id == "00db" || id == "00dc")) {
      L.frameSizes.push_back(uint32_t(size));
      if (keepFrameData) L.frameData.emplace_back(d.begin() + long(at), d.begin() + long(at + size));
    } else if (id == "idx1") {
      sawIdx1 = true;
      // Index entries take 16 bytes: the chunk id, then the flags at offset 4. An incomplete entry
      // at the end is not read.
      for (size_t e = at; e + 16 <= at + size; e += 16)
        if (Id(d, e) == "00db" || Id(d, e) == "00dc") L.indexFlags.push_back(U32(d, e + 4));
    }
  });
  // Only the first problem found is reported; fields read up to then stay filled in.
  if (!walked) L.why = "a chunk runs past the end of its list";
  else if (strlCount != 1) L.why = "expected one stream, found " + std::to_string(strlCount);
  else if (!sawStrh || !sawStrf) L.why = "stream header or frame format missing";
  else if (!sawIdx1) L.why = "no idx1 index";
  else L.ok = true;
  return L;
}

DecodedAvi DecodeAvi(const std::filesystem::path& file) {
  DecodedAvi out;
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) {
    out.why = "cannot open";
    return out;
  }
  // Takes ownership only after a successful open; on failure libavformat leaves nothing to free.
  AvInputPtr fmt(opened);
  AvPacketPtr pkt(av_packet_alloc());
  AvFramePtr frame(av_frame_alloc());
  auto take = [&](AVFrame* f) {
    Bitmap24 b(f->width, f->height);
    // Source and target sizes are equal, so this converts the pixel format without resampling.
    SwsContextPtr sws(sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                     AV_PIX_FMT_BGR24, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr,
                                     nullptr));
    uint8_t* dst[1] = {b.data()};
    int dstStride[1] = {int(b.stride())};
    sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
    out.frames.push_back(std::move(b));
  };
  if (avformat_find_stream_info(fmt.get(), nullptr) < 0 || fmt->nb_streams != 1) {
    out.why = "expected one stream";
    return out;
  }
  AVStream* st = fmt->streams[0];
  out.codecTag = st->codecpar->codec_tag;
  out.width = st->codecpar->width;
  out.height = st->codecpar->height;
  // The average rate is 0 when unknown; the stream's base rate then stands in.
  AVRational r = st->avg_frame_rate.num ? st->avg_frame_rate : st->r_frame_rate;
  int num = 0, den = 0;
  // Reduced so that equal rates compare equal: 1000000/40000 becomes 25/1.
  av_reduce(&num, &den, r.num, r.den, INT64_MAX);
  out.rateNum = num;
  out.rateDen = den;
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) {
    out.why = "no decoder";
    return out;
  }
  AvCodecContextPtr dec(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(dec.get(), st->codecpar);
  dec->thread_count = 1;
  if (avcodec_open2(dec.get(), codec, nullptr) < 0) {
    out.why = "decoder does not open";
    return out;
  }
  bool bad = false;
  while (!bad && av_read_frame(fmt.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == 0 && avcodec_send_packet(dec.get(), pkt.get()) < 0) bad = true;
    av_packet_unref(pkt.get());
    // One packet may yield no frame or several, so the decoder is emptied before the next packet
    // is sent.
    while (!bad && avcodec_receive_frame(dec.get(), frame.get()) >= 0) {
      take(frame.get());
      av_frame_unref(frame.get());
    }
  }
  // A null packet starts draining; without it, frames the decoder still holds back would be
  // missing at the end.
  avcodec_send_packet(dec.get(), nullptr);
  while (!bad && avcodec_receive_frame(dec.get(), frame.get()) >= 0) {
    take(frame.get());
    av_frame_unref(frame.get());
  }
  if (bad) out.why = "a packet does not decode";
  else out.ok = true;
  return out;
}

Bitmap24 TestPicture(int width, int height, int frame) {
  Bitmap24 b(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < width; ++x) {
      // Sums wrap modulo 256, in blue, green, red order. Pixel (1,0) of frame 0 is 7, 95, 213.
      row[3 * x + 0] = uint8_t(x * 7 + y * 3 + frame * 41);
      row[3 * x + 1] = uint8_t(x * 5 + y * 11 + frame * 17 + 90);
      row[3 * x + 2] = uint8_t((x ^ y) * 13 + frame * 29 + 200);
    }
  }
  return b;
}

Bitmap24 SmoothPicture(int width, int height, int frame) {
  Bitmap24 b(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.row(y);
    for (int x = 0; x < width; ++x) {
      // Runs from 40 at the left edge to 200 at the right; max keeps a one-pixel width from
      // dividing by zero.
      row[3 * x + 0] = uint8_t(40 + 160 * x / std::max(1, width - 1));
      row[3 * x + 1] = uint8_t(40 + 160 * y / std::max(1, height - 1));
      // Wraps from frame 6 on: 270 is stored as 14.
      row[3 * x + 2] = uint8_t(30 + 40 * frame);
    }
  }
  return b;
}

double MeanDifference(const Bitmap24& a, const Bitmap24& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 255;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int i = 0; i < a.width() * 3; ++i) sum += std::abs(int(a.row(y)[i]) - int(b.row(y)[i]));
  // An empty picture has no bytes to average, so 0 is returned instead of dividing 0 by 0.
  return a.empty() ? 0 : sum / (double(a.width()) * a.height() * 3);
}

// The old chooser is saved in the initializer list, before the body replaces it. Nested overrides
// must end in reverse order for the first one to come back.
ChooserOverride::ChooserOverride(CompressorChooser chooser) : previous_(GetCompressorChooser()) {
  SetCompressorChooser(std::move(chooser));
}
ChooserOverride::~ChooserOverride() { SetCompressorChooser(previous_); }

}  // namespace qv::test
