#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AssetDecoder.h"
#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "platform/AudioMixer.h"
#include "platform/Register.h"
#include "platform/Sound.h"

namespace platform {
namespace {

std::vector<uint8_t> toneFile() {
    std::ifstream in(std::string(PLATFORM_FIXTURES_DIR) + "/tone.ogg", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Music as the loader hands it over: the file, compressed.
rt::Ref<Sound> compressed(std::vector<uint8_t> bytes) {
    return AssetDecoder::readSound(std::move(bytes));
}

// The output mixed by hand, as the audio thread would, in pieces of the given size; the
// largest buffer the channel held meanwhile is kept.
struct Output {
    std::vector<float> samples;
    int64_t mostBuffered = 0;
};

Output mixed(const rt::Ref<AudioChannel>& channel, double seconds, int32_t piece = 512) {
    Output out;
    std::vector<float> part(static_cast<size_t>(piece) * 2);
    for (auto frames = static_cast<int64_t>(seconds * AudioMixer::kOutputRate); frames > 0; frames -= piece) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(frames, piece));
        Audio1::mix(part.data(), n);
        out.samples.insert(out.samples.end(), part.begin(), part.begin() + 2 * n);
        out.mostBuffered = std::max(out.mostBuffered, channel->bufferedSamples());
    }
    return out;
}

class AudioStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerClasses(); }
    void SetUp() override {
        Audio1::setDeviceEnabled(false);
        Audio1::stopAll();
    }
    void TearDown() override { Audio1::stopAll(); }
};

TEST_F(AudioStreamTest, AStreamPlaysWhatTheDecodedSoundPlaysFromABufferOfAFewFrames) {
    const std::vector<uint8_t> file = toneFile();
    rt::Ref<Sound> decoded = AssetDecoder::decodeSound(file);
    ASSERT_TRUE(decoded);
    rt::Ref<AudioChannel> played = Audio1::play(decoded, false);
    ASSERT_TRUE(played);
    const Output heard = mixed(played, 0.6);
    EXPECT_TRUE(played->get_finished());
    EXPECT_EQ(played->bufferedSamples(), 0);

    rt::Ref<Sound> music = compressed(file);
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->get_uncompressedData());
    // Longer than the buffer, so a stream holding it whole would show.
    const int64_t whole = int64_t{11025} * 2;
    ASSERT_GT(whole, int64_t{AudioMixer::kStreamBufferFrames} * 2);
    rt::Ref<AudioChannel> streamed = Audio1::stream(music, false);
    ASSERT_TRUE(streamed);
    EXPECT_DOUBLE_EQ(streamed->get_length(), played->get_length());
    const Output streamedOut = mixed(streamed, 0.25);
    EXPECT_NEAR(streamed->get_position(), 0.25, 1e-3);
    EXPECT_FALSE(streamed->get_finished());
    const Output rest = mixed(streamed, 0.35);
    EXPECT_TRUE(streamed->get_finished());
    EXPECT_DOUBLE_EQ(streamed->get_position(), streamed->get_length());
    EXPECT_EQ(streamed->bufferedSamples(), 0);

    EXPECT_GT(streamedOut.mostBuffered, 0);
    EXPECT_LE(std::max(streamedOut.mostBuffered, rest.mostBuffered), int64_t{AudioMixer::kStreamBufferFrames} * 2);
    std::vector<float> all = streamedOut.samples;
    all.insert(all.end(), rest.samples.begin(), rest.samples.end());
    // Past the end (0.5 s) both are silent, so the two lengths mixed may differ by a frame.
    ASSERT_GE(std::min(all.size(), heard.samples.size()), size_t{44100});
    for (size_t i = 0; i < std::min(all.size(), heard.samples.size()); ++i)
        ASSERT_FLOAT_EQ(all[i], heard.samples[i]) << "at " << i;
    // Played, the music was never decoded in full.
    EXPECT_FALSE(music->get_uncompressedData());
}

TEST_F(AudioStreamTest, ALoopingStreamStartsOverUntilStoppedAndStreamChannelsRunOut) {
    rt::Ref<Sound> music = compressed(toneFile());
    ASSERT_TRUE(music);
    rt::Ref<AudioChannel> looping = Audio1::stream(music, true);
    // Large pieces, each longer than the sound: the passes wrap inside one piece.
    const Output out = mixed(looping, 1.25, 30000);
    EXPECT_FALSE(looping->get_finished());
    EXPECT_NEAR(looping->get_position(), 0.25, 1e-3);
    EXPECT_NEAR(looping->get_length(), 0.5, 1e-9);
    EXPECT_LE(out.mostBuffered, int64_t{AudioMixer::kStreamBufferFrames} * 2);
    // The second pass sounds like the first.
    const size_t pass = static_cast<size_t>(AudioMixer::kOutputRate) / 2 * 2;
    for (size_t i = 2000; i < 2100; ++i) EXPECT_NEAR(out.samples[i], out.samples[i + pass], 1e-3);
    looping->set_volume(0.5);
    EXPECT_EQ(looping->get_volume(), 0.5);

    std::vector<rt::Ref<AudioChannel>> more;
    for (int i = 1; i < AudioMixer::kMaxStreamVoices; ++i) more.push_back(Audio1::stream(music, true));
    for (const auto& c : more) EXPECT_TRUE(c);
    EXPECT_FALSE(Audio1::stream(music, true));
    looping->stop();
    EXPECT_TRUE(looping->get_finished());
    EXPECT_EQ(looping->bufferedSamples(), 0);
    EXPECT_TRUE(Audio1::stream(music, true));
    EXPECT_FALSE(Audio1::stream(nullptr, true));
    Audio1::stopAll();

    // Played as an effect, the sound is decoded first; streamed after that, it plays from its
    // samples, which no channel copies.
    rt::Ref<AudioChannel> effect = Audio1::play(music, false);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(music->get_uncompressedData());
    EXPECT_NEAR(effect->get_length(), 0.5, 1e-9);
    rt::Ref<AudioChannel> fromSamples = Audio1::stream(music, false);
    ASSERT_TRUE(fromSamples);
    mixed(fromSamples, 0.6);
    EXPECT_TRUE(effect->get_finished());
    EXPECT_TRUE(fromSamples->get_finished());
    EXPECT_EQ(fromSamples->bufferedSamples(), 0);
}

TEST_F(AudioStreamTest, DamagedMusicEndsItsChannelEvenWhenItLoops) {
    const std::vector<uint8_t> tone = toneFile();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (size_t keep : {tone.size() - 1, tone.size() - 200, size_t{3900}, size_t{3700}})
        cases.push_back({"cut", std::vector<uint8_t>(tone.begin(), tone.begin() + static_cast<ptrdiff_t>(keep))});
    // Bytes of the audio pages changed, the set-up headers left whole.
    std::vector<uint8_t> flipped = tone;
    for (size_t i = 3800; i < flipped.size(); i += 5) flipped[i] = static_cast<uint8_t>(~flipped[i]);
    cases.push_back({"flipped", flipped});
    // A last page claiming far more than the file holds.
    std::vector<uint8_t> boast = tone;
    for (size_t at = boast.size() - 14; at-- > 0;)
        if (boast[at] == 'O' && boast[at + 1] == 'g' && boast[at + 2] == 'g' && boast[at + 3] == 'S') {
            boast[at + 6 + 3] = 0x40;
            break;
        }
    cases.push_back({"boasting", boast});

    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Ref<Sound> music = compressed(c.bytes);
        if (!music) continue;  // refused by the loader: the music never starts
        ++opened;
        rt::Ref<AudioChannel> channel = Audio1::stream(music, true);
        ASSERT_TRUE(channel);
        const Output out = mixed(channel, 2.0, 4096);
        EXPECT_TRUE(channel->get_finished());
        EXPECT_LE(channel->get_position(), channel->get_length());
        EXPECT_LT(channel->get_length(), 0.6);  // what the pass gave
        for (float f : out.samples) ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
    }
    EXPECT_GE(opened, 3);

    // Bytes changed at random all over the audio pages: whatever opens plays within its
    // buffer, stays in range and ends where it does not loop.
    uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int variant = 0; variant < 16; ++variant) {
        SCOPED_TRACE(variant);
        std::vector<uint8_t> bytes = tone;
        for (int k = 0; k < 8; ++k) bytes[3600 + next() % (bytes.size() - 3600)] = static_cast<uint8_t>(next());
        rt::Ref<Sound> music = compressed(bytes);
        if (!music) continue;
        rt::Ref<AudioChannel> channel = Audio1::stream(music, false);
        ASSERT_TRUE(channel);
        for (int piece = 0; piece < 20 && !channel->get_finished(); ++piece) {
            const Output out = mixed(channel, 0.25, 4096);
            EXPECT_LE(out.mostBuffered, int64_t{AudioMixer::kStreamBufferFrames} * 2);
            for (float f : out.samples) ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
        }
        EXPECT_TRUE(channel->get_finished());
    }
    // A file that is no sound at all is refused.
    EXPECT_FALSE(compressed(std::vector<uint8_t>(tone.begin(), tone.begin() + 2000)));
    EXPECT_FALSE(compressed(std::vector<uint8_t>(4000, 'x')));
}

}  // namespace
}  // namespace platform
