// OpenAL voices: generation-tagged ids, oldest one-shot stolen when the pool is full.
#include "engine/audio/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace eng {

namespace {
// A voice id is its pool slot plus the play's generation above it.
constexpr int kSlotBits = 5;
static_assert((1 << kSlotBits) >= OpenAlAudio::kVoices);
}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::open(const char* deviceName) {
  // A machine without sound is normal here: keep the sound libraries' complaints off the terminal.
  int saved = dup(2), null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, 2);
  ALCdevice* device = alcOpenDevice(deviceName);
  if (saved >= 0 && null >= 0) dup2(saved, 2);
  if (saved >= 0) close(saved);
  if (null >= 0) close(null);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  auto audio = std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context));
  for (auto& v : audio->voices_) {
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
  }
  return audio;
}

OpenAlAudio::OpenAlAudio(void* device, void* context) : device_(device), context_(context) {}

OpenAlAudio::~OpenAlAudio() {
  for (auto& v : voices_)
    if (v.source) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
  if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

int OpenAlAudio::createClip(const std::vector<int16_t>& samples, int rate) {
  if (samples.empty() || rate <= 0) return -1;
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
               rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return -1;
  }
  buffers_.push_back(b);
  return static_cast<int>(buffers_.size()) - 1;
}

int OpenAlAudio::slotOf(int voice) const {
  if (voice < 0) return -1;
  int slot = voice & ((1 << kSlotBits) - 1);
  if (slot >= kVoices || voices_[slot].generation != static_cast<uint32_t>(voice >> kSlotBits)) return -1;
  return slot;
}

int OpenAlAudio::play(int clip, bool loop, float volume) {
  if (clip < 0 || clip >= static_cast<int>(buffers_.size())) return -1;
  int pick = -1;
  for (int i = 0; i < kVoices && pick < 0; ++i) {
    ALint state = 0;
    alGetSourcei(voices_[i].source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && !(state == AL_PAUSED && voices_[i].pausedByUs)) pick = i;
  }
  if (pick < 0) {
    for (int i = 0; i < kVoices; ++i)
      if (!voices_[i].loop && (pick < 0 || voices_[i].startedAt < voices_[pick].startedAt)) pick = i;
    if (pick < 0) return -1;
  }
  Voice& v = voices_[pick];
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<size_t>(clip)]));
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(v.source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  v.loop = loop;
  v.startedAt = ++plays_;
  v.generation = (v.generation + 1) & 0x3FFFFFu;
  if (paused_) {
    // Starts where it would have been heard, once the game is heard again.
    v.pausedByUs = true;
    alSourcePlay(v.source);
    alSourcePause(v.source);
  } else {
    v.pausedByUs = false;
    alSourcePlay(v.source);
  }
  return static_cast<int>(v.generation << kSlotBits) | pick;
}

void OpenAlAudio::stop(int voice) {
  int s = slotOf(voice);
  if (s < 0) return;
  alSourceStop(voices_[s].source);
  voices_[s].loop = false;
  voices_[s].pausedByUs = false;
}

bool OpenAlAudio::playing(int voice) const {
  int s = slotOf(voice);
  if (s < 0) return false;
  ALint state = 0;
  alGetSourcei(voices_[s].source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || (state == AL_PAUSED && voices_[s].pausedByUs);
}

void OpenAlAudio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& v : voices_) {
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) {
      alSourcePause(v.source);
      v.pausedByUs = true;
    } else if (!paused && state == AL_PAUSED && v.pausedByUs) {
      alSourcePlay(v.source);
      v.pausedByUs = false;
    }
  }
}

}  // namespace eng
