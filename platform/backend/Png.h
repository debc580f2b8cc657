#pragma once
// PNG writing for screenshots and tools; needs no window. Images are RGBA8, rows top to bottom.
// The encoder stores the pixels uncompressed inside the zlib stream, so files are large but
// writing is fast and has no dependency.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bl {

// The bytes of a PNG file; empty when the size is not positive or `rgba` is too short.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba, size_t rgbaSize);

// Writes a PNG file; false (and one "BACKEND" log line) when the image is invalid or the file
// cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// CRC-32 as PNG chunks use it, and the Adler-32 checksum of a zlib stream.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

}  // namespace bl
