/*
 * Turns PNG bytes into RGBA pixels and back, and measures how far two pictures differ. Decoding
 * walks the chunks, joins and inflates the image data, then undoes the row filters from top to
 * bottom; encoding runs the same steps in reverse. Both directions share one predictor, so a
 * filtered row is restored exactly. Compare produces the figures that Within and Describe later
 * judge against a Tolerance, so its pixel threshold should be the one in that Tolerance. Failures
 * are reported through a bool and an error string, or through an empty result.
 */
#include "tests/support/ImageCompare.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bl::test {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Each byte is widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a
// signed int. Bytes 0, 0, 1, 44 give 300.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  // Kept as an index, not a pointer, because the inserts below may reallocate. The CRC starts
  // here: it covers type and data but not the length, so an empty chunk still has four bytes to
  // sum.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c, with ties
// going to a, then b. For 10, 20, 12 the estimate is 18 and the distances are 8, 2 and 6, so the
// result is 20. The estimate can leave 0-255, hence the ints.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The predictor of `filter` for byte i of a row, given the row so far, the row above and the
// bytes per pixel.
uint8_t Predict(int filter, const uint8_t* row, const uint8_t* above, size_t i, size_t bpp) {
  // The first pixel of a row has no left neighbour and uses 0 there. `above` is read
  // unconditionally, so the top row needs a row of zeros, not null.
  const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
  switch (filter) {
    case 1: return static_cast<uint8_t>(a);
    case 2: return static_cast<uint8_t>(b);
    // The sum is taken as int and does not wrap at 256: 200 and 101 give 150.
    case 3: return static_cast<uint8_t>((a + b) / 2);
    case 4: return Paeth(a, b, c);
    default: return 0;
  }
}

bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

}  // namespace

// `out` is cleared first and filled only after the data has inflated to the right size, so a
// failure leaves it empty.
bool DecodePng(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
  out = Image{};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return Fail(error, "not a PNG file (no PNG signature)");
  uint32_t width = 0, height = 0;
  int colourType = -1;
  std::vector<uint8_t> compressed;
  bool ended = false;
  for (size_t at = 8; !ended;) {
    // 12 is the overhead of a chunk: 4 bytes each for length, type and CRC.
    if (at + 12 > bytes.size()) return Fail(error, "the file ends inside a chunk header (truncated)");
    const uint32_t length = Be32(&bytes[at]);
    // Subtracting on the known side, which the check above keeps from going below zero, avoids
    // adding an untested length to an offset.
    if (length > bytes.size() - at - 12) return Fail(error, "the file ends inside a chunk (truncated)");
    const uint8_t* type = &bytes[at + 4];
    const uint8_t* data = type + 4;
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (crc32(0, type, length + 4) != Be32(data + length)) return Fail(error, "chunk " + name + " fails its CRC check");
    if (name == "IHDR") {
      if (length != 13) return Fail(error, "IHDR has " + std::to_string(length) + " bytes, not 13");
      width = Be32(data);
      height = Be32(data + 4);
      const int depth = data[8];
      colourType = data[9];
      if (depth != 8) return Fail(error, "bit depth " + std::to_string(depth) + " is not read (only 8)");
      if (colourType != 0 && colourType != 2 && colourType != 4 && colourType != 6)
        return Fail(error, "colour type " + std::to_string(colourType) + " is not read (grey, grey+alpha, RGB, RGBA)");
      if (data[12] != 0) return Fail(error, "interlaced PNGs are not read");
      // The bound also limits the buffer allocated below: 16384x16384 RGBA needs about 1 GiB.
      if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return Fail(error, "size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
    } else if (name == "IDAT") {
      // The chunks are pieces of one zlib stream that may be cut anywhere, so they are joined
      // before inflating.
      compressed.insert(compressed.end(), data, data + length);
    } else if (name == "IEND") {
      ended = true;
    }
    // Chunks of other types reach this point too and are skipped once their CRC has passed.
    at += 12 + length;
  }
  if (colourType < 0) return Fail(error, "no IHDR chunk");
  const size_t channels = colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
  const size_t rowBytes = width * channels;
  // Each row is preceded by one filter byte: a 3x2 RGB picture takes (9 + 1) * 2 = 20 bytes.
  std::vector<uint8_t> raw((rowBytes + 1) * height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  const int z = uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size()));
  if (z != Z_OK) return Fail(error, "the image data does not inflate (zlib error " + std::to_string(z) + ")");
  // Data too long for the buffer already fails in uncompress; this catches a stream that ends
  // early.
  if (rawSize != raw.size())
    return Fail(error, "the image data holds " + std::to_string(rawSize) + " bytes, not " + std::to_string(raw.size()));

  std::vector<uint8_t> row(rowBytes), above(rowBytes, 0);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.resize(size_t(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = &raw[y * (rowBytes + 1)];
    const int filter = line[0];
    if (filter > 4) {
      out = Image{};
      return Fail(error, "row " + std::to_string(y) + " has unknown filter " + std::to_string(filter));
    }
    // Bytes are restored left to right because Predict reads earlier bytes of this same row. The
    // sum wraps modulo 256, which undoes the wrapping subtraction in EncodePng.
    for (size_t i = 0; i < rowBytes; ++i)
      row[i] = static_cast<uint8_t>(line[1 + i] + Predict(filter, row.data(), above.data(), i, channels));
    uint8_t* px = &out.rgba[size_t(y) * width * 4];
    for (uint32_t x = 0; x < width; ++x, px += 4) {
      const uint8_t* s = &row[x * channels];
      if (channels <= 2) px[0] = px[1] = px[2] = s[0];
      else std::memcpy(px, s, 3);
      px[3] = channels == 2 ? s[1] : channels == 4 ? s[3] : 255;
    }
    // The finished row becomes `above` for the next one. The old contents left in `row` do no
    // harm, as each byte is written before Predict reads it.
    std::swap(row, above);
  }
  return true;
}

bool ReadPng(const std::filesystem::path& file, Image& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + file.string());
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (DecodePng(bytes, out, error)) return true;
  error = file.string() + ": " + error;
  return false;
}

// Returns an empty vector for an empty image, a pixel buffer too short for its size or a
// compression failure; WritePng relies on that to detect errors.
std::vector<uint8_t> EncodePng(const Image& image, int filter) {
  if (image.Empty() || image.rgba.size() < size_t(image.width) * image.height * 4) return {};
  const size_t rowBytes = size_t(image.width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * image.height);
  std::vector<uint8_t> zeros(rowBytes, 0), best(rowBytes), trial(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = &image.rgba[y * rowBytes];
    // Prediction uses the unfiltered pixels above, the same values the decoder will have restored
    // by then.
    const uint8_t* above = y > 0 ? row - rowBytes : zeros.data();
    long bestCost = -1;
    int bestFilter = 0;
    for (int f = filter < 0 ? 0 : filter; f <= (filter < 0 ? 4 : filter); ++f) {
      long cost = 0;
      for (size_t i = 0; i < rowBytes; ++i) {
        trial[i] = static_cast<uint8_t>(row[i] - Predict(f, row, above, i, 4));
        // Residues count as signed distances from zero: 255 stands for -1 and costs 1, not 255.
        cost += std::abs(static_cast<int8_t>(trial[i]));
      }
      // The swap keeps the winning row in `best` and hands its old buffer to the next trial. A
      // cost of -1 means nothing has been tried yet, and on a tie the lower filter number stays.
      if (bestCost < 0 || cost < bestCost) bestCost = cost, bestFilter = f, std::swap(best, trial);
    }
    raw.push_back(static_cast<uint8_t>(bestFilter));
    raw.insert(raw.end(), best.begin(), best.end());
  }
  // compressBound gives the worst-case size; compress2 then stores the real one in zSize, to which
  // the buffer is cut.
  uLongf zSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(zSize);
  if (compress2(z.data(), &zSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  z.resize(zSize);

  std::vector<uint8_t> png(kSignature, kSignature + 8);
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(image.width));
  PutBe32(ihdr, static_cast<uint32_t>(image.height));
  // Bit depth 8, colour type 6 (RGBA), then compression method, filter method and interlace, all
  // 0.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error) {
  const std::vector<uint8_t> png = EncodePng(image);
  if (png.empty()) return Fail(error, "cannot encode a " + std::to_string(image.width) + "x" + std::to_string(image.height) + " image");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing before the test flushes buffered data, so a late write error is noticed as well as a
  // failed open.
  out.close();
  if (!out) return Fail(error, "cannot write " + file.string());
  return true;
}

double Difference::WorstMean() const { return std::max({mean[0], mean[1], mean[2]}); }

// Both limits are inclusive: with a limit of 0.01, one pixel off in a hundred still passes.
bool Difference::Within(const Tolerance& t) const {
  return sizeMatches && WorstMean() <= t.meanPerChannel && offShare <= t.offShare;
}

std::string Difference::Describe(const Tolerance& t) const {
  if (!sizeMatches) return "the pictures differ in size";
  char text[256];
  std::snprintf(text, sizeof text,
                "mean difference R %.2f G %.2f B %.2f (limit %.2f); %ld pixels (%.3f %%) off by more than %d (limit %.2f %%)",
                mean[0], mean[1], mean[2], t.meanPerChannel, offPixels, offShare * 100, t.pixelThreshold,
                t.offShare * 100);
  return text;
}

Difference Compare(const Image& reference, const Image& actual, int pixelThreshold) {
  Difference d;
  // An empty reference counts as a mismatch, which also keeps the divisions by `pixels` below from
  // dividing by zero.
  if (reference.width != actual.width || reference.height != actual.height || reference.Empty()) {
    d.sizeMatches = false;
    return d;
  }
  const size_t pixels = size_t(reference.width) * reference.height;
  std::array<uint64_t, 3> sums{};
  for (size_t p = 0; p < pixels; ++p) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(int(reference.rgba[p * 4 + c]) - int(actual.rgba[p * 4 + c]));
      sums[c] += static_cast<uint64_t>(diff);
      worst = std::max(worst, diff);
    }
    // Adds 1 at most per pixel, however many channels are off; a difference equal to the threshold
    // is not off.
    d.offPixels += worst > pixelThreshold;
  }
  for (int c = 0; c < 3; ++c) d.mean[c] = double(sums[c]) / double(pixels);
  d.offShare = double(d.offPixels) / double(pixels);
  return d;
}

Image DiffImage(const Image& reference, const Image& actual, int pixelThreshold) {
  Image out;
  if (reference.width != actual.width || reference.height != actual.height) return out;
  out.width = reference.width;
  out.height = reference.height;
  out.rgba.resize(reference.rgba.size());
  for (size_t i = 0; i + 3 < reference.rgba.size(); i += 4) {
    int worst = 0, grey = 0;
    for (int c = 0; c < 3; ++c) {
      worst = std::max(worst, std::abs(int(reference.rgba[i + c]) - int(actual.rgba[i + c])));
      grey += reference.rgba[i + c];
    }
    // The channel average cut to a third: grey 90 becomes 30. It cannot exceed 85, so it stays
    // darker than the red marks, which start at 128.
    const uint8_t dim = static_cast<uint8_t>(grey / 3 / 3);
    if (worst > pixelThreshold) {
      // A difference of 160 gives red 208, and the largest, 255, gives 255.
      out.rgba[i] = static_cast<uint8_t>(std::min(255, 128 + worst / 2));
      out.rgba[i + 1] = out.rgba[i + 2] = 0;
    } else {
      out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = dim;
    }
    out.rgba[i + 3] = 255;
  }
  return out;
}

}  // namespace bl::test
