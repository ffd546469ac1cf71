/*
 * Starts loading a sound as soon as the record is constructed, and hands the result to the base
 * class through soundLoaded, which is bound as the loader's callback.
 */
#include "quonda/common/SoundData.h"

#include "quonda/common/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::common {

SoundData::SoundData(const rt::String& path) {
    Assets::loadSound(path, rt::bindMethod(this, &SoundData::soundLoaded));
}

void SoundData::soundLoaded(const rt::Dynamic& sound) {
    complete(sound);
}

// The inherited asset field is exposed to scripts under the name "sound".
void SoundData::reflect(rt::ClassBuilder<SoundData>& c) {
    c.name("com.brellwick.quonda.common.SoundData")
        .ctor<rt::String>()
        .field("sound", &SoundData::asset)
        .field("onComplete", &SoundData::onComplete)
        .field("loading", &SoundData::loading)
        .method("addComplete", &SoundData::addComplete)
        .method("soundLoaded", &SoundData::soundLoaded);
}

}  // namespace quonda::common
