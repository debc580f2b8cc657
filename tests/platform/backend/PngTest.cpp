/*
 * Checks the PNG encoder by taking its output apart with a small reader written here. ReadChunks
 * splits the file, InflateStored unpacks the image data, and the rows are then compared with the
 * source pixels. The reader uses the encoder's own Crc32 and Adler32, so the Checksums test first
 * pins those to known values. The last tests cover refused images and writing to disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/Png.h"
#include "platform/core/Log.h"

namespace bl {
namespace {

// Reads a big-endian number. The casts come before the shifts because a byte is promoted to signed
// int, where a high bit shifted by 24 would not fit. The caller makes sure that four bytes are
// there.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// A wrong CRC is only recorded in crcOk. The chunk is still returned, so a test can name the type
// that failed.
struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
  bool crcOk;
};

// Splits a PNG into chunks, checking each CRC; empty when the structure is broken.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> chunks;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) return {};
  size_t at = 8;
  // 12 bytes surround the data of a chunk: 4 for the length, 4 for the type and 4 for the CRC.
  while (at + 12 <= png.size()) {
    const uint32_t len = Be32(png, at);
    if (at + 12 + len > png.size()) return {};
    Chunk c;
    c.type.assign(png.begin() + at + 4, png.begin() + at + 8);
    c.data.assign(png.begin() + at + 8, png.begin() + at + 8 + len);
    // The CRC covers the type and the data but not the length field, hence the start at at + 4 and
    // the len + 4 bytes.
    c.crcOk = Crc32(png.data() + at + 4, len + 4) == Be32(png, at + 8 + len);
    chunks.push_back(std::move(c));
    at += 12 + len;
  }
  // Leftover bytes too few for another chunk also count as a broken file.
  return at == png.size() ? chunks : std::vector<Chunk>{};
}

// Inflates a zlib stream made only of stored blocks; false on any inconsistency.
bool InflateStored(const std::vector<uint8_t>& z, std::vector<uint8_t>& out) {
  // Two header bytes and a four-byte checksum are the least a stream can have. Read as one
  // big-endian number, the header must divide by 31, and its low four bits name the method, 8 for
  // deflate.
  if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[0] & 0x0F) != 8) return false;
  size_t at = 2;
  bool last = false;
  while (!last) {
    if (at + 5 > z.size()) return false;
    last = z[at] & 1;
    if ((z[at] >> 1) != 0) return false;  // only stored blocks expected
    // Unlike the PNG fields, these two are little-endian. The second is the bitwise complement of
    // the first, which the next line checks.
    const uint16_t len = z[at + 1] | z[at + 2] << 8, nlen = z[at + 3] | z[at + 4] << 8;
    if (uint16_t(~len) != nlen || at + 5 + len > z.size()) return false;
    out.insert(out.end(), z.begin() + at + 5, z.begin() + at + 5 + len);
    at += 5 + len;
  }
  // The checksum is of the unpacked bytes and must be the last thing in the stream. The size test
  // comes first so that Be32 does not read past the end.
  return at + 4 == z.size() && Be32(z, at) == Adler32(out.data(), out.size());
}

std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  // i * 7 alone would repeat every 256 bytes; the slower i / 3 term stretches the pattern, so
  // shifted or swapped rows are more likely to show.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + i / 3);
  return rgba;
}

TEST(Checksums, KnownValues) {
  const std::string digits = "123456789", wiki = "Wikipedia";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
  // Large input exercises the deferred modulo of Adler-32.
  std::vector<uint8_t> ff(100000, 0xFF);
  uint32_t a = 1, b = 0;
  for (uint8_t v : ff) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // The loop above reduces after each byte, so it gives the reference value for a version that
  // reduces less often.
  EXPECT_EQ(Adler32(ff.data(), ff.size()), (b << 16) | a);
}

class PngSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

// Small, one-row, and larger than one stored block (65535 bytes).
INSTANTIATE_TEST_SUITE_P(Png, PngSizes,
                         ::testing::Values(std::pair{1, 1}, std::pair{3, 2}, std::pair{1000, 1}, std::pair{270, 480}));

TEST_P(PngSizes, EncodesADecodableImage) {
  const auto [w, h] = GetParam();
  const std::vector<uint8_t> rgba = Gradient(w, h);
  const std::vector<uint8_t> png = EncodePng(w, h, rgba.data(), rgba.size());
  const std::vector<Chunk> chunks = ReadChunks(png);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  for (const Chunk& c : chunks) EXPECT_TRUE(c.crcOk) << c.type;

  const std::vector<uint8_t>& ihdr = chunks[0].data;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(Be32(ihdr, 0), uint32_t(w));
  EXPECT_EQ(Be32(ihdr, 4), uint32_t(h));
  EXPECT_EQ(ihdr[8], 8);  // bit depth
  EXPECT_EQ(ihdr[9], 6);  // RGBA
  EXPECT_EQ(ihdr[12], 0);

  std::vector<uint8_t> raw;
  ASSERT_TRUE(InflateStored(chunks[1].data, raw));
  // Each row has one filter byte ahead of its pixels. For 270 x 480 that makes 1081 * 480 = 518880
  // bytes, which takes at least eight stored blocks.
  ASSERT_EQ(raw.size(), size_t(h) * (size_t(w) * 4 + 1));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = raw.data() + size_t(y) * (w * 4 + 1);
    ASSERT_EQ(row[0], 0) << "filter byte of row " << y;
    ASSERT_EQ(std::memcmp(row + 1, rgba.data() + size_t(y) * w * 4, size_t(w) * 4), 0) << "row " << y;
  }
}

TEST(Png, RejectsInvalidImages) {
  const std::vector<uint8_t> four(4, 0);
  EXPECT_TRUE(EncodePng(0, 1, four.data(), four.size()).empty());
  EXPECT_TRUE(EncodePng(1, -1, four.data(), four.size()).empty());
  EXPECT_TRUE(EncodePng(2, 1, four.data(), four.size()).empty());  // too few bytes
  EXPECT_TRUE(EncodePng(1, 1, nullptr, 4).empty());

  LogCapture log;
  // Two failures of different kinds: 2 x 2 pixels need 16 bytes and get 4, while the second image
  // is valid but its directory does not exist. Each must log one line.
  EXPECT_FALSE(WritePng("/tmp/never.png", 2, 2, four));
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, four));
  int backendLines = 0;
  for (const LogLine& l : log.Lines()) backendLines += l.tag == "BACKEND";
  EXPECT_EQ(backendLines, 2);
}

TEST(Png, WritesTheEncodedBytes) {
  const std::string path = ::testing::TempDir() + "/png_test.png";
  const std::vector<uint8_t> rgba = Gradient(5, 4);
  ASSERT_TRUE(WritePng(path, 5, 4, rgba));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, EncodePng(5, 4, rgba.data(), rgba.size()));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace bl
