/*
 * Recognises PNG and JPEG files by signature, decodes them to tightly packed RGBA and encodes such
 * pixels back to either format. A decode passes the cheap gates first: byte count, signature,
 * header size, then the width and height limits; only after those does a decoder run. JPEG goes to
 * DecodeJpeg, which may reduce the picture, while PNG passes through two SDL surfaces before its
 * rows are copied out. Encoding wraps the pixels in a surface and lets SDL_image write into a
 * string.
 */
#include "engine/net/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include <fmt/format.h>

#include "engine/res/JpegDecoder.h"

namespace engine {
namespace {

// Reads four bytes, high byte first; the caller must have checked that at + 3 is inside. The
// unsigned char cast matters where char is signed: 0x86 would otherwise widen to 0xFFFFFF86 and
// spoil the bytes above it.
uint32_t Be32(std::string_view b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

int Be16(std::string_view b, size_t at) {
  return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

ImageHeader PngHeader(std::string_view b) {
  ImageHeader h{ImageFormat::Png, 0, 0};
  // IHDR has to be the first chunk: 8 signature bytes and 4 length bytes put its name at 12, the
  // width at 16 and the height at 20, hence the 24 bytes needed.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return h;
  uint32_t w = Be32(b, 16), ht = Be32(b, 20);
  // A larger value would not fit an int. Leaving 0 x 0 makes the decode report an unreadable
  // header.
  if (w > 0x7fffffff || ht > 0x7fffffff) return h;
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(ht);
  return h;
}

bool IsStartOfFrame(int m) {
  // C4, C8 and CC lie in the same range but are not frame headers (Huffman tables, a reserved
  // code, arithmetic conditioning), so reading a size from them would give nonsense.
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the marker segments up to the first start-of-frame, which holds the size.
ImageHeader JpegHeader(std::string_view b) {
  ImageHeader h{ImageFormat::Jpeg, 0, 0};
  size_t at = 2;
  while (at + 1 < b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return h;
    while (at < b.size() && static_cast<unsigned char>(b[at]) == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return h;
    int marker = static_cast<unsigned char>(b[at++]);
    if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) continue;   // no length
    if (marker == 0xD9 || marker == 0xDA || at + 2 > b.size()) return h;  // no frame header
    int length = Be16(b, at);
    // The length counts its own two bytes, so a smaller one is malformed.
    if (length < 2) return h;
    if (IsStartOfFrame(marker)) {
      // Seven bytes from the length field on: length 2, sample precision 1, height 2, width 2. The
      // height comes before the width.
      if (at + 7 > b.size()) return h;
      h.height = Be16(b, at + 3);
      h.width = Be16(b, at + 5);
      return h;
    }
    // `at` still points to the length field, which counts itself: a segment of length 16 at offset
    // 4 puts the next marker at 20.
    at += static_cast<size_t>(length);
  }
  return h;
}

}  // namespace

ImageHeader ReadImageHeader(std::string_view b) {
  static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return PngHeader(b);
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
      static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF) {
    return JpegHeader(b);
  }
  return {};
}

ImageResult DecodeImage(std::string_view bytes, const ImageLimits& limits) {
  return DecodeImageCovering(bytes, 0, 0, limits);
}

ImageResult DecodeImageCovering(std::string_view bytes, int minWidth, int minHeight,
                                const ImageLimits& limits) {
  ImageResult r;
  if (bytes.size() > limits.max_bytes) {
    r.error = fmt::format("image file too large ({} bytes)", bytes.size());
    return r;
  }
  ImageHeader h = ReadImageHeader(bytes);
  if (h.format == ImageFormat::Unknown) {
    r.error = "not a PNG or JPEG image";
    return r;
  }
  // Zero stands for a header that could not be parsed, so it must be refused before the limit
  // check, which it would pass.
  if (h.width <= 0 || h.height <= 0) {
    r.error = "image header unreadable";
    return r;
  }
  if (h.width > limits.max_width || h.height > limits.max_height) {
    r.error = fmt::format("image too large ({} x {})", h.width, h.height);
    return r;
  }
  if (h.format == ImageFormat::Jpeg) {
    // Straight to RGBA in the decoder, reduced there when a smaller picture will do.
    JpegPixels jpeg = DecodeJpeg(bytes, minWidth, minHeight, limits.max_width, limits.max_height);
    if (!jpeg) {
      r.error = jpeg.error;
      return r;
    }
    Image img;
    img.width = jpeg.width;
    img.height = jpeg.height;
    img.rgba = std::move(jpeg.rgba);
    // Measured against the header's width: a file 800 wide that comes back 400 wide gets 0.5.
    img.scale = static_cast<float>(jpeg.width) / static_cast<float>(h.width);
    // Copies the file bytes, so the image does not depend on the caller's view after the return.
    img.encoded = std::make_shared<const std::string>(bytes);
    r.image = std::move(img);
    return r;
  }
  // Reads the caller's bytes in place; closing it releases only the reader, not the bytes.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // Straight to the PNG decoder: a format-sniffing load would hand a file that fails the PNG
  // check on to every other decoder SDL_image has (SVG, TGA, ...).
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!loaded) {
    r.error = fmt::format("image cannot be decoded: {}", IMG_GetError());
    return r;
  }
  // PNG files may be palettised, grey or without alpha; converting gives one layout, with the
  // bytes in R, G, B, A order whatever the machine's endianness.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    r.error = fmt::format("image cannot be converted: {}", SDL_GetError());
    return r;
  }
  // The decoder's size, not the header's, decides the buffer; the check is repeated on it.
  if (rgba->w > limits.max_width || rgba->h > limits.max_height || rgba->w <= 0 || rgba->h <= 0) {
    r.error = fmt::format("image too large ({} x {})", rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    return r;
  }
  Image img;
  img.width = rgba->w;
  img.height = rgba->h;
  const size_t row = static_cast<size_t>(img.width) * 4;
  img.rgba.resize(row * static_cast<size_t>(img.height));
  SDL_LockSurface(rgba);
  for (int y = 0; y < img.height; ++y) {
    // Row by row because the surface's pitch may exceed the row: a picture 5 wide needs 20 bytes
    // per row here, but SDL may pad its own.
    std::memcpy(img.rgba.data() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  img.encoded = std::make_shared<const std::string>(bytes);
  r.image = std::move(img);
  return r;
}

namespace {

// SDL_image writes through an RWops; this one appends to a string.
struct StringSink {
  static size_t Write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    static_cast<std::string*>(rw->hidden.unknown.data1)
        ->append(static_cast<const char*>(p), size * n);
    // SDL expects the number of items written, not bytes; fewer than n would signal a failed
    // write.
    return n;
  }
  // The sink can only append, so size, seek and read report that they are unavailable.
  static Sint64 Size(SDL_RWops*) { return -1; }
  static Sint64 Seek(SDL_RWops*, Sint64, int) { return -1; }
  static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static int Close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
};

std::string Encode(const Image& image, bool png, int quality) {
  // The surface below trusts width and height for its reads, so a pixel buffer of another length
  // must be turned away here.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() !=
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return {};
  }
  // The surface borrows the image's pixels instead of copying them, hence the const_cast. Freeing
  // it leaves the buffer to the image.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  rw->hidden.unknown.data1 = &out;
  rw->size = StringSink::Size;
  rw->seek = StringSink::Seek;
  rw->read = StringSink::Read;
  rw->write = StringSink::Write;
  rw->close = StringSink::Close;
  // The argument 1 hands the stream over: SDL_image closes it, which runs StringSink::Close and
  // frees it, so it must not be closed again here.
  int rc = png ? IMG_SavePNG_RW(s, rw, 1) : IMG_SaveJPG_RW(s, rw, 1, quality);
  SDL_FreeSurface(s);
  // A failed save may already have appended some bytes; they are dropped so that empty means
  // failure.
  return rc == 0 ? out : std::string{};
}

}  // namespace

std::string EncodePng(const Image& image) {
  return Encode(image, true, 0);
}
std::string EncodeJpeg(const Image& image, int quality) {
  return Encode(image, false, quality);
}

}  // namespace engine
