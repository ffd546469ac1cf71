// The HUD's frame step of four local players sharing one area in the split screen, over the
// fake platform. Each holds a tool whose selection script runs 20 operations, and 20 loose
// items lie near the players, outside their reach. Target: the four advanceFrame calls of
// one update within 0.5 ms, the physics step left out (the bodies rest), with no allocation
// by the HUD once warm. The split: the selection update alone (ray cast and the tool's
// script), and the whole step; the movement, water, pick-up and look steps are the rest.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchGameRoot.h"
#include "game/Main.h"
#include "game/Registration.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Point.h"
#include "runtime/Collector.h"
#include "runtime/StringMap.h"
#include "support/AllocationCount.h"
#include "support/AssetFolder.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "ui/MyController.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/info/BaseInfo.h"
#include "world/state/Campaign.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/objects/Player.h"

namespace hudbench {

using benchsupport::BenchGameRoot;

// Twenty operations: ten additions and ten comparisons, then the answer.
constexpr const char* kData =
    R"(<title id="default"/><campaign id="story" area="meadow" player="hero"/>)"
    R"(<area id="meadow" width="16" height="16" depth="16"/><material id="stone" texture="s"/>)"
    R"(<character id="hero" player="true" self="1" block="1306" speed="0.12" jump="1.1">)"
    R"(<shape type="capsule" radius="0.3" height="1" z="0.8"/><inventory width="5" height="2"/></character>)"
    R"(<action id="aim" accessStructures="none"><getSelection>)"
    R"(var a = 1; a = a + 1 > 0 ? a + 1 : a; a = a + 1 > 0 ? a + 1 : a; a = a + 1 > 0 ? a + 1 : a;)"
    R"(a = a + 1 > 0 ? a + 1 : a; a = a + 1 > 0 ? a + 1 : a; a = a + 1 > 0 ? a + 1 : a;)"
    R"(a = a + 1 > 0 ? a + 1 : a; a = a + 1 > 0 ? a + 1 : a; a = a + 1 > 0 ? a + 1 : a; a > 5)"
    R"(</getSelection></action><item id="sight" action="aim"/><item id="rock"/><item id="suit"/>)";

class HudWorld {
public:
    HudWorld() : game("bench-hud-frame", kData) {
        quonda::app::Application::hasFocus = true;
        start();
    }
    ~HudWorld() {
        huds.clear();
        state = nullptr;
    }

    // Four players on a stone floor, each with the tool selected and at rest, and 20 loose
    // items in a ring around them beyond their reach.
    void start() {
        state = rt::make<world::GameState>(BenchGameRoot::definition<world::Campaign>("campaign", "story"));
        state->areas->items.emplace_back(
            rt::make<world::Area>(BenchGameRoot::definition<world::AreaInfo>("area", "meadow"), state, 0.0));
        auto bindings = rt::make<quonda::common::mutable_::Mutable>();
        bindings->set(rt::Dynamic(rt::make<quonda::controls::ControlSettings>()));
        auto controls = rt::make<rt::ArrayObj>();
        for (int i = 0; i < 4; ++i) {
            auto p =
                rt::make<world::Player>(BenchGameRoot::definition<world::CharacterInfo>("character", "hero"), state);
            p->state = state;
            p->area_id = 0;
            state->players->items.emplace_back(p);
            state->localPlayers->items.emplace_back(p);
            controls->items.emplace_back(rt::make<quonda::controls::Controls>(bindings, ui::MyController::actions()));
        }
        state->host = state->players->items[0].asRef<world::Player>();
        root->startGame(rt::Dynamic(state), controls);
        area = state->players->items[0].as<world::Player>()->area;
        for (int32_t x = 0; x < 16; ++x)
            for (int32_t y = 0; y < 16; ++y) area->set(x, y, 0, rt::String("stone"), rt::String());
        auto sight = rt::Ref<world::ItemInfo>(
            dynamic_cast<world::ItemInfo*>(world::BaseInfo::get(rt::String("item"), rt::String("sight")).get()));
        const double spots[4][2] = {{5.5, 5.5}, {5.5, 10.5}, {10.5, 5.5}, {10.5, 10.5}};
        for (int i = 0; i < 4; ++i) {
            auto* p = state->players->items[size_t(i)].as<world::Player>();
            p->setPosition(spots[i][0], spots[i][1], 1.2);
            p->inventory.as<world::Inventory>()->getItem(0, 0)->copy(rt::make<world::Item>(sight, 1).get());
        }
        auto rock = rt::make<world::Item>(rt::Ref<world::ItemInfo>(dynamic_cast<world::ItemInfo*>(
                                              world::BaseInfo::get(rt::String("item"), rt::String("rock")).get())),
                                          1);
        auto still = rt::make<quonda::renderer::Point>(0, 0, 0);
        for (int i = 0; i < 20; ++i) {
            const double* at = spots[i % 4];
            const double dx = (i / 4) % 2 ? 1.5 : -1.5, dy = (i / 4) < 2 ? 0.0 : ((i / 4) % 2 ? 1.5 : -1.5);
            area->items->dropItem(rt::Dynamic(rock), rt::Dynamic(), rt::Dynamic(), at[0] + dx, at[1] + dy, 1.3,
                                  rt::Dynamic(still), 0);
        }
        for (const rt::Dynamic& s : game::Main::game_screens->items)
            huds.emplace_back(s.as<ui::GameScreen>()->gui.as<ui::GUI>());
        // Let the bodies and items come to rest, with the whole update running.
        for (int i = 0; i < 100; ++i)
            area->update(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0)));
    }

    BenchGameRoot game;
    rt::Ref<game::Main>& root = game.root;
    rt::Ref<world::GameState> state;
    rt::Ref<world::Area> area;
    std::vector<rt::Ref<ui::GUI>> huds;
};

void BM_HudFrameFourPlayers(benchmark::State& st) {
    HudWorld w;
    for (int i = 0; i < 20; ++i)
        for (auto& hud : w.huds) hud->advanceFrame(1);
    const int64_t before = benchsupport::allocations.load();
    int64_t updates = 0;
    for (auto _ : st) {
        for (auto& hud : w.huds) hud->advanceFrame(1);
        ++updates;
    }
    st.counters["allocs_per_update"] =
        updates ? double(benchsupport::allocations.load() - before) / double(updates) : 0.0;
}
BENCHMARK(BM_HudFrameFourPlayers)->Unit(benchmark::kMicrosecond);

void BM_HudSelectionFourPlayers(benchmark::State& st) {
    HudWorld w;
    for (int i = 0; i < 20; ++i)
        for (auto& hud : w.huds) hud->advanceFrame(1);
    const int64_t before = benchsupport::allocations.load();
    int64_t updates = 0;
    for (auto _ : st) {
        for (auto& hud : w.huds) hud->updateSelection();
        ++updates;
    }
    st.counters["allocs_per_update"] =
        updates ? double(benchsupport::allocations.load() - before) / double(updates) : 0.0;
}
BENCHMARK(BM_HudSelectionFourPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace hudbench
