#pragma once

// A running game without screens: a game state, players made without definitions, quest
// and campaign definitions read from texts, and a screen lookup that gives a screen to the
// players the test marks as shown.

#include <set>
#include <string>
#include <vector>

#include "ObjectFixture.h"
#include "quonda/event/ObjectEvent.h"
#include "world/state/Campaign.h"
#include "world/state/CompleteQuest.h"
#include "world/objects/Player.h"
#include "world/state/Quest.h"
#include "world/state/QuestInfo.h"

namespace world::testing {

class GameTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        GameState::screenLookup = rt::makeFunction([this](rt::Args a) {
            auto* p = rt::argOr(a, 0).as<Player>();
            return shown.count(p) ? rt::Dynamic(rt::String("screen")) : rt::Dynamic();
        });
        // Every script map made from here on can write to `log`.
        quonda::eventscript::EventHandler::additionalVars = rt::makeFunction([](rt::Args a) {
            if (auto* vars = rt::argOr(a, 0).as<rt::StringMap>())
                vars->set(rt::String("log"), quonda::data::ModHandler::vars->get(rt::String("log")));
            return rt::Dynamic();
        });
    }
    void TearDown() override {
        GameState::screenLookup = rt::Dynamic();
        quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
        shown.clear();
        events.clear();
        ObjectTest::TearDown();
    }

    rt::Ref<QuestInfo> quest(const std::string& text) {
        auto q = define<QuestInfo>(text);
        BaseInfo::loadInfo(q);
        return q;
    }
    // A player of the state, listed in its players; `screen` gives it a screen and an area.
    rt::Ref<Player> player(bool screen = true, const rt::Ref<GameState>& s = nullptr) {
        auto p = rt::make<Player>();
        p->state = s ? s : state;
        if (screen) {
            shown.insert(p.get());
            p->area = floorArea(cube);
        }
        recordEvents(p, "p" + std::to_string(++made));
        return p;
    }
    // Writes "name type id" lines for the player's quest events into `events`.
    void recordEvents(const rt::Ref<Player>& p, const std::string& name) {
        for (const char* type : {"add_quest", "rem_quest", "complete_quest"}) {
            p->addEventListener(rt::String(type), rt::makeFunction([this, name, type](rt::Args a) {
                                    auto* e = rt::argOr(a, 0).as<quonda::event::ObjectEvent>();
                                    rt::String id;
                                    if (auto* q = e->object.as<Quest>()) id = q->info->id;
                                    if (auto* d = e->object.as<QuestInfo>()) id = d->id;
                                    events.push_back(name + " " + type + " " + id.str());
                                    return rt::Dynamic();
                                }));
        }
    }

    std::set<const Player*> shown;
    std::vector<std::string> events;
    int made = 0;
};

}  // namespace world::testing
