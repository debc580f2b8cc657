#pragma once
// Pictures for the reference-screenshot test: PNG reading and (compressed) writing, and the
// comparison of a fresh screenshot with its reference under a tolerance that lets software GL's
// rounding through but not a changed look.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bl::test {

// RGBA8, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }
};

// Decodes 8-bit grey, grey+alpha, RGB and RGBA PNGs (any filter, no interlace) into RGBA. False,
// with `error` naming the problem, for anything else or a damaged file.
bool DecodePng(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
bool ReadPng(const std::filesystem::path& file, Image& out, std::string& error);

// A deflate-compressed RGBA PNG. `filter` 0-4 uses that row filter everywhere; -1 picks per row
// the one that leaves the smallest residues (what keeps reference pictures small in the tree).
std::vector<uint8_t> EncodePng(const Image& image, int filter = -1);
bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error);

struct Tolerance {
  double meanPerChannel = 2.0;  // mean absolute difference of each of R, G, B (0-255)
  int pixelThreshold = 40;      // a pixel is off when any channel differs by more than this
  double offShare = 0.01;       // share of all pixels that may be off
};

struct Difference {
  bool sizeMatches = true;
  double mean[3] = {0, 0, 0};  // per channel R, G, B
  long offPixels = 0;
  double offShare = 0;

  double WorstMean() const;
  bool Within(const Tolerance& t) const;
  // "mean difference R 0.4 G 0.5 B 0.3 (limit 2); 12 pixels (0.01 %) off by more than 40 (limit 1 %)".
  std::string Describe(const Tolerance& t) const;
};

// Compares RGB (alpha is ignored: the screen has none worth comparing).
Difference Compare(const Image& reference, const Image& actual, int pixelThreshold);

// The reference dimmed to grey with the pixels that are off in red (brighter for a bigger
// difference), so a glance shows where the pictures part. Needs images of the same size.
Image DiffImage(const Image& reference, const Image& actual, int pixelThreshold);

}  // namespace bl::test
