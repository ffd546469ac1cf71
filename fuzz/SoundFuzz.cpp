// Sound files through the asset decoder: any bytes give nothing or whole frames of 1 to 8
// channels at a plausible rate, never more samples than the limit.

#include "FuzzTarget.h"
#include "platform/AssetDecoder.h"
#include "platform/Sound.h"

QUONDA_FUZZ_TARGET(sound) {
    using platform::AssetDecoder;
    const rt::Ref<platform::Sound> sound = AssetDecoder::decodeSound(std::vector<uint8_t>(data, data + size));
    if (!sound) return;
    const int32_t channels = sound->get_channels();
    if (channels < 1 || channels > 8 || sound->get_sampleRate() <= 0)
        quonda::fuzz::invariantBroken("sound", "channels or rate outside the limits");
    if (sound->samples().size() % static_cast<size_t>(channels) != 0)
        quonda::fuzz::invariantBroken("sound", "a partial frame of samples");
    if (static_cast<int64_t>(sound->samples().size()) > AssetDecoder::kMaxSoundSamples)
        quonda::fuzz::invariantBroken("sound", "more samples than the limit");
}
