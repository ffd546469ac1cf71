#include <limits>
#include <vector>

#include "HudFixture.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/AnonObj.h"
#include "ui/QuestItem.h"
#include "ui/QuestList.h"

namespace hudtest {
namespace {

class QuestListTest : public HudTest {
protected:
    rt::Ref<ui::QuestItem> card(ui::QuestList& list, int height, const rt::Dynamic& data = rt::Dynamic()) {
        auto xml = view("<card width=\"100\" height=\"" + std::to_string(height) + "\"/>");
        return list.addQuest(rt::Dynamic(screen), xml, quonda::eventscript::EventHandler::createVariables(), nullptr,
                             data);
    }
};

TEST_F(QuestListTest, NewCardsGoOnTopAndOlderOnesGlideBelow) {
    auto list = rt::make<ui::QuestList>();
    screen->addDisplay(rt::Dynamic(list), 1);  // tweens advance on a stage
    showScreen();
    auto tall = card(*list, 40);
    auto shortCard = card(*list, 30);
    EXPECT_DOUBLE_EQ(list->height, 86);
    // The newest card is drawn beneath the older ones where they overlap.
    EXPECT_EQ(list->getChildAt(0).get(), shortCard.get());
    EXPECT_DOUBLE_EQ(shortCard->get_x(), -100);
    EXPECT_DOUBLE_EQ(shortCard->get_alpha(), 0);
    for (auto* c : {tall.get(), shortCard.get()}) c->advanceTracks(15);
    EXPECT_DOUBLE_EQ(shortCard->get_y(), 16);
    EXPECT_DOUBLE_EQ(tall->get_y(), 54);
    EXPECT_DOUBLE_EQ(shortCard->get_x(), 0);
    EXPECT_DOUBLE_EQ(shortCard->get_alpha(), 1);

    // The removed card flashes for 30 frames, then fades and slides out over 15.
    list->removeQuest(shortCard);
    EXPECT_DOUBLE_EQ(list->height, 48);
    EXPECT_EQ(list->quests->length(), 1);
    tall->advanceTracks(15);
    EXPECT_DOUBLE_EQ(tall->get_y(), 16);
    auto* glow = dynamic_cast<quonda::lerp::LerpSprite*>(shortCard->getChildAt(1).get());
    ASSERT_NE(glow, nullptr);
    glow->advanceTracks(30);
    shortCard->advanceTracks(15);
    EXPECT_EQ(shortCard->parent.get(), nullptr);
    EXPECT_DOUBLE_EQ(shortCard->get_x(), -10);
    // A second removal of the same card changes nothing.
    list->removeQuest(shortCard);
    EXPECT_DOUBLE_EQ(list->height, 48);
}

TEST_F(QuestListTest, ClearTakesEveryCardAwayAtOnce) {
    auto list = rt::make<ui::QuestList>();
    card(*list, 20);
    card(*list, 20);
    list->clear();
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_EQ(list->quests->length(), 0);
    EXPECT_DOUBLE_EQ(list->height, 0);
}

// A list with room for four 40-high cards (each takes 48 and the last ends 8 lower).
TEST_F(QuestListTest, CardsPastTheRoomWaitAndComeBackOldestLast) {
    auto list = rt::make<ui::QuestList>();
    screen->addDisplay(rt::Dynamic(list), 1);
    showScreen();
    list->setRoom(200);
    std::vector<rt::Ref<rt::AnonObj>> quest;
    std::vector<rt::Ref<ui::QuestItem>> made;
    for (int i = 0; i < 6; ++i) {
        quest.push_back(rt::make<rt::AnonObj>());
        made.push_back(card(*list, 40, rt::Dynamic(quest.back())));
    }
    const auto dataAt = [&](int i) { return list->quests->items[size_t(i)].as<ui::QuestItem>()->data.asObject(); };
    ASSERT_EQ(list->quests->length(), 4);
    EXPECT_EQ(list->numChildren(), 4);
    EXPECT_EQ(list->waitingCount(), 2u);
    EXPECT_DOUBLE_EQ(list->height, 192);
    EXPECT_EQ(dataAt(0), quest[2].get());
    EXPECT_EQ(made[0]->parent.get(), nullptr);
    EXPECT_EQ(made[1]->parent.get(), nullptr);

    // An ended quest's card leaves room: the newest waiting quest gets a card again, at
    // once in the lowest place, fading in.
    list->removeQuest(made[4]);
    ASSERT_EQ(list->quests->length(), 4);
    EXPECT_EQ(dataAt(0), quest[1].get());
    auto* back = list->quests->items[0].as<ui::QuestItem>();
    EXPECT_NE(back, made[1].get());
    EXPECT_DOUBLE_EQ(back->get_y(), 160);
    EXPECT_DOUBLE_EQ(back->get_alpha(), 0);
    back->advanceTracks(15);
    EXPECT_DOUBLE_EQ(back->get_y(), 160);
    EXPECT_DOUBLE_EQ(back->get_alpha(), 1);
    EXPECT_EQ(list->waitingCount(), 1u);

    // A waiting quest that ends leaves nothing to come back.
    EXPECT_TRUE(list->dropWaiting(rt::Dynamic(quest[0])));
    EXPECT_FALSE(list->dropWaiting(rt::Dynamic(quest[0])));
    list->removeQuest(made[5]);
    EXPECT_EQ(list->quests->length(), 3);
    EXPECT_EQ(list->waitingCount(), 0u);

    // A smaller room keeps the newest card even when it alone is too tall; a larger one
    // brings the others back, each once.
    list->setRoom(50);
    ASSERT_EQ(list->quests->length(), 1);
    EXPECT_EQ(dataAt(0), quest[3].get());
    EXPECT_EQ(list->numChildren(), 1 + 2);  // the two ended cards still flash out
    list->setRoom(std::numeric_limits<double>::infinity());
    ASSERT_EQ(list->quests->length(), 3);
    EXPECT_EQ(dataAt(0), quest[1].get());
    EXPECT_EQ(dataAt(2), quest[3].get());
    EXPECT_DOUBLE_EQ(list->height, 144);
    list->setRoom(60);
    list->clear();
    EXPECT_EQ(list->waitingCount(), 0u);
    list->setRoom(1000);
    EXPECT_EQ(list->quests->length(), 0);
}

// Thousands of quests given at once keep the cards that fit, and no more.
TEST_F(QuestListTest, AFloodOfQuestsKeepsOnlyTheCardsThatFit) {
    auto list = rt::make<ui::QuestList>();
    list->setRoom(720 - 88);
    for (int i = 0; i < 1000; ++i) card(*list, 56, rt::Dynamic(rt::make<rt::AnonObj>()));
    EXPECT_EQ(list->quests->length(), 9);  // 9 x 64 + 8 = 584, a tenth would reach 648
    EXPECT_EQ(list->numChildren(), 9);
    EXPECT_EQ(list->waitingCount(), 991u);
}

TEST_F(QuestListTest, OnlyTheFirstInitEventRuns) {
    auto list = rt::make<ui::QuestList>();
    auto vars = quonda::eventscript::EventHandler::createVariables();
    auto record = rt::make<rt::AnonObj>();
    record->set("n", rt::Dynamic(0));
    vars->set(rt::String("rec"), rt::Dynamic(record));
    auto xml = view(R"(<card width="10" height="10"><onInit><script>rec.n = rec.n + 1</script></onInit>)"
                    R"(<onInit><script>rec.n = rec.n + 10</script></onInit></card>)");
    list->addQuest(rt::Dynamic(screen), xml, vars, nullptr, rt::Dynamic());
    testsupport::pumpLoads();
    EXPECT_EQ(rt::toInt(record->get("n")), 1);
}

}  // namespace
}  // namespace hudtest
