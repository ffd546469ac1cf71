#pragma once

// The game root over the fake platform: a small data folder of the test (a title entry, a
// campaign, quests, an area), the root made as the program makes it, and the first data
// load run to its end, so the title screen shows when a test begins.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/Registration.h"
#include "platform/Assets.h"
#include "platform/Storage.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"
#include "support/GameRootLife.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/BaseInfo.h"
#include "world/state/Campaign.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"

namespace gameroottest {

class GameRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerAllClasses();
        platform::System::shutdown();
        platform::System::start(systemOptions());
        quonda::app::Application::setInstance(nullptr);
        forgetStores();
        std::filesystem::remove_all(platform::Storage::folder());
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            lines.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        folder = std::make_unique<testsupport::AssetFolder>(
            std::string("root-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        root = testsupport::makeGameRoot(*folder, data());
        ASSERT_TRUE(testsupport::pumpUntil([this] { return !root->loading; }));
    }
    void TearDown() override {
        testsupport::endGameRoot(root);
        folder.reset();
        rt::Collector::collect();
    }
    // The window the root runs in: 1280 x 720 on the fake platform, 50 frames a second.
    virtual platform::SystemOptions systemOptions() const {
        platform::SystemOptions options;
        options.width = 1280;
        options.height = 720;
        options.backend = platform::BackendKind::Fake;
        options.fixedFrameSeconds = 1.0 / 50;
        return options;
    }
    // The data of the test's core mod.
    virtual std::string data() const {
        return R"(<title id="default"/><campaign id="story" area="meadow" player="hero"/><quest id="first"/>)"
               R"(<quest id="second"/><area id="meadow" width="16" height="16" depth="8"/><character id="hero" player="true"/>)";
    }
    static void forgetStores() { testsupport::forgetGameStores(); }

    template <class T>
    static rt::Ref<T> definition(const char* kind, const char* id) {
        rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String(kind), rt::String(id));
        return rt::Ref<T>(dynamic_cast<T*>(found.get()));
    }
    // A game of the campaign "story" with one area "meadow" and "hero" players, the first
    // `local` of them local; not started.
    rt::Ref<world::GameState> game(int players, int local) {
        auto state = rt::make<world::GameState>(definition<world::Campaign>("campaign", "story"));
        state->areas->items.emplace_back(
            rt::make<world::Area>(definition<world::AreaInfo>("area", "meadow"), state, 0.0));
        for (int i = 0; i < players; ++i) {
            auto p = rt::make<world::Player>(definition<world::CharacterInfo>("character", "hero"), state);
            p->state = state;
            p->area_id = 0;
            state->players->items.emplace_back(p);
            if (i < local) state->localPlayers->items.emplace_back(p);
        }
        if (players > 0) state->host = state->players->items[0].asRef<world::Player>();
        return state;
    }
    // A player's controls that only carry a name: no device is needed here.
    class MarkerControls : public quonda::controls::IControls {
    public:
        using rt::RefObj::release;
        explicit MarkerControls(std::string n) : name(std::move(n)) {}
        const std::string name;
        bool isPressed(int32_t) override { return false; }
        double getStrength(int32_t) override { return 0; }
        void releaseAll() override {}
        rt::Ref<quonda::common::mutable_::Mutable> getControls() override { return nullptr; }
        void vibrate(double) override {}
        int32_t currentPriority() override { return 0; }
        void incPriority(int32_t) override {}
        void press(const rt::String&, int32_t) override {}
        void release(const rt::String&, int32_t) override {}
        int32_t getKeyCode(const rt::String&) override { return -1; }
    };
    // One controls object per local player, "controls0", "controls1" ...
    static rt::Ref<rt::ArrayObj> controls(int n) {
        auto list = rt::make<rt::ArrayObj>();
        for (int i = 0; i < n; ++i) list->items.emplace_back(rt::make<MarkerControls>("controls" + std::to_string(i)));
        return list;
    }
    // The name of a screen's controls, or "" for another kind.
    static std::string controlsName(const rt::Ref<quonda::controls::IControls>& c) {
        auto* m = dynamic_cast<MarkerControls*>(c.get());
        return m ? m->name : std::string();
    }
    bool hasLine(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<testsupport::AssetFolder> folder;
    rt::Ref<game::Main> root;
    std::vector<std::string> lines;
};

}  // namespace gameroottest
