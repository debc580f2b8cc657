#include "platform/backend/SdlAudioOutput.h"

#include <SDL.h>
#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace bl {

namespace {
// Where no sound card exists, libasound prints each step of SDL's failed device probe on stderr;
// SDL's error string, logged as one line, already says what failed. Mutes libasound while the
// device opens (it is the same library SDL loads, so the handler reaches SDL's calls).
class QuietAlsa {
 public:
#if defined(__linux__) && !defined(__ANDROID__)
  QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (setHandler_) setHandler_(&Silent);
  }
  ~QuietAlsa() {
    if (setHandler_) setHandler_(nullptr);  // back to libasound's own reporting
    if (lib_) dlclose(lib_);
  }
#else
  QuietAlsa() = default;
#endif
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
#if defined(__linux__) && !defined(__ANDROID__)
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Silent(const char*, int, const char*, int, const char*, ...) {}
  void* lib_ = nullptr;
  SetHandler setHandler_ = nullptr;
#endif
};
}  // namespace

struct SdlAudioOutput::Impl {
  bool audioSubsystem = false;
  bool suspended = false;
  SDL_AudioDeviceID device = 0;
  VoiceId nextSilent = 0;
  int bufferFrames = 0;
  std::unique_ptr<AudioMixer> mixer;  // while the device is open

  static void Callback(void* self, Uint8* stream, int bytes) {
    static_cast<Impl*>(self)->mixer->Mix(reinterpret_cast<float*>(stream),
                                         bytes / static_cast<int>(2 * sizeof(float)));
  }
};

SdlAudioOutput::SdlAudioOutput() : impl_(std::make_unique<Impl>()) {}

SdlAudioOutput::~SdlAudioOutput() { Close(); }

bool SdlAudioOutput::Open(const AudioOptions& options) {
  Close();
  Impl& m = *impl_;
  [[maybe_unused]] const QuietAlsa quiet;  // for the device probing below
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("BACKEND", "no audio device (", SDL_GetError(), "), sound is off");
    return false;
  }
  m.audioSubsystem = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
    Log::Info("BACKEND", "audio driver '", driver ? driver : "none", "' plays nothing, sound is off");
    Close();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = std::max(8000, options.sampleRate);
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(std::clamp(options.chunkSize, 64, 16384));
  want.callback = &Impl::Callback;
  want.userdata = &m;
  // Only the rate and the buffer size may differ from what we ask: the mixer makes float stereo.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (m.device == 0) {
    Log::Warning("BACKEND", "cannot open the audio device (", SDL_GetError(), "), sound is off");
    Close();
    return false;
  }
  MixerSettings settings;
  settings.sampleRate = have.freq > 0 ? have.freq : want.freq;
  settings.voices = options.channels;
  m.mixer = std::make_unique<AudioMixer>(settings);
  m.mixer->SetSuspended(m.suspended);
  m.bufferFrames = have.samples;
  SDL_PauseAudioDevice(m.device, 0);
  Log::Info("BACKEND", "audio on '", driver, "' at ", settings.sampleRate, " Hz, ", m.mixer->settings().voices,
            " voices, buffer ", have.samples);
  return true;
}

void SdlAudioOutput::Close() {
  Impl& m = *impl_;
#ifndef __EMSCRIPTEN__  // the browser's callback runs between frames: a wait here would never end
  if (m.device && m.mixer) {
    // Fade out first: closing mid-waveform clicks. The fade is mixed by the device's own
    // callback, then one more buffer of silence plays before the device goes.
    m.mixer->SetSuspended(true);
    const Uint64 start = SDL_GetTicks64();
    while (!m.mixer->FadedOut() && SDL_GetTicks64() - start < 200) SDL_Delay(2);
    SDL_Delay(static_cast<Uint32>(1000 * m.bufferFrames / std::max(1, m.mixer->settings().sampleRate) + 5));
  }
#endif
  if (m.device) {
    SDL_CloseAudioDevice(m.device);  // waits for a running callback
    m.device = 0;
  }
  m.mixer.reset();
  if (m.audioSubsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.audioSubsystem = false;
  }
}

bool SdlAudioOutput::IsSilent() const { return !impl_->mixer; }

VoiceId SdlAudioOutput::Play(std::shared_ptr<const AudioClipData> clip, float gainLeft, float gainRight, bool loop) {
  Impl& m = *impl_;
  if (!m.mixer) return ++m.nextSilent;
  return m.mixer->Play(std::move(clip), gainLeft, gainRight, loop);
}

void SdlAudioOutput::SetGains(VoiceId voice, float gainLeft, float gainRight) {
  if (impl_->mixer) impl_->mixer->SetGains(voice, gainLeft, gainRight);
}

void SdlAudioOutput::Stop(VoiceId voice) {
  if (impl_->mixer) impl_->mixer->Stop(voice);
}

void SdlAudioOutput::SetSuspended(bool suspended) {
  Impl& m = *impl_;
  m.suspended = suspended;
  if (m.mixer) m.mixer->SetSuspended(suspended);
}

}  // namespace bl
