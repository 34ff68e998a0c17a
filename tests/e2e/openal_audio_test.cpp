// OpenAL voices on OpenAL Soft's silent output: ids, looping, stealing, pausing; no device, no audio.
#include "engine/audio/openal/openal_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// OpenAL Soft reads its list of outputs once, on first use: choose the silent mixer before any test.
const bool kNullOutput = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

std::vector<int16_t> tone(int samples) {
  std::vector<int16_t> s(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>((i % 100) * 300 - 15000);
  return s;
}

struct OpenAlTest : ::testing::Test {
  std::unique_ptr<eng::OpenAlAudio> audio;
  void SetUp() override {
    ASSERT_TRUE(kNullOutput);
    audio = eng::OpenAlAudio::open();  // a real mixer with no speaker behind it
    if (!audio) GTEST_SKIP() << "OpenAL Soft has no null output here";
  }
};

TEST(OpenAlOpen, NoSuchDeviceGivesNothingSoTheGameStaysSilent) {
  EXPECT_EQ(eng::OpenAlAudio::open("no such sound device"), nullptr);
}

TEST_F(OpenAlTest, ClipsPlayLoopAndStop) {
  EXPECT_EQ(audio->createClip({}, 44100), -1);
  int clip = audio->createClip(tone(44100), 44100);
  ASSERT_GE(clip, 0);
  EXPECT_EQ(audio->play(clip + 1, false, 1), -1);
  int loop = audio->play(clip, true, 0.5f);
  ASSERT_GE(loop, 0);
  EXPECT_TRUE(audio->playing(loop));
  audio->stop(loop);
  EXPECT_FALSE(audio->playing(loop));
}

TEST_F(OpenAlTest, AFullPoolTakesTheOldestOneShotNeverALoop) {
  int clip = audio->createClip(tone(44100 * 5), 44100);
  int music = audio->play(clip, true, 1);
  std::vector<int> shots;
  for (int i = 0; i < eng::OpenAlAudio::kVoices - 1; ++i) shots.push_back(audio->play(clip, false, 1));
  int extra = audio->play(clip, false, 1);
  ASSERT_GE(extra, 0);
  EXPECT_TRUE(audio->playing(music));
  EXPECT_FALSE(audio->playing(shots.front()));  // its source went to the new play
  audio->stop(shots.front());                   // a stale id stops nothing
  EXPECT_TRUE(audio->playing(extra));
  for (int i = 1; i < static_cast<int>(shots.size()); ++i)
    EXPECT_TRUE(audio->playing(shots[static_cast<size_t>(i)]));
}

TEST_F(OpenAlTest, PauseHoldsEveryVoiceAndResumeLetsThemGoOn) {
  int clip = audio->createClip(tone(44100 * 5), 44100);
  int v = audio->play(clip, false, 1);
  audio->setPaused(true);
  EXPECT_TRUE(audio->playing(v));  // held, not finished
  int later = audio->play(clip, false, 1);
  EXPECT_TRUE(audio->playing(later));
  audio->setPaused(false);
  EXPECT_TRUE(audio->playing(v));
  EXPECT_TRUE(audio->playing(later));
}

}  // namespace
