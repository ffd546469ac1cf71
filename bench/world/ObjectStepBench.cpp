// The object frame step at the size a busy area meets: 1,000 objects whose bodies move
// every update, each following its body into its view and telling its listeners.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "WorldClasses.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/Register.h"
#include "render/Register.h"
#include "runtime/Function.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "world/area/Area.h"
#include "world/info/BaseInfo.h"
#include "world/state/GameState.h"
#include "world/objects/Object.h"
#include "world/info/ObjectInfo.h"

namespace {

void BM_ObjectFrameStep(benchmark::State& state) {
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    quonda::registerClasses();
    quonda::particles::registerClasses();
    render::registerClasses();
    worldbench::registerWorldClasses();
    world::BaseInfo::reset();
    // With a one-line frame script when the argument is 1.
    const std::string text =
        std::string(R"(<object self="2" block="258"><shape type="box" width="1" height="1" depth="1"/>)") +
        (state.range(0) ? "<onFrame>this.bob_f = this.bob_f + frames;</onFrame>" : "") + "</object>";
    auto def = world::BaseInfo::create<world::ObjectInfo>(
        rt::String("mover"), rt::String("object"),
        rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                               rt::String("data/core/")));
    auto game = rt::make<world::GameState>();
    auto area = rt::make<world::Area>(4, 4, 1);
    area->world->setGravity(0, 0, 0);
    std::vector<rt::Ref<world::Object>> objects;
    // Counts "body_moved": every object should move on every update.
    int64_t moved = 0;
    const rt::Dynamic count = rt::makeFunction([&moved](rt::Args) {
        ++moved;
        return rt::Dynamic();
    });
    for (int i = 0; i < 1000; ++i) {
        auto o = rt::Ref<world::Object>(def->create(rt::Dynamic(game), false).as<world::Object>());
        o->addToArea(area);
        area->world->addRigidBody(o->body);
        o->setPosition(1 + (i % 30) * 2, 1 + (i / 30) * 2, 2);
        o->body->setLinearVelocity(0.5, 0.25, 0);
        o->body->setAngularVelocity(0, 0, 0.5);
        o->addEventListener(rt::String(world::Object::BODY_MOVED), count);
        objects.push_back(o);
    }
    const rt::Dynamic update{rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0)};
    for (auto _ : state) {
        state.PauseTiming();
        // Kept moving: a body left alone falls asleep and the step would have nothing to do.
        for (const auto& o : objects) o->body->setLinearVelocity(0.5, 0.25, 0);
        area->world->step(1.0 / 60);
        state.ResumeTiming();
        for (const auto& o : objects) o->handle_frame(update);
    }
    state.counters["objects"] = double(objects.size());
    state.counters["moved"] = benchmark::Counter(double(moved), benchmark::Counter::kAvgIterations);
    for (const auto& o : objects) o->remove();
    objects.clear();
    world::BaseInfo::reset();
}
BENCHMARK(BM_ObjectFrameStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
