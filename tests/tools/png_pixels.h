/*
 * Decodes a PNG held in a string into one packed 32-bit word per pixel, red in the top byte and
 * alpha in the bottom. read_png walks the chunks after the eight-byte signature, takes the size
 * and format from IHDR, joins every IDAT payload, inflates the result with zlib in one call, and
 * undoes each row's filter before packing the channels. Anything but 8-bit, non-interlaced colour
 * type 2 or 6 gives nullopt, and so does data that does not inflate to exactly the expected size.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

namespace scenario::testing {

/// The pixels of an 8-bit, non-interlaced RGB or RGBA PNG, as RGBA; nothing for anything else.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Row-major, top row first, one word per pixel; RGB pictures get alpha 255.
  std::vector<std::uint32_t> rgba;
};

inline std::optional<Picture> read_png(const std::string& bytes) {
  // PNG stores chunk lengths and IHDR dimensions big-endian; this reads the four bytes at an
  // offset as one such number.
  auto be32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  if (bytes.size() < 8 || bytes.compare(1, 3, "PNG") != 0) {
    return std::nullopt;
  }
  Picture picture;
  std::size_t channels = 0;
  std::string compressed;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC; the CRC is never
  // checked.
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = be32(at);
    const std::string type = bytes.substr(at + 4, 4);
    const std::string data = bytes.substr(at + 8, length);
    if (type == "IHDR") {
      picture.width = be32(at + 8);
      picture.height = be32(at + 12);
      const int depth = data[8];
      const int colour = data[9];
      // IHDR data byte 8 is the bit depth, byte 9 the colour type and byte 12 the interlace
      // method.
      if (depth != 8 || data[12] != 0 || (colour != 2 && colour != 6)) {
        return std::nullopt;
      }
      channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      compressed += data;
    }
    // 12 covers the length, type and CRC fields around the data.
    at += 12 + length;
  }
  // Bytes per row without the filter byte, for example 100 RGBA pixels give 400 and each inflated
  // row holds 401.
  const std::size_t stride = picture.width * channels;
  std::vector<unsigned char> raw((stride + 1) * picture.height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  // channels is still 0 when no IHDR was read; requiring the exact size refuses truncated data.
  if (channels == 0 ||
      uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      raw_size != raw.size()) {
    return std::nullopt;
  }
  std::vector<unsigned char> image(stride * picture.height);
  for (std::size_t y = 0; y < picture.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    unsigned char* row = &image[y * stride];
    const unsigned char* up = y > 0 ? &image[(y - 1) * stride] : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      // a is the same channel one pixel left, b the byte above and c the byte above-left, each 0
      // outside the image.
      const int a = x >= channels ? row[x - channels] : 0;
      const int b = up ? up[x] : 0;
      const int c = (up && x >= channels) ? up[x - channels] : 0;
      int predictor = 0;
      // Filter types per the PNG standard: 1 Sub, 2 Up, 3 Average, 4 Paeth; 0 and unknown types
      // add nothing.
      switch (filter) {
        case 1:
          predictor = a;
          break;
        case 2:
          predictor = b;
          break;
        case 3:
          predictor = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c;
          const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // Example: a=10, b=20, c=15 give p=15 and distances 5, 5, 0, so c is chosen.
          predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default:
          break;
      }
      // The cast wraps the sum modulo 256, as PNG filtering requires.
      row[x] = static_cast<unsigned char>(in[x] + predictor);
    }
  }
  // For example, RGB bytes 0x12, 0x34, 0x56 become 0x123456FF.
  for (std::size_t i = 0; i < image.size(); i += channels) {
    picture.rgba.push_back(static_cast<std::uint32_t>(image[i]) << 24 |
                           static_cast<std::uint32_t>(image[i + 1]) << 16 |
                           static_cast<std::uint32_t>(image[i + 2]) << 8 |
                           (channels == 4 ? image[i + 3] : 255u));
  }
  return picture;
}

}  // namespace scenario::testing
