/*
 * Builds the list of AVI compressors once and answers questions about its entries. Candidates
 * describes the codecs through small helpers that take an entry by value, set some fields and
 * return it, so that calls can be nested. Available then tests each entry against the linked
 * FFmpeg libraries, and AvailableCompressors keeps those that pass, in the same order.
 * FindCompressor and FrameSizeProblem work on whatever entries they are given.
 */
#include "media/codec_list.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace qv {
namespace {

CodecEntry Entry(std::string name, std::string fourcc, std::string encoder, std::string pixfmt) {
  CodecEntry e;
  e.Name = std::move(name);
  e.FourCC = std::move(fourcc);
  e.Encoder = std::move(encoder);
  e.PixelFormat = std::move(pixfmt);
  return e;
}

CodecEntry Lossless(CodecEntry e) {
  e.Lossless = true;
  return e;
}

// An inter-frame codec with rate control and a quality scale.
CodecEntry Predictive(CodecEntry e, QualityScale q) {
  e.KeyFrames = true;
  e.DataRate = true;
  e.Quality = q;
  return e;
}

CodecEntry Multiples(CodecEntry e, int w, int h) {
  e.WidthMultiple = w;
  e.HeightMultiple = h;
  return e;
}

CodecEntry Largest(CodecEntry e, int w, int h) {
  e.MaxWidth = w;
  e.MaxHeight = h;
  return e;
}

// Everything the chooser may offer, in the order shown. Entries whose encoder is missing from
// the linked libavcodec are left out at run time.
std::vector<CodecEntry> Candidates() {
  std::vector<CodecEntry> c;
  // This entry names no encoder, so Available accepts it without a lookup and the finished list is
  // never empty.
  c.push_back(Lossless(Entry("Full frames (uncompressed)", kUncompressedFourCC, "", "bgr24")));

  // Not built with Predictive, because each picture is coded on its own and KeyFrames has to stay
  // false.
  CodecEntry mjpeg = Entry("Motion JPEG", "MJPG", "mjpeg", "yuv422p");
  mjpeg.Quality = QualityScale::QScale;
  mjpeg.DataRate = true;
  c.push_back(mjpeg);

  // MPEG-4 Part 2 holds sizes in 13 bits.
  c.push_back(Largest(Predictive(Entry("MPEG-4 Part 2 (DivX)", "DIVX", "mpeg4", "yuv420p"),
                                 QualityScale::QScale), 8191, 8191));
  // Same encoder and settings as the entry before; the FourCC is what tells the two apart in
  // FindCompressor.
  c.push_back(Largest(Predictive(Entry("MPEG-4 Part 2 (Xvid)", "XVID", "mpeg4", "yuv420p"),
                                 QualityScale::QScale), 8191, 8191));
  c.push_back(Predictive(Entry("H.264 (x264)", "H264", "libx264", "yuv420p"), QualityScale::Crf));

  CodecEntry ffv1 = Lossless(Entry("FFV1 (lossless)", "FFV1", "ffv1", "bgr0"));
  ffv1.KeyFrames = true;  // frames between key frames carry the coder state on
  c.push_back(ffv1);
  c.push_back(Lossless(Entry("HuffYUV (lossless)", "HFYU", "huffyuv", "rgb24")));
  c.push_back(Lossless(Entry("FFmpeg HuffYUV (lossless)", "FFVH", "ffvhuff", "rgb24")));
  c.push_back(Lossless(Entry("Ut Video RGB (lossless)", "ULRG", "utvideo", "gbrp")));
  c.push_back(Lossless(Entry("MagicYUV RGB (lossless)", "M8RG", "magicyuv", "gbrp")));
  c.push_back(Lossless(Entry("PNG (lossless)", "MPNG", "png", "rgb24")));
  c.push_back(Lossless(Entry("JPEG-LS (lossless)", "MJLS", "jpegls", "bgr24")));
  c.push_back(Lossless(Entry("LCL ZLIB (lossless)", "ZLIB", "zlib", "bgr24")));
  CodecEntry zmbv = Lossless(Entry("Zip Motion Blocks (lossless)", "ZMBV", "zmbv", "bgr0"));
  zmbv.KeyFrames = true;
  zmbv.KeyFrameOption = KeyFrameSetting::MinimumInterval;
  c.push_back(zmbv);

  c.push_back(Predictive(Entry("Microsoft MPEG-4 v2", "MP42", "msmpeg4v2", "yuv420p"),
                         QualityScale::QScale));
  c.push_back(Predictive(Entry("Microsoft MPEG-4 v3", "MP43", "msmpeg4", "yuv420p"),
                         QualityScale::QScale));
  c.push_back(Predictive(Entry("Windows Media Video 7", "WMV1", "wmv1", "yuv420p"),
                         QualityScale::QScale));
  c.push_back(Predictive(Entry("Windows Media Video 8", "WMV2", "wmv2", "yuv420p"),
                         QualityScale::QScale));
  c.push_back(Largest(Multiples(Predictive(Entry("H.263+", "H263", "h263p", "yuv420p"),
                                           QualityScale::QScale), 4, 4), 2048, 1152));

  // The multiples are given by hand because rgb555le has no chroma subsampling, so the loop below
  // would leave them at 1.
  CodecEntry video1 = Multiples(Entry("Microsoft Video 1", "CRAM", "msvideo1", "rgb555le"), 4, 4);
  video1.KeyFrames = true;
  video1.KeyFrameOption = KeyFrameSetting::FramesInBetween;
  c.push_back(video1);
  CodecEntry cinepak = Multiples(Entry("Cinepak", "cvid", "cinepak", "rgb24"), 4, 4);
  cinepak.KeyFrames = true;
  c.push_back(cinepak);

  // Width and height multiples from the input format's chroma subsampling.
  for (CodecEntry& e : c) {
    AVPixelFormat fmt = av_get_pix_fmt(e.PixelFormat.c_str());
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(fmt);
    // An unknown format name has no descriptor. The entry keeps its multiples here, and Available
    // drops it later if it needs an encoder.
    if (!d) continue;
    // The descriptor holds the subsampling as powers of two: yuv422p has 1 and 0, which gives 2 x
    // 1, and yuv420p gives 2 x 2. Values are only raised, so H.263+ keeps its 4 x 4.
    int mw = 1 << d->log2_chroma_w, mh = 1 << d->log2_chroma_h;
    if (mw > e.WidthMultiple) e.WidthMultiple = mw;
    if (mh > e.HeightMultiple) e.HeightMultiple = mh;
  }
  return c;
}

bool Available(const CodecEntry& e) {
  if (e.Uncompressed()) return true;
  const AVCodec* codec = avcodec_find_encoder_by_name(e.Encoder.c_str());
  if (!codec) return false;
  const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
  // The query returns 1 if the container can hold the codec, 0 if not and a negative value if it
  // can't tell; the last two both leave the entry out.
  if (!avi || avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1) return false;
  AVPixelFormat fmt = av_get_pix_fmt(e.PixelFormat.c_str());
  if (fmt == AV_PIX_FMT_NONE) return false;
  // A null list means the encoder doesn't state its formats, so there is nothing to compare with
  // and the entry is kept.
  if (!codec->pix_fmts) return true;
  for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
    if (*p == fmt) return true;
  return false;
}

// Changes ASCII letters only, so the result doesn't depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

const std::vector<CodecEntry>& AvailableCompressors() {
  // Filled on the first call, and by one thread only if several arrive together. The returned
  // reference stays valid until the program ends.
  static const std::vector<CodecEntry> list = [] {
    std::vector<CodecEntry> out;
    for (CodecEntry& e : Candidates())
      if (Available(e)) out.push_back(std::move(e));
    return out;
  }();
  return list;
}

// Two passes let an exact match win over an earlier entry that differs only in case. "CVID" fails
// the first pass and finds "cvid" in the second. Blanks count, so "DIB" doesn't find "DIB ".
int FindCompressor(const std::vector<CodecEntry>& entries, const std::string& fourcc) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].FourCC == fourcc) return int(i);
  for (size_t i = 0; i < entries.size(); ++i)
    if (SameIgnoringCase(entries[i].FourCC, fourcc)) return int(i);
  return -1;
}

std::string FrameSizeProblem(const CodecEntry& entry, int width, int height) {
  // A limit of 0 is skipped. The text names both limits, which fits because Largest sets them
  // together.
  if ((entry.MaxWidth > 0 && width > entry.MaxWidth) ||
      (entry.MaxHeight > 0 && height > entry.MaxHeight))
    return entry.Name + " takes frames of at most " + std::to_string(entry.MaxWidth) + " x " +
           std::to_string(entry.MaxHeight) + " pixels; the frames are " + std::to_string(width) +
           " x " + std::to_string(height) + " pixels";
  // The multiples must be at least 1, as the remainder by 0 is undefined. With 2 x 2, a frame of
  // 720 x 405 is refused because 405 % 2 is 1; with 2 x 1 it passes.
  if (width % entry.WidthMultiple == 0 && height % entry.HeightMultiple == 0) return {};
  return entry.Name + " needs a frame width that is a multiple of " +
         std::to_string(entry.WidthMultiple) + " and a height that is a multiple of " +
         std::to_string(entry.HeightMultiple) + "; the frames are " + std::to_string(width) +
         " x " + std::to_string(height) + " pixels";
}

}  // namespace qv
