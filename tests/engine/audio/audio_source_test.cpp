// The silent device keeps playing state from clip lengths and the clock it is given.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/wav_file.h"
#include "engine/gfx/asset_paths.h"

using namespace Kelmir::Engine::Audio;

namespace {

// Time for the silent device is the `now` field, read through a callback, so a test moves time by
// assigning a number and nothing has to sleep. `now` is declared before `device`, so it still
// exists while the device that reads it is being destroyed.
class SilentAudio : public ::testing::Test {
protected:
    // Clip(0.5) makes 4000 samples at 8000 Hz, which is 0.5 s of sound, and passes them to
    // LoadClip as WAV bytes in memory.
    std::shared_ptr<AudioClip> Clip(double seconds) {
        auto bytes =
            WavFile::FromFloat(std::vector<float>(static_cast<std::size_t>(seconds * 8000), 0.25f), 8000)
                .Encode();
        return device->LoadClip(bytes, "tone");
    }
    double now = 0;
    std::unique_ptr<AudioDevice> device = AudioDevice::CreateSilent([this] { return now; });
};

}  // namespace

TEST_F(SilentAudio, PlaysUntilTheClipLengthHasPassed) {
    auto clip = Clip(0.5);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->LengthSeconds(), 0.5, 1e-6);
    AudioSource source(*device);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();  // no clip yet
    EXPECT_FALSE(source.IsPlaying());
    now = 10;
    source.Play(clip);
    EXPECT_TRUE(source.IsPlaying());
    now = 10.49;
    EXPECT_TRUE(source.IsPlaying());
    // The end is exclusive: started at 10 with 0.5 s to play, the source still plays at 10.49 and
    // is over at exactly 10.5.
    now = 10.5;
    EXPECT_FALSE(source.IsPlaying());
    // An explicit time replaces the clock for this one question, so 10.25 still counts as playing
    // although `now` is 10.5.
    EXPECT_TRUE(source.IsPlaying(10.25));
    // Playing again restarts from the beginning.
    now = 11;
    // Without an argument the clip from the earlier Play(clip) is used again, now running from 11
    // to 11.5.
    source.Play();
    now = 11.4;
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(SilentAudio, StopAndLoop) {
    AudioSource music(*device), effect(*device);
    music.clip = Clip(1);
    music.loop = true;
    music.Play();
    effect.Play(Clip(1));
    now = 100;
    EXPECT_TRUE(music.IsPlaying());  // looping never runs out
    // The first run ended at 1 s, long before 100, so the effect is started again to give Stop
    // something to stop.
    effect.Play();
    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());  // stopping one source leaves the others
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    effect.Play();
    device->StopAll();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(SilentAudio, GeneratedSoundsLoadWithTheirLengths) {
    for (const char* name : {"click", "dice_roll", "pawn_hop", "capture", "goal", "win", "lose", "turn_alert",
                             "timer_tick", "emoji", "music_loop"}) {
        auto clip = device->LoadClip(
            Kelmir::Engine::Gfx::AssetPaths::Generated(std::string("sounds/") + name + ".wav"));
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->LengthSeconds(), 0.03) << name;
    }
    EXPECT_NEAR(device->LoadClip(Kelmir::Engine::Gfx::AssetPaths::Generated("sounds/timer_tick.wav"))
                    ->LengthSeconds(),
                1.0, 0.01);
}

TEST_F(SilentAudio, UnreadableSoundsAreRefused) {
    EXPECT_EQ(device->LoadClip("/nonexistent/sound.wav"), nullptr);
    // Twelve bytes of RIFF/WAVE header with no format or data chunk behind them: the right magic
    // alone is not enough.
    std::vector<std::uint8_t> junk{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(device->LoadClip(junk, "junk"), nullptr);
}

TEST(AudioDevice, SourcesOutlivingTheirDeviceStayHarmless) {
    double now = 0;
    auto device = AudioDevice::CreateSilent([&] { return now; });
    auto source = std::make_unique<AudioSource>(*device);
    source->Play(device->LoadClip(WavFile::FromFloat(std::vector<float>(800, 0.1f), 8000).Encode(), "t"));
    // The source now outlives its device, so the query, the Play and the source's own destructor
    // below must all cope without one.
    device.reset();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    source.reset();
}
