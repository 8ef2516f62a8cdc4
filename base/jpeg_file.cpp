#include "base/jpeg_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "base/bmp_file.h"
#include "base/numbers.h"

// libjpeg reports errors through a callback that must not return; it jumps back with longjmp to
// the function that set the jump point. A longjmp must not pass over a C++ object with a
// destructor, so every function below that calls setjmp works on plain structs and raw
// pointers only, and the C++ objects (the result bitmap, the output vector, the error) live in
// the caller, which turns a failed step into an exception once the jump has landed.

namespace qv {

JpegError::JpegError(int code, std::string detail)
    : Error("JPEG error #" + IntToStr(code)), code_(code), detail_(std::move(detail)) {}

namespace {

struct ErrorState {
  jpeg_error_mgr mgr;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  int code;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* state = reinterpret_cast<ErrorState*>(info->err);
  state->code = info->err->msg_code;
  (*info->err->format_message)(info, state->message);
  std::longjmp(state->jump, 1);
}

// Warnings are not shown. The ones for data that ends too early (the file, or a scan's data
// before the next marker) mean a damaged file, and libjpeg would otherwise fill the rest of the
// picture with grey and carry on.
void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER) OnError(info);
  info->err->num_warnings++;
}

void InstallErrorHandler(ErrorState& state, jpeg_error_mgr*& slot) {
  slot = jpeg_std_error(&state.mgr);
  state.mgr.error_exit = OnError;
  state.mgr.emit_message = OnMessage;
  state.code = 0;
  state.message[0] = '\0';
}

[[noreturn]] void RaiseJpeg(const ErrorState& state) { throw JpegError(state.code, state.message); }

// A decoder that ran out of the memory it may use says so as every other picture too large to
// hold does.
[[noreturn]] void RaiseDecodeError(const ErrorState& state) {
  if (state.code == JERR_OUT_OF_MEMORY || state.code == JERR_NO_BACKING_STORE) Raise("Out of memory");
  RaiseJpeg(state);
}

// ---- decoding -------------------------------------------------------------------------------

struct Decoder {
  jpeg_decompress_struct info;
  ErrorState error;
};

// Owns the libjpeg object for the C++ side; destroying a never-created object is harmless
// because it starts zeroed.
struct DecoderGuard {
  Decoder d{};
  ~DecoderGuard() { jpeg_destroy_decompress(&d.info); }
};

// What libjpeg may allocate for its own work: room for the coefficients of a progressive
// picture of the largest size a file may hold, with some to spare. Beyond it libjpeg stops with
// an error instead of reserving gigabytes for a small file that claims a huge picture.
constexpr long kDecoderMemoryLimit = long(2 * Bitmap24::kMaxPictureBytes + (size_t(64) << 20));

bool ReadHeader(Decoder* d, const uint8_t* data, size_t size) {
  InstallErrorHandler(d->error, d->info.err);
  if (setjmp(d->error.jump)) return false;
  jpeg_create_decompress(&d->info);
  d->info.mem->max_memory_to_use = kDecoderMemoryLimit;
  jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d->info, TRUE);
  const J_COLOR_SPACE space = d->info.jpeg_color_space;
  d->info.out_color_space = space == JCS_CMYK || space == JCS_YCCK ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&d->info);
  return true;
}

// Ink to light. Files written by Adobe's programs (the usual source of CMYK JPEGs) store the
// inks inverted, so their values are already "how much light is left".
inline uint8_t InkToLight(unsigned ink, unsigned black, bool inverted) {
  if (!inverted) {
    ink = 255 - ink;
    black = 255 - black;
  }
  return uint8_t((ink * black + 127) / 255);
}

// Reserves libjpeg's working memory (and reads all scans of a progressive file) before the
// picture itself is allocated.
bool StartDecompress(Decoder* d) {
  if (setjmp(d->error.jump)) return false;
  jpeg_start_decompress(&d->info);
  return true;
}

bool Decompress(Decoder* d, uint8_t* pixels, ptrdiff_t stride, uint8_t* cmykRow) {
  if (setjmp(d->error.jump)) return false;
  const bool inverted = d->info.saw_Adobe_marker;
  while (d->info.output_scanline < d->info.output_height) {
    uint8_t* out = pixels + ptrdiff_t(d->info.output_scanline) * stride;
    JSAMPROW target = cmykRow != nullptr ? cmykRow : out;
    jpeg_read_scanlines(&d->info, &target, 1);
    if (cmykRow != nullptr) {
      for (JDIMENSION x = 0; x < d->info.output_width; ++x) {
        const uint8_t* ink = cmykRow + 4 * x;
        out[3 * x] = InkToLight(ink[2], ink[3], inverted);
        out[3 * x + 1] = InkToLight(ink[1], ink[3], inverted);
        out[3 * x + 2] = InkToLight(ink[0], ink[3], inverted);
      }
    }
  }
  jpeg_finish_decompress(&d->info);
  return true;
}

// ---- encoding -------------------------------------------------------------------------------

// Collects the compressed bytes in a vector. Growing it may throw; the exception is caught
// here and turned into libjpeg's own out-of-memory error, so nothing is thrown through libjpeg.
struct VectorDestination {
  jpeg_destination_mgr pub;  // first member
  std::vector<uint8_t>* out;
};

bool Grow(VectorDestination* dest, size_t newSize) {
  try {
    dest->out->resize(newSize);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void InitDestination(j_compress_ptr info) {
  auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
  if (!Grow(dest, 65536)) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  dest->pub.next_output_byte = dest->out->data();
  dest->pub.free_in_buffer = dest->out->size();
}

// Called when the buffer is full.
boolean EmptyOutputBuffer(j_compress_ptr info) {
  auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
  const size_t used = dest->out->size();
  if (!Grow(dest, used * 2)) ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
  dest->pub.next_output_byte = dest->out->data() + used;
  dest->pub.free_in_buffer = dest->out->size() - used;
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
  dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

struct Encoder {
  jpeg_compress_struct info;
  ErrorState error;
  VectorDestination dest;
};

struct EncoderGuard {
  Encoder e{};
  ~EncoderGuard() { jpeg_destroy_compress(&e.info); }
};

bool Compress(Encoder* e, const uint8_t* pixels, ptrdiff_t stride, int width, int height,
              int quality, bool grayscale) {
  InstallErrorHandler(e->error, e->info.err);
  if (setjmp(e->error.jump)) return false;
  jpeg_create_compress(&e->info);
  e->dest.pub.init_destination = InitDestination;
  e->dest.pub.empty_output_buffer = EmptyOutputBuffer;
  e->dest.pub.term_destination = TermDestination;
  e->info.dest = &e->dest.pub;
  e->info.image_width = JDIMENSION(width);
  e->info.image_height = JDIMENSION(height);
  e->info.input_components = 3;
  e->info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&e->info);
  jpeg_set_quality(&e->info, quality, TRUE);
  if (grayscale) jpeg_set_colorspace(&e->info, JCS_GRAYSCALE);
  jpeg_start_compress(&e->info, TRUE);
  while (e->info.next_scanline < e->info.image_height) {
    // libjpeg only reads the row; its interface just lacks the const.
    JSAMPROW row = const_cast<uint8_t*>(pixels + ptrdiff_t(e->info.next_scanline) * stride);
    jpeg_write_scanlines(&e->info, &row, 1);
  }
  jpeg_finish_compress(&e->info);
  return true;
}

}  // namespace

Bitmap24 DecodeJpeg(const uint8_t* data, size_t size) {
  DecoderGuard guard;
  Decoder* d = &guard.d;
  if (!ReadHeader(d, data, size)) RaiseDecodeError(d->error);
  // The picture is allocated at the size libjpeg will deliver, so every scanline fits its row.
  Bitmap24::CheckPictureSize(d->info.output_width, d->info.output_height);
  if (!StartDecompress(d)) RaiseDecodeError(d->error);
  Bitmap24 out(int(d->info.output_width), int(d->info.output_height));
  std::vector<uint8_t> cmykRow;
  if (d->info.out_color_space == JCS_CMYK) cmykRow.resize(size_t(d->info.output_width) * 4);
  if (!Decompress(d, out.data(), out.stride(), cmykRow.empty() ? nullptr : cmykRow.data()))
    RaiseDecodeError(d->error);
  return out;
}

Bitmap24 ReadJpegFile(const std::string& path) {
  std::vector<uint8_t> bytes = LoadPictureBytes(path);
  return DecodeJpeg(bytes.data(), bytes.size());
}

std::vector<uint8_t> EncodeJpeg(const Bitmap24& bitmap, int quality, bool grayscale) {
  std::vector<uint8_t> out;
  EncoderGuard guard;
  Encoder* e = &guard.e;
  e->dest.out = &out;
  if (!Compress(e, bitmap.data(), bitmap.stride(), bitmap.width(), bitmap.height(),
                std::clamp(quality, 1, 100), grayscale))
    RaiseJpeg(e->error);
  return out;
}

void WriteJpegFile(const std::string& path, const Bitmap24& bitmap, int quality, bool grayscale) {
  SavePictureBytes(path, EncodeJpeg(bitmap, quality, grayscale));
}

Bitmap24 ReadPictureFile(const std::string& path) {
  std::vector<uint8_t> bytes = LoadPictureBytes(path);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes.data(), bytes.size());
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes.data(), bytes.size());
  Raise(FormatMessage("%s is not a BMP or JPEG picture", {path}));
}

}  // namespace qv
