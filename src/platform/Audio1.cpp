#include "platform/Audio1.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#include "platform/AssetDecoder.h"
#include "platform/AudioMixer.h"
#include "platform/System.h"

namespace platform {

namespace {

std::mutex audioDeviceMutex;
bool audioDeviceEnabled = true;
SDL_AudioDeviceID audioDevice = 0;
// No device could be opened: channels keep time by the platform clock from then on.
bool audioSilent = false;
double audioSilentClock = -1;

// The sound driver's own messages (a machine without a sound card gets a screenful of them)
// are shown only when asked for; the player gets the one line of goSilent.
bool driverMessagesShown = false;

extern "C" void dropDriverMessage(const char*, int, const char*, int, const char*, ...) {}

// SDL reaches the sound system's library at run time; its message handler is set in the
// same loaded copy, when there is one.
void quietDriverMessages() {
    if (driverMessagesShown) return;
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) library = dlopen("libasound.so.2", RTLD_LAZY);
    if (!library) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(dropDriverMessage);
}

void SDLCALL audioDeviceFill(void*, Uint8* stream, int bytes) {
    AudioMixer::get().mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// No output to be had: the player is told once why nothing is heard, and the channels keep
// time by the clock from then on.
void goSilent() {
    audioSilent = true;
    std::printf("WARNING: no audio device (%s): the game runs without sound\n", SDL_GetError());
    std::fflush(stdout);
}

// Opens the output when it is wanted and not open (again, after the platform shut SDL down).
void ensureAudioDevice() {
    std::lock_guard<std::mutex> guard(audioDeviceMutex);
    if (!audioDeviceEnabled || audioSilent) return;
    if (audioDevice != 0 && SDL_WasInit(SDL_INIT_AUDIO) && SDL_GetAudioDeviceStatus(audioDevice) != SDL_AUDIO_STOPPED)
        return;
    audioDevice = 0;
    quietDriverMessages();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        goSilent();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioDeviceFill;
    SDL_AudioSpec have{};
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audioDevice != 0)
        SDL_PauseAudioDevice(audioDevice, 0);
    else
        goSilent();
}

}  // namespace

rt::Ref<AudioChannel> Audio1::play(const rt::Ref<Sound>& sound, bool loop) {
    if (!sound) return nullptr;
    // Played before it was decoded: decoded here, once.
    if (!sound->get_uncompressedData()) sound->uncompressNow();
    ensureAudioDevice();
    keepTime();
    auto voice =
        AudioMixer::get().start(sound->sharedSamples(), sound->get_channels(), sound->get_sampleRate(), loop, false);
    return voice ? rt::make<AudioChannel>(std::move(voice)) : nullptr;
}

rt::Ref<AudioChannel> Audio1::stream(const rt::Ref<Sound>& sound, bool loop) {
    if (!sound) return nullptr;
    ensureAudioDevice();
    keepTime();
    std::shared_ptr<AudioVoice> voice;
    if (sound->compressed()) {
        // Each channel decodes the shared file on its own, from the start.
        voice =
            AudioMixer::get().startStream(AssetDecoder::SoundStream::open(sound->compressed()), sound->frames(), loop);
    } else {
        // Decoded already (also played as an effect): its samples, on a stream channel.
        voice =
            AudioMixer::get().start(sound->sharedSamples(), sound->get_channels(), sound->get_sampleRate(), loop, true);
    }
    return voice ? rt::make<AudioChannel>(std::move(voice)) : nullptr;
}

void Audio1::beginStarts() {
    AudioMixer::get().beginStarts();
}

void Audio1::endStarts() {
    AudioMixer::get().endStarts();
}

void Audio1::mix(float* out, int32_t frames) {
    AudioMixer::get().mix(out, frames);
}

void Audio1::showDriverMessages(bool shown) {
    std::lock_guard<std::mutex> guard(audioDeviceMutex);
    driverMessagesShown = shown;
}

void Audio1::setDeviceEnabled(bool enabled) {
    std::lock_guard<std::mutex> guard(audioDeviceMutex);
    audioDeviceEnabled = enabled;
    if (!enabled) {
        audioSilent = false;
        audioSilentClock = -1;
    }
    if (!enabled && audioDevice != 0) {
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(audioDevice);
        audioDevice = 0;
    }
}

void Audio1::keepTime() {
    double elapsed = 0;
    {
        std::lock_guard<std::mutex> guard(audioDeviceMutex);
        if (!audioSilent || !audioDeviceEnabled) return;
        const double now = System::get_time();
        if (audioSilentClock >= 0 && now > audioSilentClock) elapsed = now - audioSilentClock;
        audioSilentClock = now;
    }
    AudioMixer::get().advance(elapsed);
}

void Audio1::stopAll() {
    AudioMixer::get().stopAll();
}

int32_t Audio1::playing() {
    return AudioMixer::get().playing();
}

}  // namespace platform
