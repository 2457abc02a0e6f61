#include "engine/res/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace engine {
namespace {

// The library reports a fatal error through error_exit, which must not return: it jumps back
// to the decode, which gives up. Nothing with a destructor is made between the setjmp and a
// jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->base.format_message(info, errors->message);
  std::longjmp(errors->back, 1);
}

// Warnings (a corrupt stretch the decoder can step over) are not worth a line each.
void NoMessage(j_common_ptr) {}

int Scaled(int size, int eighths) {
  return (size * eighths + 7) / 8;
}

}  // namespace

int CoveringEighths(int width, int height, int minWidth, int minHeight) {
  if (width <= 0 || height <= 0 || minWidth <= 0 || minHeight <= 0) return 8;
  for (int m = 1; m < 8; ++m) {
    if (Scaled(width, m) >= minWidth && Scaled(height, m) >= minHeight) return m;
  }
  return 8;
}

namespace {

// Everything after the header check runs here, below the frame that set the jump: a jump back
// drops this frame, and what it wrote is in `out` and `info`, which live in the caller's.
void DecodeScaled(jpeg_decompress_struct& info, int minWidth, int minHeight, int maxWidth,
                  int maxHeight, JpegPixels& out) {
  jpeg_read_header(&info, TRUE);
  const int eighths = CoveringEighths(static_cast<int>(info.image_width),
                                      static_cast<int>(info.image_height), minWidth, minHeight);
  info.scale_num = static_cast<unsigned>(eighths);
  info.scale_denom = 8;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&info);
  if (info.output_width == 0 || info.output_height == 0 ||
      info.output_width > static_cast<JDIMENSION>(maxWidth) ||
      info.output_height > static_cast<JDIMENSION>(maxHeight)) {
    out.error = "JPEG too large (" + std::to_string(info.output_width) + " x " +
                std::to_string(info.output_height) + ")";
    return;
  }
  const size_t row = static_cast<size_t>(info.output_width) * 4;
  out.rgba.resize(row * info.output_height);
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = out.rgba.data() + row * info.output_scanline;
    jpeg_read_scanlines(&info, &line, 1);
  }
  jpeg_finish_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.eighths = eighths;
}

}  // namespace

JpegPixels DecodeJpeg(std::string_view bytes, int minWidth, int minHeight, int maxWidth,
                      int maxHeight) {
  JpegPixels out;
  if (bytes.empty()) {
    out.error = "empty JPEG file";
    return out;
  }
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.output_message = NoMessage;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    out.error = std::string("JPEG cannot be decoded: ") + errors.message;
    out.width = out.height = 0;
    out.rgba.clear();
    out.rgba.shrink_to_fit();
    return out;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  DecodeScaled(info, minWidth, minHeight, maxWidth, maxHeight, out);
  jpeg_destroy_decompress(&info);
  return out;
}

}  // namespace engine
