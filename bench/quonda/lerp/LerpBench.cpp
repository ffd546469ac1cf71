// Tween passes, keyframe animation loading and playing, and keyframe lookups. Allocation
// counts are the whole program's operator new. Targets (Release, fake back end, no platform
// running): 1,000 on-stage tweened sprites of three tweens each advanced by one "enterFrame"
// in 0.75 ms, allocating no more than one keyframe per running tween; 1,000 objects playing
// a three-track animation in 0.75 ms a frame; a lookup in a 10,000-key track in 100 ns,
// without allocating on an exact hit.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Register.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/AnimationTrack.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/lerp/Register.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Register.h"
#include "support/AllocationCount.h"

namespace {

using namespace quonda::lerp;

void registerAll() {
    rt::registerRuntimeClasses();
    quonda::event::registerClasses();
    quonda::registerClasses();
    quonda::display::registerClasses();
    registerClasses();
}

// One frame of a sprite with three running tweens (alpha, position, scale), restarted as
// they finish.
void BM_TweenPass(benchmark::State& state) {
    registerAll();
    auto target = rt::make<quonda::display::DisplayObjectContainer>();
    const rt::Dynamic object(static_cast<rt::RefObj*>(target.get()));
    auto set = rt::make<LerpTracks>();
    auto start = [&](const rt::Ref<keyframe::Keyframe>& k) {
        set->lerpTrack(rt::classOf(rt::Dynamic(k)))->setLerp(object, k, 1000);
    };
    int n = 0;
    for (auto _ : state) {
        if (n++ % 1000 == 0) {
            start(rt::make<keyframe::AlphaKeyframe>(n % 2));
            start(rt::make<keyframe::PositionKeyframe>(n, -n));
            start(rt::make<keyframe::ScaleKeyframe>(2, 0.5));
        }
        set->advanceFrame(object, 1);
    }
}
BENCHMARK(BM_TweenPass);

// Loading a track whose keys come in falling frame order.
void BM_LoadFallingKeys(benchmark::State& state) {
    registerAll();
    const int n = static_cast<int>(state.range(0));
    std::string text = "<track>";
    for (int i = n; i > 0; --i) text += "<key frame=\"" + std::to_string(i) + "\" x=\"1\"/>";
    text += "</track>";
    rt::Ref<platform::Xml> e = platform::Xml::parse(rt::String(text))->firstElement();
    const rt::Dynamic cls = rt::registerClass<keyframe::XKeyframe>()->classValue();
    for (auto _ : state) {
        auto t = rt::make<AnimationTrack>(cls);
        t->load(e.get());
        benchmark::DoNotOptimize(t->keyframeCount());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_LoadFallingKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity();

int64_t allocationsNow() {
    return benchsupport::allocations.load(std::memory_order_relaxed);
}

// An application as the stage, without a platform, that sends "enterFrame" events of one
// frame; count display objects of the kind made by make() are on its stage.
template <class T, class Make>
struct Stage {
    rt::Ref<quonda::app::Application> app;
    rt::Ref<quonda::event::FloatEvent> frame;
    std::vector<rt::Ref<T>> objects;

    Stage(int count, Make make) {
        registerAll();
        quonda::app::Application::setInstance(nullptr);
        app = rt::make<quonda::app::Application>();
        frame = rt::make<quonda::event::FloatEvent>(rt::String(quonda::event::Event::ENTER_FRAME), 1.0);
        for (int i = 0; i < count; ++i) {
            objects.push_back(make(i));
            app->root->addChild(objects.back().get());
        }
    }
    ~Stage() {
        app->root->removeAll();
        objects.clear();
        app = nullptr;
        quonda::app::Application::setInstance(nullptr);
    }
    void enterFrame() { app->dispatchEvent(frame.get()); }
    // Frames after the first two, with their allocations: an animation's first frame lands on
    // its first keys, and the first frame between keys makes each track's blend, which later
    // frames make again in place.
    void measureFrames(benchmark::State& state) {
        enterFrame();
        enterFrame();
        const int64_t before = allocationsNow();
        for (auto _ : state) enterFrame();
        state.counters["allocs/frame"] = double(allocationsNow() - before) / double(state.iterations());
    }
};

// One "enterFrame" of 1,000 sprites on the stage, each with three running tweens (alpha,
// position, scale) long enough never to finish here.
void BM_OnStageSpritesFrame(benchmark::State& state) {
    const auto make = [](int i) {
        auto s = rt::make<LerpSprite>();
        s->lerp(rt::make<keyframe::AlphaKeyframe>(0), 1e9);
        s->lerp(rt::make<keyframe::PositionKeyframe>(100 + i, 50), 1e9);
        s->lerp(rt::make<keyframe::ScaleKeyframe>(2, 0.5), 1e9);
        return s;
    };
    Stage<LerpSprite, decltype(make)> stage(1000, make);
    stage.measureFrames(state);
    state.counters["tweens"] = 3000;
}
BENCHMARK(BM_OnStageSpritesFrame)->Unit(benchmark::kMicrosecond);

// One "enterFrame" of 1,000 objects on the stage playing a loaded animation of three tracks
// (alpha, position, scale) of three keys each, looping over 120 frames.
void BM_AnimatedObjectsFrame(benchmark::State& state) {
    registerAll();
    const rt::Dynamic lerp(platform::Xml::parse(rt::String(R"(<lerp>
        <track type="alpha"><key frame="0"/><key frame="60" alpha="0.5"/><key frame="120"/></track>
        <track type="position"><key frame="0"/><key frame="60" x="40" y="-20"/><key frame="120"/></track>
        <track type="scale"><key frame="0"/><key frame="60" sx="2" sy="0.5"/><key frame="120"/></track>
        </lerp>)"))
                               ->firstElement());
    const auto make = [&](int) {
        auto o = rt::make<AnimatedObject>();
        o->load(lerp);
        return o;
    };
    Stage<AnimatedObject, decltype(make)> stage(1000, make);
    stage.measureFrames(state);
}
BENCHMARK(BM_AnimatedObjectsFrame)->Unit(benchmark::kMicrosecond);

// Lookups in a track of 10,000 keys two frames apart: on a key (arg 1) or between two,
// which makes the interpolated keyframe (arg 0).
void BM_GetKeyframe(benchmark::State& state) {
    registerAll();
    const int kKeys = int(state.range(1));
    std::string text = "<track>";
    for (int i = 0; i < kKeys; ++i)
        text += "<key frame=\"" + std::to_string(2 * i) + "\" x=\"" + std::to_string(i % 7) + "\"/>";
    text += "</track>";
    rt::Ref<platform::Xml> e = platform::Xml::parse(rt::String(text))->firstElement();
    auto track = rt::make<AnimationTrack>(rt::registerClass<keyframe::XKeyframe>()->classValue());
    track->load(e.get());
    const bool exact = state.range(0) != 0;
    const int stride = 3779 % kKeys;
    // A fixed scatter of frames over the track, so that the search is not always the same.
    int32_t i = 0;
    const int64_t before = allocationsNow();
    for (auto _ : state) {
        i = (i + stride) % kKeys;
        benchmark::DoNotOptimize(track->getKeyframe(2.0 * i + (exact ? 0 : 1)));
    }
    state.counters["allocs/lookup"] = double(allocationsNow() - before) / double(state.iterations());
}
BENCHMARK(BM_GetKeyframe)->Args({1, 10000})->Args({0, 10000})->Args({1, 127});

}  // namespace
