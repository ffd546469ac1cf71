#include "quonda/lerp/LerpTracks.h"

#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"

namespace quonda::lerp {

LerpTracks::LerpTracks() : tracks(rt::make<rt::StringMap>()) {}

rt::Ref<LerpTrack> LerpTracks::getTrack(const rt::Dynamic& keyframeClass) {
    const rt::String name = rt::className(keyframeClass);
    // A table a script cleared is made again for the new track.
    rt::StringMap& table = rt::scratch(tracks);
    const rt::Dynamic found = table.get(name);
    if (auto* t = found.as<LerpTrack>()) return rt::Ref<LerpTrack>(t);
    auto t = rt::make<LerpTrack>();
    table.set(name, rt::Dynamic(t));
    return t;
}

void LerpTracks::advanceFrame(const rt::Dynamic& target, double dt) {
    // The keys first: a callback may add or remove tracks while this runs, or clear the
    // table, which ends the frame's tweens.
    if (!tracks) return;
    for (const rt::String& key : tracks->keys()) {
        if (!tracks) return;
        rt::Ref<LerpTrack> track(tracks->get(key).as<LerpTrack>());
        if (!track || !track->advance(target, dt)) continue;
        // A callback of an earlier track may have put a new tween in its place.
        if (tracks && tracks->get(key).asObject() == track.get()) tracks->remove(key);
        if (!track->onComplete.isNull()) rt::callFunction(rt::Dynamic(), track->onComplete, rt::Args());
    }
}

void LerpTracks::reflect(rt::ClassBuilder<LerpTracks>& c) {
    c.name("com.brellwick.quonda.lerp.LerpTracks")
        .ctor<>()
        .field("tracks", &LerpTracks::tracks)
        .method("getTrack", &LerpTracks::getTrack)
        .method("advanceFrame", &LerpTracks::advanceFrame);
}

}  // namespace quonda::lerp
