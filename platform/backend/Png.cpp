/*
 * Builds a PNG in memory and optionally writes it to disk. EncodePng turns the pixels into
 * filtered scanlines, wraps those in a zlib stream of uncompressed blocks, and frames the result
 * as chunks through PutChunk. Two checksums guard different layers: Adler-32 covers the scanlines
 * inside the stream, CRC-32 each chunk around it. WritePng encodes first and opens the file only
 * if that gave any bytes, so an invalid image leaves an existing file untouched.
 */
#include "platform/backend/Png.h"

#include <array>
#include <cstdio>

#include "platform/core/Log.h"

namespace bl {

namespace {

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // One step per bit of the index, lowest bit first, so that Crc32 can then handle a whole
      // byte with one lookup.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Appends length, type, data and the CRC over type + data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutBe32(out, static_cast<uint32_t>(size));
  // An offset rather than a pointer, because the inserts below may reallocate the buffer.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  PutBe32(out, Crc32(out.data() + typeAt, size + 4));
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& table = CrcTable();
  // Inverting here and on return cancels out between calls, so passing an earlier result as crc
  // continues the checksum over the next piece of data.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size > 0) {
    // 5552 bytes is the most that can be summed before the 32-bit sums may overflow.
    const size_t n = size < 5552 ? size : 5552;
    for (size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    data += n;
    size -= n;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba, size_t rgbaSize) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return {};
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (rgbaSize < rowBytes * static_cast<size_t>(height)) return {};

  // Raw scanlines, each led by filter type 0 (none).
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint8_t* row = rgba + rowBytes * y;
    raw.insert(raw.end(), row, row + rowBytes);
  }

  // zlib stream: header, deflate "stored" blocks of at most 65535 bytes, Adler-32.
  std::vector<uint8_t> z;
  // Each stored block adds 5 bytes: one flag byte, two of length and two of its complement.
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  z.push_back(0x78);
  z.push_back(0x01);
  size_t at = 0;
  do {
    // The block length is a 16-bit field, low byte first. A 2 x 2 image has 2 * (1 + 8) = 18 raw
    // bytes, so its single block starts 1, 18, 0, 0xED, 0xFF.
    const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
  } while (at < raw.size());
  PutBe32(z, Adler32(raw.data(), raw.size()));

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.reserve(z.size() + 64);
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(width));
  PutBe32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filter, no interlace
  PutChunk(png, "IHDR", ihdr.data(), ihdr.size());
  PutChunk(png, "IDAT", z.data(), z.size());
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  const std::vector<uint8_t> png = EncodePng(width, height, rgba.data(), rgba.size());
  if (png.empty()) {
    Log::Warning("BACKEND", "cannot write ", path, ": invalid image ", width, "x", height, " with ",
                 rgba.size(), " bytes");
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Warning("BACKEND", "cannot write ", path);
    return false;
  }
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose comes first in the condition so the file is closed even after a short write. Its own
  // result counts too, since buffered bytes may only reach the disk here.
  if (std::fclose(f) != 0 || !ok) {
    Log::Warning("BACKEND", "failed writing ", path);
    return false;
  }
  return true;
}

}  // namespace bl
