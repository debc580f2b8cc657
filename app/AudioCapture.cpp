#include "app/AudioCapture.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace app {

namespace {
void Put(std::ofstream& f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

void AudioCapture::Listen(double seconds) {
  owed_ += seconds * mixer.settings().sampleRate;
  const int frames = static_cast<int>(std::floor(owed_));
  if (frames <= 0) return;
  owed_ -= frames;
  const size_t at = samples_.size();
  samples_.resize(at + static_cast<size_t>(frames) * 2);
  mixer.Mix(samples_.data() + at, frames);
}

bool AudioCapture::Write(const std::string& path, std::string& error) const {
  return WriteFloatWav(path, samples_, 2, mixer.settings().sampleRate, error);
}

bool WriteFloatWav(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                   std::string& error) {
  std::ofstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot write the sound file '" + path + "'";
    return false;
  }
  const auto bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
  f.write("RIFF", 4);
  Put(f, 36 + bytes, 4);
  f.write("WAVEfmt ", 8);
  Put(f, 16, 4);
  Put(f, 3, 2);  // IEEE float
  Put(f, static_cast<uint32_t>(channels), 2);
  Put(f, static_cast<uint32_t>(rate), 4);
  Put(f, static_cast<uint32_t>(rate * channels * 4), 4);
  Put(f, static_cast<uint32_t>(channels * 4), 2);
  Put(f, 32, 2);
  f.write("data", 4);
  Put(f, bytes, 4);
  f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
  if (!f) {
    error = "cannot write the sound file '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace app
