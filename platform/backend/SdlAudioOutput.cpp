#include "platform/backend/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/backend/AudioConvert_internal.h"
#include "platform/core/Log.h"

namespace bl {

namespace {
// A voice id carries its channel in the low bits so lookups need no map; the high bits make a
// finished voice's id stale once its channel plays something else.
constexpr uint32_t kChannelBits = 10;
constexpr int kMaxChannels = 1 << kChannelBits;
constexpr size_t kSweepEvery = 64;  // plays between looks for chunks of clips that are gone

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
  struct Cached {
    std::weak_ptr<const AudioClipData> clip;
    std::vector<int16_t> samples;  // owned here: Mix_QuickLoad_RAW does not copy
    Mix_Chunk* chunk = nullptr;
  };

  bool open = false;
  bool audioSubsystem = false;
  bool suspended = false;
  int deviceRate = 44100;
  int channels = 0;
  uint32_t serial = 0;
  VoiceId nextSilent = 0;
  size_t playsSinceSweep = 0;
  std::vector<VoiceId> channelVoice;
  std::unordered_map<const AudioClipData*, Cached> cache;

  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClipData>& clip) {
    auto it = cache.find(clip.get());
    if (it != cache.end() && it->second.clip.lock() == clip) return it->second.chunk;
    if (it != cache.end()) {  // same address, different clip: the old one is gone
      Release(it->second);
      cache.erase(it);
    }
    Cached c;
    c.clip = clip;
    backend::ConvertClip(*clip, deviceRate, c.samples);
    if (c.samples.empty()) return nullptr;
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()),
                                static_cast<Uint32>(c.samples.size() * sizeof(int16_t)));
    if (!c.chunk) {
      Log::Warning("BACKEND", "cannot load clip '", clip->name, "': ", Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    cache.emplace(clip.get(), std::move(c));
    return chunk;
  }

  bool InUse(const Mix_Chunk* chunk) const {
    for (int ch = 0; ch < channels; ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
  }

  static void Release(Cached& c) {
    if (c.chunk) Mix_FreeChunk(c.chunk);  // halts any channel still playing it
    c.chunk = nullptr;
  }

  void Sweep() {
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.clip.expired() && !InUse(it->second.chunk)) {
        Release(it->second);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  int ChannelOf(VoiceId voice) const {
    const int ch = static_cast<int>(voice & (kMaxChannels - 1));
    if (voice == 0 || ch >= channels || channelVoice[ch] != voice || !Mix_Playing(ch)) return -1;
    return ch;
  }

  static void ApplyGains(int ch, float l, float r) {
    const backend::MixerGains g = backend::ToMixerGains(l, r);
    Mix_Volume(ch, g.volume);
    Mix_SetPanning(ch, g.left, g.right);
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
  const int chunkSize = std::clamp(options.chunkSize, 64, 16384);
  // Only the rate may differ from what we ask: clips are converted to S16 stereo ourselves.
  if (Mix_OpenAudioDevice(std::max(8000, options.sampleRate), AUDIO_S16SYS, 2, chunkSize, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    Log::Warning("BACKEND", "cannot open the audio device (", Mix_GetError(), "), sound is off");
    Close();
    return false;
  }
  int rate = 0, channelsOut = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channelsOut);
  m.deviceRate = rate > 0 ? rate : options.sampleRate;
  m.channels = Mix_AllocateChannels(std::clamp(options.channels, 1, kMaxChannels));
  m.channelVoice.assign(static_cast<size_t>(m.channels), 0);
  m.open = true;
  Log::Info("BACKEND", "audio on '", driver, "' at ", m.deviceRate, " Hz, ", m.channels, " channels, chunk ",
            chunkSize);
  return true;
}

void SdlAudioOutput::Close() {
  Impl& m = *impl_;
  if (m.open) {
    Mix_HaltChannel(-1);
    for (auto& [clip, cached] : m.cache) Impl::Release(cached);
    m.cache.clear();
    Mix_CloseAudio();
    m.open = false;
  }
  if (m.audioSubsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.audioSubsystem = false;
  }
  m.channels = 0;
  m.channelVoice.clear();
}

bool SdlAudioOutput::IsSilent() const { return !impl_->open; }

VoiceId SdlAudioOutput::Play(std::shared_ptr<const AudioClipData> clip, float gainLeft, float gainRight, bool loop) {
  Impl& m = *impl_;
  if (!m.open) return ++m.nextSilent;
  if (!clip) return 0;
  if (++m.playsSinceSweep >= kSweepEvery) {
    m.playsSinceSweep = 0;
    m.Sweep();
  }
  Mix_Chunk* chunk = m.ChunkFor(clip);
  if (!chunk) return 0;
  int ch = -1;
  for (int i = 0; i < m.channels; ++i)
    if (!Mix_Playing(i)) {
      ch = i;
      break;
    }
  if (ch < 0) return 0;
  // Gains before starting, so the first buffer already has them.
  Impl::ApplyGains(ch, gainLeft, gainRight);
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return 0;
  if (m.suspended) Mix_Pause(ch);  // a new voice must not sound through a suspension
  m.serial = (m.serial + 1) & ((1u << (32 - kChannelBits)) - 1);
  if (m.serial == 0) m.serial = 1;
  const VoiceId id = (m.serial << kChannelBits) | static_cast<uint32_t>(ch);
  m.channelVoice[ch] = id;
  return id;
}

void SdlAudioOutput::SetGains(VoiceId voice, float gainLeft, float gainRight) {
  if (!impl_->open) return;
  if (const int ch = impl_->ChannelOf(voice); ch >= 0) Impl::ApplyGains(ch, gainLeft, gainRight);
}

void SdlAudioOutput::Stop(VoiceId voice) {
  if (!impl_->open) return;
  if (const int ch = impl_->ChannelOf(voice); ch >= 0) {
    Mix_HaltChannel(ch);
    impl_->channelVoice[ch] = 0;
  }
}

void SdlAudioOutput::SetSuspended(bool suspended) {
  Impl& m = *impl_;
  if (m.suspended == suspended) return;
  m.suspended = suspended;
  if (!m.open) return;
  if (suspended) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace bl
