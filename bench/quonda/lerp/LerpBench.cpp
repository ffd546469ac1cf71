// Tween passes and keyframe animation loading.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/AnimationTrack.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/lerp/Register.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace {

using namespace quonda::lerp;

void registerAll() {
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

}  // namespace
