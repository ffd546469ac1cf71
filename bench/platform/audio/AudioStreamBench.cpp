// Music played from its compressed file against the same sound decoded beforehand: the
// time to mix one second of output, and the samples each channel holds for itself. Then the
// mixer at full load: every decoded voice at once, and the parts of a music streamed
// together, each iteration one second of output in the device's 1,024-frame buffers, with
// the allocations mixing makes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "platform/AssetDecoder.h"
#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "platform/AudioMixer.h"
#include "platform/Register.h"
#include "platform/Sound.h"

// Every allocation of the program is counted, so that a benchmark can tell how many its
// measured part made. The replacements pair malloc with free, which GCC cannot see through
// once it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace platform;

constexpr int32_t kBufferFrames = 1024;
constexpr int32_t kBuffersPerSecond = AudioMixer::kOutputRate / kBufferFrames;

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

// One second of output over voices started from the sound, as many as asked; the CPU
// time per iteration is the time per second of audio.
void mixSecondOf(benchmark::State& state, const rt::Ref<Sound>& sound, bool streamed, int32_t voices) {
    std::vector<rt::Ref<AudioChannel>> channels;
    for (int32_t i = 0; i < voices; ++i) {
        channels.push_back(streamed ? Audio1::stream(sound, true) : Audio1::play(sound, true));
        if (!channels.back()) state.SkipWithError("no free channel");
    }
    std::vector<float> out(kBufferFrames * 2);
    int64_t made = 0;
    for (auto _ : state) {
        const int64_t before = allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < kBuffersPerSecond; ++i) Audio1::mix(out.data(), kBufferFrames);
        made += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = voices;
    state.counters["allocations_per_second"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    Audio1::stopAll();
}

void BM_MixSecondAllDecodedVoices(benchmark::State& state) {
    registerClasses();
    Audio1::setDeviceEnabled(false);
    Audio1::stopAll();
    mixSecondOf(state, AssetDecoder::decodeSound(tone()), false, AudioMixer::kMaxPlayVoices);
}

void BM_MixSecondFourStreamedParts(benchmark::State& state) {
    registerClasses();
    Audio1::setDeviceEnabled(false);
    Audio1::stopAll();
    mixSecondOf(state, AssetDecoder::readSound(tone()), true, 4);
}

}  // namespace

BENCHMARK(BM_MixSecondAllDecodedVoices)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MixSecondFourStreamedParts)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MixSecondStreamed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixSecondDecoded)->Unit(benchmark::kMicrosecond);
