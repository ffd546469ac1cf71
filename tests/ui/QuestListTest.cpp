#include "HudFixture.h"
#include "quonda/events/EventHandler.h"
#include "runtime/AnonObj.h"
#include "ui/QuestItem.h"
#include "ui/QuestList.h"

namespace hudtest {
namespace {

class QuestListTest : public HudTest {
protected:
    rt::Ref<ui::QuestItem> card(ui::QuestList& list, int height, const rt::Dynamic& data = rt::Dynamic()) {
        auto xml = view("<card width=\"100\" height=\"" + std::to_string(height) + "\"/>");
        return list.addQuest(rt::Dynamic(screen), xml, quonda::EventHandler::createVariables(), nullptr, data);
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

TEST_F(QuestListTest, OnlyTheFirstInitEventRuns) {
    auto list = rt::make<ui::QuestList>();
    auto vars = quonda::EventHandler::createVariables();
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
