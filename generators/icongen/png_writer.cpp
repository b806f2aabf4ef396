#include "generators/icongen/png_writer.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace twf::icongen {
namespace {

constexpr std::size_t STORED_BLOCK_LIMIT = 65535;

std::uint32_t crc32(const std::string &bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c =
      std::accumulate(bytes.begin(), bytes.end(), 0xFFFFFFFFu, [](std::uint32_t sum, char byte) {
        return table[(sum ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (sum >> 8);
      });
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::string &bytes) {
  std::uint32_t a = 1, b = 0;
  for (char byte : bytes) {
    a = (a + static_cast<unsigned char>(byte)) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

void putBigEndian(std::string &out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFFu);
}

void putChunk(std::string &out, const char *type, const std::string &data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::string typed = std::string(type) + data;
  out += typed;
  putBigEndian(out, crc32(typed));
}

// A zlib stream of stored blocks.
std::string storedZlib(const std::string &raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  do {
    std::size_t length = std::min(STORED_BLOCK_LIMIT, raw.size() - at);
    bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    auto len = static_cast<std::uint16_t>(length);
    auto nlen = static_cast<std::uint16_t>(~len);
    out += static_cast<char>(len & 0xFFu);
    out += static_cast<char>(len >> 8);
    out += static_cast<char>(nlen & 0xFFu);
    out += static_cast<char>(nlen >> 8);
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  putBigEndian(out, adler32(raw));
  return out;
}

}  // namespace

std::string pngOf(const std::vector<std::uint32_t> &pixels, int width, int height) {
  std::string header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // each row unfiltered
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb =
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      for (int shift : {16, 8, 0, 24}) raw += static_cast<char>((argb >> shift) & 0xFFu);
    }
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", storedZlib(raw));
  putChunk(out, "IEND", "");
  return out;
}

}  // namespace twf::icongen
