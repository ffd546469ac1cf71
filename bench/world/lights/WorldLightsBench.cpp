// The world's billboards, sounds and tweened objects at the sizes a busy area meets, over
// the fake platform. Targets:
// - 2,000 billboards over 64 chunks and 4 sheets, animated at 10 fps, a tenth of them
//   moving on each update: the area's update, the registry and the rebuild of the dirty
//   batches within 1.5 ms an update; with nothing moving or animating within 0.1 ms and no
//   allocation.
// - 200 world-sound loops over 10 files, heard by 4 cameras: within 0.2 ms an update, with
//   no allocation.
// - 1,000 objects, each with a running tint and tool-move tween: within 1 ms an update.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/Registration.h"
#include "platform/Audio1.h"
#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Storage.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleSystem3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/ui/UiBenchWorld.h"
#include "quonda/voxels/world/Model.h"
#include "render/ModelTintKeyframe.h"
#include "render/MatrixMoveKeyframe.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/StringMap.h"
#include "support/AllocationCount.h"
#include "support/AssetFolder.h"
#include "world/area/Area.h"
#include "world/info/BaseInfo.h"
#include "world/lights/Billboard.h"
#include "world/state/GameState.h"
#include "world/info/Icon.h"
#include "world/info/ModelInfo.h"
#include "world/objects/Object.h"
#include "world/info/ObjectInfo.h"
#include "world/objects/StaticPos.h"
#include "world/sound/WorldSoundChannel.h"
#include "world/sound/WorldSoundLoop.h"

namespace {

using namespace quonda;

// Every class registered, then the UI benchmarks' world: the application over the fake
// platform.
class FakeWorld {
public:
    const bool ready = [] {
        game::registerAllClasses();
        return true;
    }();
    uibench::UiWorld world;
    const rt::Ref<quonda::app::Application>& app = world.app;
};

// An area of 8 x 8 x 1 chunks of 16 cells with 2,000 free billboards spread over its
// chunks, a quarter on each of four sheets; animated ones play four frames at 10 fps.
class BillboardField {
public:
    explicit BillboardField(bool animated) {
        tile::TileAnimation::setAnimation(
            rt::String("four"),
            rt::make<quonda::eventscript::XmlPath>(
                platform::Xml::parse(rt::String("<animation count='4'/>"))->firstElement(), rt::String("data/")));
        area = rt::make<world::Area>(8, 8, 1);
        std::vector<rt::Ref<world::Icon>> icons;
        for (int s = 0; s < 4; ++s) {
            auto sheet = rt::make<tile::AutoTileBitmap>(rt::String("sheet" + std::to_string(s)), rt::Dynamic(), 16, 16);
            sheet->imageLoaded(rt::Dynamic(platform::Image::create(64, 64)));
            icons.push_back(
                rt::make<world::Icon>(sheet, 0, 0, 0, 0.6, animated ? rt::String("four") : rt::String(), 10));
        }
        for (int i = 0; i < 2000; ++i) {
            // Chunk by chunk, then spread within the chunk.
            const int chunk = i % 64;
            const double x = (chunk % 8) * 16 + 2 + (i / 64) % 12, y = (chunk / 8) * 16 + 2 + (i / 7) % 12;
            const double z = 2 + i % 11;
            const rt::Dynamic b = area->addBillboard(rt::Dynamic(icons[size_t(i / 64) % 4]), x, y, z);
            boards.push_back(rt::Ref<world::Billboard>(b.as<world::Billboard>()));
            home.push_back({x, y, z});
        }
        updateEvent = rt::make<event::FloatEvent>(rt::String("update"), 1.0);
        update(0);
    }
    ~BillboardField() {
        area->destroy();
        tile::TileAnimation::reset();
    }

    // One update: a tenth of the billboards steps to or back from a place beside its home
    // (some of them across a chunk border), the area updates and the dirty batches rebuild.
    void update(int moving) {
        for (int k = 0; k < moving; ++k) {
            const size_t i = next++ % boards.size();
            const Place& h = home[i];
            const double dx = (turn + i) % 2 ? 3.5 : 0;
            boards[i]->setRelativePos(h.x + dx, h.y, h.z);
        }
        if (next % boards.size() < size_t(moving)) ++turn;
        updateEvent->cancelled = false;
        area->update(rt::Dynamic(updateEvent));
        for (const rt::Dynamic& s : area->particles->items)
            if (auto* batch = s.as<particles::ParticleSystem3D>()) batch->checkDirty();
    }

    struct Place {
        double x, y, z;
    };
    rt::Ref<world::Area> area;
    std::vector<rt::Ref<world::Billboard>> boards;
    std::vector<Place> home;
    rt::Ref<event::FloatEvent> updateEvent;
    size_t next = 0;
    size_t turn = 0;
};

void reportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs/update"] = benchmark::Counter(double(benchsupport::allocations.load() - before) /
                                                         double(state.iterations() ? state.iterations() : 1));
}

// Arg 1: animated, a tenth moving; arg 0: nothing moving or animating.
void updateTwoThousandBillboards(benchmark::State& state) {
    FakeWorld fake;
    const bool busy = state.range(0) != 0;
    BillboardField field(busy);
    for (int i = 0; i < 30; ++i) field.update(busy ? 200 : 0);  // warm: every batch built, buffers grown
    state.counters["batches"] = double(field.area->particles->items.size());
    const int64_t before = benchsupport::allocations.load();
    for (auto _ : state) field.update(busy ? 200 : 0);
    reportAllocations(state, before);
}
BENCHMARK(updateTwoThousandBillboards)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 200 loops, twenty on each of ten files, at places over an area that four cameras look
// at; the files have loaded and every channel plays. One update is the application's
// "update" event, which every channel hears.
void updateTwoHundredSoundLoops(benchmark::State& state) {
    FakeWorld fake;
    testsupport::AssetFolder folder("bench-worldsound");
    platform::Audio1::setDeviceEnabled(false);
    common::Assets::reset();
    common::Assets::soundCache = rt::Dynamic(rt::make<rt::StringMap>());
    sound::SoundManager::reset();
    sound::SoundManager::init(rt::Dynamic(rt::make<common::Storage>()));
    std::ifstream in(SOUND_TONE, std::ios::binary);
    const std::string tone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int f = 0; f < 10; ++f) folder.write("data/s" + std::to_string(f) + ".ogg", tone);
    world::WorldSoundChannel::channels = rt::make<rt::StringMap>();
    auto area = rt::make<world::Area>(8, 8, 1);
    area->isInit = true;
    auto screens = rt::makeArray();
    for (int c = 0; c < 4; ++c) {
        auto camera = rt::make<renderer::Camera>();
        camera->x = 16 + 32 * c, camera->y = 64, camera->z = 4;
        screens->items.emplace_back(
            rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"__area", rt::Dynamic(area)}, {"camera", rt::Dynamic(camera)}}));
    }
    game::Main::game_screens = screens;
    std::vector<rt::Ref<world::WorldSoundLoop>> loops;
    for (int i = 0; i < 200; ++i) {
        const rt::Dynamic place(rt::make<world::StaticPos>(4 + (i % 20) * 6, 8 + (i / 20) * 12, 2));
        loops.push_back(
            rt::make<world::WorldSoundLoop>(area, place, rt::String("data/s" + std::to_string(i % 10)), 1.0));
    }
    const rt::Ref<event::FloatEvent> update = rt::make<event::FloatEvent>(rt::String("update"), 1.0);
    auto tick = [&] {
        update->cancelled = false;
        fake.app->dispatchEvent(update.get());
    };
    tick();
    testsupport::pumpLoads();
    for (int i = 0; i < 30; ++i) tick();
    const int64_t before = benchsupport::allocations.load();
    for (auto _ : state) tick();
    reportAllocations(state, before);
    state.counters["channels"] = double(world::WorldSoundChannel::channels->size());
    for (const auto& l : loops) l->kill();
    loops.clear();
    game::Main::game_screens = nullptr;
    world::WorldSoundChannel::channels = rt::make<rt::StringMap>();
    sound::SoundManager::reset();
    platform::Audio1::stopAll();
    area->destroy();
}
BENCHMARK(updateTwoHundredSoundLoops)->Unit(benchmark::kMicrosecond);

// The object update of 1,000 objects in one area, each tweening its tint and its tool's
// place over a long time, so the tweens run on every update measured.
void tweenThousandObjects(benchmark::State& state) {
    FakeWorld fake;
    world::BaseInfo::reset();
    const std::string text =
        R"(<object self="2" block="258"><shape type="box" width="1" height="1" depth="1"/></object>)";
    auto def = world::BaseInfo::create<world::ObjectInfo>(
        rt::String("tweened"), rt::String("object"),
        rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                               rt::String("data/core/")));
    auto game = rt::make<world::GameState>();
    auto area = rt::make<world::Area>(4, 4, 1);
    std::vector<rt::Ref<world::Object>> objects;
    for (int i = 0; i < 1000; ++i) {
        auto o = rt::Ref<world::Object>(def->create(rt::Dynamic(game), false).as<world::Object>());
        o->addToArea(area);
        o->setPosition(1 + (i % 30) * 2, 1 + (i / 30) * 2, 2);
        // Carrying a tool whose model reference has no transform of its own.
        o->tool = rt::make<voxels::world::Model>();
        o->tool->info = rt::Dynamic(rt::make<world::ModelInfo>(rt::String("tool")));
        o->toolTransform = rt::make<renderer::Mat4>();
        o->lerp(rt::Dynamic(rt::make<render::ModelTintKeyframe>(0.5, 0.8, 0.3, 1)), 1e9, rt::Dynamic());
        o->lerp(rt::Dynamic(rt::make<render::ToolMoveKeyframe>(0.4, 0, 0.2)), 1e9, rt::Dynamic());
        objects.push_back(o);
    }
    const rt::Dynamic update{rt::make<event::FloatEvent>(rt::String("update"), 1.0)};
    for (auto _ : state)
        for (const auto& o : objects) o->handle_frame(update);
    state.counters["objects"] = double(objects.size());
    for (const auto& o : objects) o->remove();
    objects.clear();
    area->destroy();
    world::BaseInfo::reset();
}
BENCHMARK(tweenThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
