// The engine's display objects on the stage of a running game root, as scripts may spoil
// them: the first byte picks the class, and each following step either writes a hostile
// value (null, or a value of the wrong kind) into one of the object's reference fields or
// into one field of what such a field holds, or drives the object (shown, frames, resized,
// its methods called with nulls, hidden, collected). Script errors are answers; a crash, a
// sanitizer report or a native exception breaks the invariant.

#include <memory>

#include "FuzzTarget.h"
#include "game/Main.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/AssetFolder.h"
#include "support/GameRootLife.h"
#include "support/HostileSweep.h"

namespace {

using testsupport::HostileSweep;

// A game root at its title screen over the fake platform, with the sweep over it. Frames
// run their steps without drawing: what a frame draws is the renderer's, not the swept
// object's, and drawing would cost most of each input.
struct Stage {
    testsupport::AssetFolder folder{"fuzz-stage"};
    rt::Ref<game::Main> root;
    std::unique_ptr<HostileSweep> sweep;
    // What the stage shows between inputs.
    HostileSweep::Snapshot shown;
    // A collection examines the whole game root, reached from the region every input
    // touches: it would cost more than the input. An input may ask for one itself (the
    // Collect action); otherwise the garbage of a few inputs goes at once.
    static constexpr int kCollectEvery = 16;
    int sinceCollection = 0;

    Stage() {
        testsupport::startFakePlatform(1.0 / 50);
        quonda::common::TraceOutput::set(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }));
        root = testsupport::makeGameRoot(folder, R"(<title id="default"/>)");
        testsupport::pumpUntil([this] { return !root->loading; });
        quonda::common::TraceOutput::set(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }));
        sweep = std::make_unique<HostileSweep>(
            *root, [](const std::string& what) { quonda::fuzz::invariantBroken("stage", what); });
        root->drawsFrames = false;
        shown = sweep->stageSnapshot();
    }
    ~Stage() {
        sweep.reset();
        testsupport::endGameRoot(root);
        rt::Collector::collect();
    }
};

void spoil(HostileSweep& sweep, const rt::Dynamic& o, quonda::fuzz::FuzzInput& in) {
    const auto fields = HostileSweep::writableReferenceFields(o);
    if (fields.empty()) return;
    const rt::MemberInfo* f = fields[in.pick(static_cast<uint32_t>(fields.size()))];
    const auto& values = HostileSweep::values();
    const HostileSweep::Value& v = values[in.pick(static_cast<uint32_t>(values.size()))];
    if (in.byte() % 4 != 0) {
        sweep.write(o, f, v);
        return;
    }
    // One level down: a field of what f holds.
    rt::Dynamic held;
    sweep.step("read " + f->name, [&] { held = rt::readMember(o, f->name, false); });
    const rt::RefObj* obj = held.isObject() ? held.asObject() : nullptr;
    if (!obj || !obj->classInfo()) return;
    const auto inner = HostileSweep::writableReferenceFields(held);
    if (!inner.empty()) sweep.write(held, inner[in.pick(static_cast<uint32_t>(inner.size()))], v);
}

void run(Stage& stage, const uint8_t* data, size_t size) {
    quonda::fuzz::FuzzInput in(data, size);
    HostileSweep& sweep = *stage.sweep;
    const auto& classes = sweep.classes();
    if (classes.empty()) return;
    const rt::ClassInfo* c = classes[in.pick(static_cast<uint32_t>(classes.size()))];
    sweep.context = c->fullName();
    rt::Dynamic o = sweep.make(c);
    if (o.isNull()) return;
    constexpr auto kActions = static_cast<uint32_t>(HostileSweep::Action::Count);
    for (int n = 0; n < 32 && !in.empty(); ++n) {
        const uint8_t op = in.byte();
        if (op < 96)
            spoil(sweep, o, in);
        else
            sweep.act(o, static_cast<HostileSweep::Action>(op % kActions));
    }
    sweep.act(o, HostileSweep::Action::Hide);
    o = rt::Dynamic();
    // Each input starts from the same stage: whatever this one opened goes.
    sweep.restoreStage(stage.shown);
    if (++stage.sinceCollection < Stage::kCollectEvery) return;
    stage.sinceCollection = 0;
    sweep.step("collected", [] { rt::Collector::collect(); });
}

}  // namespace

QUONDA_FUZZ_TARGET(stage) {
    quonda::fuzz::setUpEngine();
    if (size == 0) return;
#ifdef QUONDA_FUZZ_ENTRY
    // Setting a game root up takes far longer than an input: one serves the whole run.
    static Stage* stage = new Stage();
    run(*stage, data, size);
#else
    // Among the other targets of the replaying test, which set the engine up their own way.
    Stage stage;
    run(stage, data, size);
#endif
}
