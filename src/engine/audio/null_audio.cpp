// The silent audio back end used headless, in tests and when no device opens.
#include "engine/audio/audio.h"

namespace eng {

int NullAudio::createClip(const std::vector<int16_t>&, int) {
  clipPlays_.push_back(0);
  return static_cast<int>(clipPlays_.size()) - 1;
}

int NullAudio::play(int clip, bool loop, float) {
  if (clip < 0 || clip >= static_cast<int>(clipPlays_.size())) return -1;
  ++clipPlays_[static_cast<size_t>(clip)];
  ++totalPlays_;
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].playing) {
      voices_[i] = {clip, loop, true};
      return static_cast<int>(i);
    }
  voices_.push_back({clip, loop, true});
  return static_cast<int>(voices_.size()) - 1;
}

void NullAudio::stop(int voice) {
  if (voice >= 0 && voice < static_cast<int>(voices_.size()))
    voices_[static_cast<size_t>(voice)].playing = false;
}

bool NullAudio::playing(int voice) const {
  return voice >= 0 && voice < static_cast<int>(voices_.size()) &&
         voices_[static_cast<size_t>(voice)].playing;
}

void NullAudio::update() {
  for (auto& v : voices_)
    if (!v.loop) v.playing = false;
}

int NullAudio::playCount(int clip) const {
  return clip >= 0 && clip < static_cast<int>(clipPlays_.size()) ? clipPlays_[static_cast<size_t>(clip)] : 0;
}

}  // namespace eng
