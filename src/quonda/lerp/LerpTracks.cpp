#include "quonda/lerp/LerpTracks.h"

#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"

namespace quonda::lerp {

rt::Ref<rt::ArrayObj> LerpTracks::remove;

LerpTracks::LerpTracks() : complete(rt::makeArray()) {}

rt::Dynamic LerpTracks::createTrack(const rt::Dynamic& keyframeClass) {
    return rt::Dynamic(rt::make<LerpTrack>(keyframeClass));
}

rt::Ref<LerpTrack> LerpTracks::lerpTrack(const rt::Dynamic& keyframeClass) {
    const rt::Dynamic t = getTrack(keyframeClass);
    if (auto* track = t.as<LerpTrack>()) return rt::Ref<LerpTrack>(track);
    auto track = rt::make<LerpTrack>(keyframeClass);
    map().set(keyOf(keyframeClass), rt::Dynamic(track));
    return track;
}

void LerpTracks::advanceTrack(const rt::Dynamic& keyframeClass, const rt::Dynamic& object, double dt) {
    const rt::String key = keyOf(keyframeClass);
    if (!map().exists(key)) return;
    rt::Ref<LerpTracks> keep(this);
    rt::Ref<rt::ArrayObj> done(&rt::scratch(complete));
    done->items.clear();
    rt::Ref<LerpTrack> track = lerpTrack(keyframeClass);
    if (!track->advanceFrame(object, dt, done.get())) map().remove(key);
    runCallbacks();
}

void LerpTracks::advanceFrame(const rt::Dynamic& object, double dt) {
    rt::Ref<LerpTracks> keep(this);
    rt::Ref<rt::StringMap> table(&map());
    rt::Ref<rt::ArrayObj> done(&rt::scratch(complete));
    rt::Ref<rt::ArrayObj> names(&rt::scratch(remove));
    done->items.clear();
    names->items.clear();
    // The pass holds each value while it visits it.
    order_.forEach(*table, [&](const rt::String& key, const rt::Dynamic& value) {
        auto* track = value.as<LerpTrack>();
        if (!track || !track->advanceFrame(object, dt, done.get())) names->items.emplace_back(key);
    });
    for (const rt::Dynamic& name : names->items)
        if (name.isString()) table->remove(name.asString());
    names->items.clear();
    runCallbacks();
}

void LerpTracks::runCallbacks() {
    if (!complete || complete->items.empty()) return;
    std::vector<rt::Dynamic> nested;
    const bool outer = !runningBusy_;
    std::vector<rt::Dynamic>& list = outer ? running_ : nested;
    // The spare list is emptied on every exit, a failing callback's included, so that no
    // callback outlives its pass there; its capacity stays for the next pass.
    struct Release {
        LerpTracks& set;
        bool outer;
        ~Release() {
            if (!outer) return;
            set.running_.clear();
            set.runningBusy_ = false;
        }
    } release{*this, outer};
    runningBusy_ = true;
    list.swap(complete->items);
    for (const rt::Dynamic& f : list) rt::callFunction(rt::Dynamic(), f, rt::Args());
}

bool LerpTracks::isEmpty() {
    // Asked after every pass: read in place, as nothing here runs a script that could change
    // the table (a removed entry's place holds null).
    const rt::StringMap& table = map();
    for (size_t i = 0, n = table.positions(); i < n; ++i)
        if (auto* t = table.valueAt(i).as<LerpTrack>(); t && t->hasKeyframes()) return false;
    return true;
}

void LerpTracks::reflect(rt::ClassBuilder<LerpTracks>& c) {
    c.name("com.brellwick.quonda.lerp.LerpTracks")
        .parent<Tracks>()
        .ctor<>()
        .field("complete", &LerpTracks::complete)
        // Listed after the set's own field, as the most derived class's fields come first.
        .field("tracks", &LerpTracks::tracks)
        .staticField("remove", &LerpTracks::remove)
        .method("createTrack", &LerpTracks::createTrack)
        .method("advanceTrack", &LerpTracks::advanceTrack)
        .method("advanceFrame", &LerpTracks::advanceFrame)
        .method("isEmpty", &LerpTracks::isEmpty)
        .method("nextFrame", &LerpTracks::nextFrame);
}

}  // namespace quonda::lerp
