// Opening the save-slot list of the title's "play" over the fake platform: 20 saved games,
// each row previewed by the campaign's five elements (three texts and two rectangles that
// read the slot, the played time and the state). Target: one list built, rows, previews
// and all, within 100 ms. Each slot button reads its save's head, so the cost grows with
// the saves and the preview's elements, not with the saved areas.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchGameRoot.h"
#include "game/Main.h"
#include "game/Registration.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "support/AssetFolder.h"
#include "ui/SaveList.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/BaseInfo.h"
#include "world/state/Campaign.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"

namespace savelistbench {

using benchsupport::BenchGameRoot;

constexpr int kSaves = 20;

constexpr const char* kData =
    R"(<title id="default"/><campaign id="story" area="meadow" player="hero"><preview height="48">)"
    R"(<text x="40" y="4" text="'Slot ' + slot"/><text x="240" y="4" text="time"/>)"
    R"(<text x="400" y="4" text="state.players.length + ' players'"/>)"
    R"(<rect x="4" y="4" width="28" height="28" color="ff6e5a3c"/>)"
    R"(<rect x="6" y="6" width="24" height="24" color="ff201a12"/>)"
    R"(</preview></campaign><area id="meadow" width="16" height="16" depth="16"/>)"
    R"(<character id="hero" player="true"/>)";

class SavedGames {
public:
    SavedGames() : game("bench-save-list", kData) { saveGames(); }

    // A running game of two players, saved into slots 1 to 20.
    void saveGames() {
        auto state = rt::make<world::GameState>(BenchGameRoot::definition<world::Campaign>("campaign", "story"));
        state->areas->items.emplace_back(
            rt::make<world::Area>(BenchGameRoot::definition<world::AreaInfo>("area", "meadow"), state, 0.0));
        auto controls = rt::make<rt::ArrayObj>();
        for (int i = 0; i < 2; ++i) {
            auto p =
                rt::make<world::Player>(BenchGameRoot::definition<world::CharacterInfo>("character", "hero"), state);
            p->state = state;
            p->area_id = 0;
            state->players->items.emplace_back(p);
            if (i == 0) state->localPlayers->items.emplace_back(p);
        }
        controls->items.emplace_back(rt::String("controls0"));
        state->host = state->players->items[0].asRef<world::Player>();
        root->startGame(rt::Dynamic(state), controls);
        for (int slot = 1; slot <= kSaves; ++slot)
            if (!root->saveGame(quonda::adv::AdvApp::slotToId(rt::Dynamic(slot)))) saved = false;
    }

    BenchGameRoot game;
    rt::Ref<game::Main>& root = game.root;
    bool saved = true;
};

void BM_OpenLoadListOfTwentySaves(benchmark::State& st) {
    SavedGames w;
    if (!w.saved) {
        st.SkipWithError("the saves were not stored");
        return;
    }
    const rt::Ref<quonda::ui::Container> whole(quonda::adv::AdvApp::getFullContainer().get());
    const auto title = rt::make<quonda::common::mutable_::Static>(rt::Dynamic(rt::String("Load")));
    const rt::Dynamic chosen = rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 2);
    for (auto _ : st) {
        auto list = rt::make<ui::SaveList>(whole, title, true, chosen);
        benchmark::DoNotOptimize(list.get());
    }
    // The saves and the new-game row.
    st.counters["rows"] = double(rt::make<ui::SaveList>(whole, title, true, chosen)->rowSlots().size());
}
BENCHMARK(BM_OpenLoadListOfTwentySaves)->Unit(benchmark::kMillisecond);

}  // namespace savelistbench
