/*
 * Keeps a map from the full name of a keyframe class to its track. The methods that take a class
 * turn it into a key through keyOf, so they agree on the name and raise the same errors for a bad
 * value. They reach the table through map rather than through the field.
 */
#include "quonda/lerp/Tracks.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"

namespace quonda::lerp {

Tracks::Tracks() : tracks(rt::make<rt::StringMap>()) {}

rt::String Tracks::keyOf(const rt::Dynamic& keyframeClass) {
    if (keyframeClass.isNull()) rt::nullObjectReference();
    if (!rt::isClassValue(keyframeClass)) rt::invalidCast();
    return rt::className(keyframeClass);
}

rt::StringMap& Tracks::map() {
    return rt::scratch(tracks);
}

bool Tracks::hasTrack(const rt::Dynamic& keyframeClass) {
    return map().exists(keyOf(keyframeClass));
}

rt::Dynamic Tracks::getTrack(const rt::Dynamic& keyframeClass) {
    const rt::String key = keyOf(keyframeClass);
    if (map().exists(key)) return map().get(key);
    rt::Dynamic track = createTrack(keyframeClass);
    // Stores whatever createTrack returned, the base class's null included. The map is fetched
    // again instead of being held in a reference across that virtual call, which could replace the
    // tracks field.
    map().set(key, track);
    return track;
}

void Tracks::removeTrack(const rt::Dynamic& keyframeClass) {
    map().remove(keyOf(keyframeClass));
}

rt::Ref<rt::ArrayObj> Tracks::getTracks() {
    auto out = rt::makeArray();
    for (const rt::String& name : map().keys()) {
        // By name: the tracks are keyed by the names of the keyframe classes an animation's
        // XML or a script gave; a name no class is registered under reads null.
        const rt::ClassInfo* c = rt::ClassRegistry::find(name.view());
        // A null still takes its place, so the array is as long as the list of keys.
        out->items.push_back(c ? c->classValue() : rt::Dynamic());
    }
    return out;
}

rt::Dynamic Tracks::createTrack(const rt::Dynamic&) {
    return rt::Dynamic();
}

void Tracks::reflect(rt::ClassBuilder<Tracks>& c) {
    c.name("com.brellwick.quonda.lerp.Tracks")
        .ctor<>()
        .field("tracks", &Tracks::tracks)
        .method("hasTrack", &Tracks::hasTrack)
        .method("getTrack", &Tracks::getTrack)
        .method("removeTrack", &Tracks::removeTrack)
        .method("getTracks", &Tracks::getTracks)
        .method("createTrack", &Tracks::createTrack);
}

}  // namespace quonda::lerp
