/*
 * Drives the audio mixer in three ways: by calling mix directly for exact sample values, by moving
 * the platform clock when no device can be opened, and through SDL's dummy driver with a real
 * callback thread. Constant-valued sounds make the output predictable, since a gain or a sum can
 * be read off any sample. Channels come from play or stream, and their position moves on only as
 * output is mixed or the clock advances, so the order of those steps matters within a test. The
 * last test sends damaged files through the loading path instead.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "SoundFixture.h"
#include "platform/AssetDecoder.h"
#include "platform/AudioMixer.h"
#include "platform/Sound.h"

namespace soundtest {
namespace {

using platform::Audio1;

// One second of a constant sample value, mono at 22050 Hz.
rt::Ref<platform::Sound> level(int16_t value, double seconds = 1.0) {
    // The sample count sets the length: 0.5 seconds gives 11025 samples, and 0 seconds gives an
    // empty sound.
    return rt::make<platform::Sound>(std::vector<int16_t>(static_cast<size_t>(22050 * seconds), value), 1, 22050);
}

// Measuring also plays: each call moves the channels on by the given number of frames. A frame is
// two floats, left and right, at 44100 frames a second, so 22050 frames are half a second.
float mixedPeak(int32_t frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    Audio1::mix(out.data(), frames);
    float peak = 0;
    for (float f : out) peak = std::max(peak, std::abs(f));
    return peak;
}

class MixerTest : public SoundFixture {};

TEST_F(MixerTest, AChannelPlaysAtItsGainToItsEndAndAStoppedOneIsFinished) {
    rt::Ref<AudioChannel> once = Audio1::play(level(16384), false);
    ASSERT_TRUE(once);
    once->set_volume(0.5);
    EXPECT_DOUBLE_EQ(once->get_length(), 1.0);
    // 16384 of 32768 is 0.5, and the gain of 0.5 halves it to 0.25.
    EXPECT_NEAR(mixedPeak(22050), 0.25f, 1e-4);
    EXPECT_NEAR(once->get_position(), 0.5, 1e-3);
    EXPECT_FALSE(once->get_finished());
    // 0.5 s have been mixed already, so 0.6 s more passes the end at 1.0 s.
    mix(0.6);
    EXPECT_TRUE(once->get_finished());
    EXPECT_EQ(mixedPeak(100), 0.0f);

    rt::Ref<AudioChannel> looping = Audio1::play(level(16384), true);
    mix(2.25);
    EXPECT_FALSE(looping->get_finished());
    // Two full rounds are dropped from 2.25 s, which leaves 0.25 s.
    EXPECT_NEAR(looping->get_position(), 0.25, 1e-3);
    looping->stop();
    EXPECT_TRUE(looping->get_finished());
    EXPECT_EQ(mixedPeak(100), 0.0f);
}

TEST_F(MixerTest, GainsThatAreNoNumberAreSilenceAndTheSumIsClamped) {
    rt::Ref<AudioChannel> a = Audio1::play(level(32767), true);
    rt::Ref<AudioChannel> b = Audio1::play(level(32767), true);
    a->set_volume(std::nan(""));
    b->set_volume(INFINITY);
    EXPECT_EQ(mixedPeak(100), 0.0f);
    a->set_volume(3);
    b->set_volume(3);
    // Two nearly full-scale voices add up to well over 1, so exactly 1.0 shows the clamp on the
    // sum.
    EXPECT_EQ(mixedPeak(100), 1.0f);
}

TEST_F(MixerTest, ChannelsRunOutPerKindAndComeBackWhenTheyEnd) {
    std::vector<rt::Ref<AudioChannel>> effects;
    // Looping voices do not end by themselves, so every slot stays taken until one is stopped.
    for (int i = 0; i < platform::AudioMixer::kMaxPlayVoices; ++i) effects.push_back(Audio1::play(level(1), true));
    EXPECT_FALSE(Audio1::play(level(1), false));
    // Music has channels of its own.
    EXPECT_TRUE(Audio1::stream(level(1), false));
    effects.front()->stop();
    EXPECT_TRUE(Audio1::play(level(1), false));
    // A null sound gives no channel even though the music channel above left the effects alone.
    EXPECT_FALSE(Audio1::play(nullptr, false));
    // An empty sound ends at once, looping or not.
    rt::Ref<AudioChannel> empty = Audio1::stream(level(1, 0), true);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->get_finished());
}

TEST_F(MixerTest, WithoutAnOutputDeviceChannelsKeepTimeByThePlatformClock) {
    // SDL has no driver of this name, so opening the device fails and the mixer has to fall back
    // to the clock.
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    Audio1::setDeviceEnabled(true);
    // The capture starts after the device is enabled and still gets the warning, so the device is
    // opened by the first play and not by the switch.
    testing::internal::CaptureStdout();
    rt::Ref<AudioChannel> once = Audio1::play(level(1, 0.5), false);
    rt::Ref<AudioChannel> looping = Audio1::play(level(1), true);
    // The player hears why nothing plays, once.
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.rfind("WARNING: no audio device (", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Streams decode what they pass over: a looping one wraps, a cut one ends.
    const std::string tone = toneBytes();
    rt::Ref<AudioChannel> music =
        Audio1::stream(platform::AssetDecoder::readSound(std::vector<uint8_t>(tone.begin(), tone.end())), true);
    // The last 300 bytes are missing. Though started as looping, this stream has to end when its
    // data runs out.
    rt::Ref<AudioChannel> cut =
        Audio1::stream(platform::AssetDecoder::readSound(std::vector<uint8_t>(tone.begin(), tone.end() - 300)), true);
    ASSERT_TRUE(music && cut);
    // The variable belongs to the whole process, so the unusable name must not stay for later
    // tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setTime(10.3);
    EXPECT_NEAR(once->get_position(), 0.3, 1e-9);
    EXPECT_NEAR(music->get_position(), 0.3, 1e-9);
    setTime(10.6);
    EXPECT_TRUE(once->get_finished());
    EXPECT_NEAR(looping->get_position(), 0.6, 1e-9);
    setTime(11.7);
    // 1.7 s have passed: the one-second loop stands at 0.7, and the music at 0.2 after whole
    // rounds of its own length.
    EXPECT_NEAR(looping->get_position(), 0.7, 1e-9);
    EXPECT_NEAR(music->get_position(), 0.2, 1e-6);
    // Samples passed over are decoded but not kept, so a jump of the clock cannot grow the buffer
    // beyond its fixed size.
    EXPECT_LE(music->bufferedSamples(), int64_t{platform::AudioMixer::kStreamBufferFrames} * 2);
    EXPECT_TRUE(cut->get_finished());
    EXPECT_EQ(Audio1::playing(), 2);
}

// The callback may run between two starts of a batch; the batch still joins the output
// whole, so its voices stand on one sample from then on.
TEST_F(MixerTest, VoicesStartedInOneBatchBeginOnOneSample) {
    rt::Ref<AudioChannel> first, second, third;
    {
        // Voices are held back while this object lives and are released together when the block
        // ends.
        const Audio1::StartBatch together;
        first = Audio1::play(level(1000), false);
        EXPECT_EQ(mixedPeak(300), 0.0f);
        second = Audio1::stream(level(2000), false);
        EXPECT_EQ(mixedPeak(700), 0.0f);
        third = Audio1::play(level(4000), true);
        // A held voice has played nothing yet and must not be mistaken for one that has ended.
        EXPECT_FALSE(first->get_finished());
    }
    std::vector<float> out(2 * 10);
    Audio1::mix(out.data(), 10);
    // Each frame, the first one too, holds all three.
    for (float f : out) EXPECT_NEAR(f, 7000.0f / 32768.0f, 1e-6);
    EXPECT_DOUBLE_EQ(first->get_position(), second->get_position());
    EXPECT_DOUBLE_EQ(first->get_position(), third->get_position());
    // The 300 + 700 frames mixed inside the batch do not count; just the 10 frames after it move
    // the positions.
    EXPECT_NEAR(first->get_position(), 10.0 / 44100.0, 1e-9);
}

// A gain set while the audio thread mixes lands between two buffers: a buffer never holds
// two gains.
TEST_F(MixerTest, AGainChangedWhileMixingLandsInTheNextBuffer) {
    // 60 s outlast the test: 8 rounds of two buffers with 65536 frames each take about 24 s of
    // sound.
    rt::Ref<AudioChannel> c = Audio1::play(level(16384, 60), false);
    constexpr int32_t kFrames = 1 << 16;
    for (int round = 0; round < 8; ++round) {
        c->set_volume(1.0);
        std::vector<float> during(2 * kFrames), after(2 * kFrames);
        std::thread audio([&] { Audio1::mix(during.data(), kFrames); });
        c->set_volume(0.5);
        audio.join();
        Audio1::mix(after.data(), kFrames);
        const float level = during.front();
        // Either order of the two threads is right: 0.5 if the mix began first, 0.25 if the new
        // gain got in before it. What must not happen is a mixture, which the count below rules
        // out.
        EXPECT_TRUE(level == 0.5f || level == 0.25f) << level;
        EXPECT_EQ(std::count(during.begin(), during.end(), level), 2 * kFrames) << "round " << round;
        // The thread has been joined and the gain set, so this buffer has a single possible value.
        EXPECT_EQ(std::count(after.begin(), after.end(), 0.25f), 2 * kFrames);
    }
}

// The real output on SDL's dummy driver: the tone reaches the device's callback at its gain,
// then the channel ends and the output falls silent.
TEST_F(MixerTest, AToneReachesTheOutputDeviceAndEnds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Guards peak, silentBuffers and ended, which the tap uses on the audio thread while the loop
    // below uses them here.
    std::mutex heard;
    float peak = 0;
    int32_t silentBuffers = 0;
    bool ended = false;
    platform::AudioMixer::get().setTap([&](const float* out, int32_t frames) {
        const std::lock_guard<std::mutex> guard(heard);
        float p = 0;
        for (int32_t i = 0; i < frames * 2; ++i) p = std::max(p, std::abs(out[i]));
        peak = std::max(peak, p);
        // Silence before the channel has ended, such as buffers sent ahead of the tone, must not
        // count as the silence after it.
        if (ended && p == 0) ++silentBuffers;
    });
    // 4410 samples at 44100 Hz last 0.1 s, well inside the one-second deadline below.
    std::vector<int16_t> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(32767 * std::sin(i * 2 * M_PI / 100));
    Audio1::setDeviceEnabled(true);
    rt::Ref<AudioChannel> c = Audio1::play(rt::make<platform::Sound>(std::move(tone), 1, 44100), false);
    ASSERT_TRUE(c);
    c->set_volume(0.5);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Asked before the mutex is taken, so the test does not call into the mixer while holding
        // a lock that the tap needs.
        const bool finished = c->get_finished();
        const std::lock_guard<std::mutex> guard(heard);
        ended = finished;
        done = silentBuffers > 0;
    }
    // The tap refers to local variables, so the output is switched off and the tap removed before
    // they are read without the lock and go out of scope.
    Audio1::setDeviceEnabled(false);
    platform::AudioMixer::get().setTap({});
    EXPECT_TRUE(c->get_finished());
    EXPECT_TRUE(done) << "no silence after the tone";
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST_F(MixerTest, DamagedSoundFilesReachTheCallerAsNothingOrAsWhatDecodes) {
    const std::string tone = toneBytes();
    folder.write("data/cut.ogg", tone.substr(0, tone.size() / 2));
    folder.write("data/head.ogg", tone.substr(0, 60));
    std::string flipped = tone;
    // Every seventh byte is inverted from a third of the way in, which leaves the start of the
    // file readable and damages the data after it.
    for (size_t i = flipped.size() / 3; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(~flipped[i]);
    folder.write("data/flipped.ogg", flipped);
    folder.write("data/noise.ogg", std::string(4000, 'x'));
    initDefaults();
    const char* paths[] = {"data/cut", "data/head", "data/flipped", "data/noise"};
    std::vector<rt::Dynamic> got[4];
    for (int i = 0; i < 4; ++i) SoundManager::playSFX(rt::String(paths[i]), false, 1.0, into(got[i]));
    loadAll();
    // Damage must not swallow the callback or repeat it: each request is answered once, with a
    // channel or with null.
    for (const auto& g : got) ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(got[1][0].isNull());
    EXPECT_TRUE(got[3][0].isNull());
    // Whatever started plays to its end.
    mix(1.0);
    // The half file and the flipped one may or may not yield a channel. If they do, it must end
    // within the second mixed above and not hang on bad data.
    for (const auto& g : got) {
        if (channel(g[0])) {
            EXPECT_TRUE(channel(g[0])->get_finished());
        }
    }
}

}  // namespace
}  // namespace soundtest
