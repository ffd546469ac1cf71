// Music played from its compressed file against the same sound decoded beforehand: the
// time to mix one second of output, and the samples each channel holds for itself.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/AssetDecoder.h"
#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "platform/AudioMixer.h"
#include "platform/Register.h"
#include "platform/Sound.h"

namespace {

using namespace platform;

std::vector<uint8_t> tone() {
    std::ifstream in(AUDIO_TONE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void mixSecond(benchmark::State& state, bool streamed) {
    registerClasses();
    Audio1::setDeviceEnabled(false);
    Audio1::stopAll();
    rt::Ref<Sound> sound = streamed ? AssetDecoder::readSound(tone()) : AssetDecoder::decodeSound(tone());
    rt::Ref<AudioChannel> channel = streamed ? Audio1::stream(sound, true) : Audio1::play(sound, true);
    std::vector<float> out(1024 * 2);
    int64_t most = 0;
    for (auto _ : state) {
        for (int i = 0; i < AudioMixer::kOutputRate / 1024; ++i) {
            Audio1::mix(out.data(), 1024);
            most = std::max(most, channel->bufferedSamples());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["channel_samples"] = static_cast<double>(most);
    state.counters["sound_samples"] = static_cast<double>(sound->samples().size());
    Audio1::stopAll();
}

void BM_MixSecondStreamed(benchmark::State& state) {
    mixSecond(state, true);
}
void BM_MixSecondDecoded(benchmark::State& state) {
    mixSecond(state, false);
}

}  // namespace

BENCHMARK(BM_MixSecondStreamed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixSecondDecoded)->Unit(benchmark::kMicrosecond);
