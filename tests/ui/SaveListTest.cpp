// The save-slot list: which slots its rows show and in what order, the slot buttons'
// preview, their reports to the list, and the delete and export columns of a load list.

#include <gtest/gtest.h>

#include <algorithm>

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "tests/game/GameRootFixture.h"
#include "ui/AbstractSaveButton.h"
#include "ui/DeleteRenderer.h"
#include "ui/ExportRenderer.h"
#include "ui/SaveButton.h"
#include "ui/SaveList.h"
#include "ui/SaveRenderer.h"
#include "platform/Xml.h"

namespace {

using quonda::adv::AdvApp;

class SaveListTest : public gameroottest::GameRootTest {
protected:
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="meadow" player="hero">)"
               R"(<preview height="48"><text x="slot * 10" y="5"/></preview><preview height="90"/></campaign><quest id="first"/>)"
               R"(<quest id="second"/><area id="meadow" width="16" height="16" depth="8"/><character id="hero" player="true"/>)";
    }
    static rt::Ref<quonda::ui::Container> whole() {
        return rt::Ref<quonda::ui::Container>(AdvApp::getFullContainer().get());
    }
    // A record that no reader takes, stored at the given time in milliseconds (0: none).
    static void store(int slot, double time) {
        const rt::String id = AdvApp::slotToId(rt::Dynamic(slot));
        ASSERT_TRUE(AdvApp::setSave(id, rt::make<quonda::common::Bytes>(std::vector<uint8_t>{1, 2, 3})));
        rt::Ref<quonda::common::Storage> times = AdvApp::_saves->get(rt::String("time"))->getObject();
        if (time > 0)
            times->get(id)->setDouble(rt::Dynamic(time));
        else
            times->get(id)->deleteData();
    }
    rt::Ref<ui::SaveList> makeList(bool loadMode) {
        auto list = rt::make<ui::SaveList>(whole(), title(), loadMode,
                                           rt::makeFunction(
                                               [this](rt::Args a) {
                                                   chosen.push_back(a[1].asString().str());
                                                   return rt::Dynamic();
                                               },
                                               2));
        return list;
    }
    static rt::Ref<quonda::common::mutable_::Mutable> title() {
        return quonda::common::Lang::getText(rt::String("common"), rt::String("select_save"))
            .asRef<quonda::common::mutable_::Mutable>();
    }
    std::vector<std::string> chosen;
};

TEST(SaveButtonTime, PlayedTimeIsDaysThenTwoDigitFields) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "00:00:00"},        {59, "00:00:59"},       {3725, "01:02:05"},
        {86400, "1d 00:00:00"}, {90061, "1d 01:01:01"}, {864000, "10d 00:00:00"},
        {86399, "23:59:59"},    {-5, "00:00:00"},       {2147483647, "24855d 03:14:07"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ui::AbstractSaveButton::makeTime(seconds).str(), text) << seconds;
}

TEST_F(SaveListTest, RowsAreNewestFirstWithTheFreeSlotLastOrSecond) {
    // No saves: the free slot 1 alone.
    EXPECT_EQ(makeList(false)->rowSlots(), (std::vector<int32_t>{1}));
    store(1, 100);
    store(2, 300);
    store(5, 200);
    EXPECT_EQ(makeList(false)->rowSlots(), (std::vector<int32_t>{2, 5, 1, 3}));
    // Equal times: the lower slot first; a save without a time goes after those with one.
    store(3, 0);
    store(4, 300);
    EXPECT_EQ(makeList(false)->rowSlots(), (std::vector<int32_t>{2, 6, 4, 5, 1, 3}));
}

TEST_F(SaveListTest, TheTitleStandsInABandAboveTheRows) {
    for (const bool loadMode : {false, true}) {
        auto list = makeList(loadMode);
        const quonda::display::DisplayObject* heading = nullptr;
        for (int32_t i = 0; i < list->numChildren(); ++i) {
            const rt::Ref<quonda::display::DisplayObject> child = list->getChildAt(i);
            auto* text = dynamic_cast<quonda::text::MutableTextDisplayable*>(child->displayable.get());
            if (text && text->getText().get() == title().get()) heading = child.get();
        }
        ASSERT_TRUE(heading) << loadMode;
        EXPECT_DOUBLE_EQ(heading->get_y(), -12);
        // Fifteen rows of 40 under the band; the hover panel goes below the whole window.
        EXPECT_DOUBLE_EQ(list->list->getViewportHeight(), 600);
        EXPECT_DOUBLE_EQ(list->getHeight(), list->quonda::ui::ScrollWindow::getHeight() + 30);
        EXPECT_DOUBLE_EQ(list->details->get_y(), list->getHeight() + 10);
    }
    // Made by name, a list needs its title.
    const rt::Dynamic args[] = {rt::Dynamic(whole()), rt::Dynamic(), rt::Dynamic(true),
                                rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 2)};
    EXPECT_THROW(rt::createInstance(rt::ClassRegistry::find("ui.SaveList"), rt::Args(args, 4)),
                 rt::ScriptException);
}

TEST_F(SaveListTest, FullSlotsAndSlotZeroDependOnTheMode) {
    store(0, 50);
    for (int i = 1; i <= 7; ++i) store(i, 100 + i);
    EXPECT_EQ(makeList(false)->rowSlots(), (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1}));
    auto load = makeList(true);
    EXPECT_EQ(load->rowSlots(), (std::vector<int32_t>{7, 8, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(load->getFirstEmpty(), 8);
    EXPECT_EQ(makeList(false)->getFirstEmpty(), -1);
    // Slots past seven (imported saves) are passed over, each listed once.
    store(8, 50);
    store(9, 40);
    load = makeList(true);
    EXPECT_EQ(load->getFirstEmpty(), 10);
    EXPECT_EQ(load->rowSlots(), (std::vector<int32_t>{7, 10, 6, 5, 4, 3, 2, 1, 0, 8, 9}));
}

// The save index may hold any key; only the ids the game gives its slots are rows.
TEST_F(SaveListTest, OnlyValidSlotIdsAreListed) {
    store(2, 100);
    for (const char* id : {"slot-1", "slot007", "slot3x", "slot", "slot+4"})
        ASSERT_TRUE(AdvApp::setSave(rt::String(id), rt::make<quonda::common::Bytes>(std::vector<uint8_t>{1, 2, 3})));
    EXPECT_EQ(makeList(true)->rowSlots(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(makeList(false)->rowSlots(), (std::vector<int32_t>{2, 1}));
}

TEST_F(SaveListTest, EmptyAndUnreadableSlotsShowOneCentredLine) {
    store(2, 100);
    auto save = makeList(false);
    EXPECT_EQ(ui::SaveList::EMPTY_SLOT.get(),
              quonda::common::Lang::getText(rt::String("common"), rt::String("empty_slot")).as<rt::RefObj>());
    makeList(true);
    EXPECT_EQ(ui::SaveList::EMPTY_SLOT.get(),
              quonda::common::Lang::getText(rt::String("common"), rt::String("new_game")).as<rt::RefObj>());
    const rt::Dynamic corruptText = quonda::common::Lang::getText(rt::String("common"), rt::String("corrupt_slot"));
    for (const auto& [slot, empty] : {std::pair{1, true}, std::pair{2, false}}) {
        auto button = rt::make<ui::SaveButton>(nullptr, slot, 0, 0);
        EXPECT_EQ(button->empty, empty);
        EXPECT_FALSE(button->state);
        ASSERT_TRUE(button->bounds);
        EXPECT_DOUBLE_EQ(button->bounds->max_y - button->bounds->min_y, 32);
        // The header is the last child: one holder at x 32 with a 568-wide line.
        auto* header =
            dynamic_cast<quonda::display::DisplayObjectContainer*>(button->getChildAt(button->numChildren() - 1).get());
        ASSERT_TRUE(header);
        ASSERT_EQ(header->numChildren(), 1);
        auto* holder = dynamic_cast<quonda::display::DisplayObjectContainer*>(header->getChildAt(0).get());
        ASSERT_TRUE(holder);
        EXPECT_DOUBLE_EQ(holder->get_x(), 32);
        auto* line = holder->displayable.get()
                         ? dynamic_cast<quonda::text::MutableTextDisplayable*>(holder->displayable.get())
                         : nullptr;
        ASSERT_TRUE(line);
        EXPECT_EQ(line->getText().get(), empty ? ui::SaveList::EMPTY_SLOT.get() : corruptText.as<rt::RefObj>());
    }
}

// A store of many unreadable slots: the list shows the newest rows it may, says so once,
// and says once how many of them could not be read instead of a line a row. (A million
// slots once built a million rows and printed 100,000 lines.)
TEST_F(SaveListTest, ManySlotsShowTheNewestRowsWithOneLineForTheUnreadable) {
    store(1, 100);
    const size_t many = ui::SaveList::MOST_ROWS + 500;
    for (size_t i = 2; i <= many; ++i)
        AdvApp::saves->set(AdvApp::slotToId(rt::Dynamic(int32_t(i))),
                           rt::Dynamic(rt::make<quonda::common::Bytes>(std::vector<uint8_t>{1, 2, 3})));
    lines.clear();
    auto list = makeList(true);
    const auto count = [&](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("WARNING: saves: the list shows the 1000 newest of " + std::to_string(many) + " saves"), 1);
    EXPECT_EQ(count("WARNING: saves: 1000 of the 1001 saves listed could not be read ("), 1);
    // The rows' own error, in that line only.
    EXPECT_EQ(count("Bad save version."), 1) << testing::PrintToString(lines);
    const std::vector<int32_t> rows = list->rowSlots();
    ASSERT_EQ(rows.size(), ui::SaveList::MOST_ROWS + 1);
    // The one with a time first, then the lowest slots, the free row second.
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], int32_t(many) + 1);
    EXPECT_EQ(rows[2], 2);
}

TEST_F(SaveListTest, ASavedGameTakesTheFirstPreviewHeight) {
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    ASSERT_TRUE(root->saveGame(rt::String("slot1")));
    auto button = rt::make<ui::SaveButton>(nullptr, 1, 0, 0);
    EXPECT_FALSE(button->empty);
    ASSERT_TRUE(button->state);
    ASSERT_TRUE(button->bounds);
    EXPECT_DOUBLE_EQ(button->bounds->max_y - button->bounds->min_y, 48);
    // The preview's elements see the slot number and land in the header.
    auto* header =
        dynamic_cast<quonda::display::DisplayObjectContainer*>(button->getChildAt(button->numChildren() - 1).get());
    ASSERT_TRUE(header);
    ASSERT_EQ(header->numChildren(), 1);
    EXPECT_DOUBLE_EQ(header->getChildAt(0)->get_x(), 10);
    auto renderer = rt::make<ui::SaveRenderer>(nullptr);
    EXPECT_DOUBLE_EQ(renderer->getHeight(rt::Dynamic(1)), 40);
    renderer->create(rt::Dynamic(1), 0, 0);
    EXPECT_DOUBLE_EQ(renderer->getHeight(rt::Dynamic(1)), 48);
    EXPECT_DOUBLE_EQ(renderer->getHeight(rt::Dynamic()), 40);
}

TEST_F(SaveListTest, ButtonsReportTheSlotAndTheListHandsOnItsId) {
    store(3, 100);
    auto list = makeList(false);
    auto button = rt::make<ui::SaveButton>(quonda::display::InterfaceRef<quonda::ui::ItemHandler>(list.get()), 3, 0, 0);
    EXPECT_TRUE(button->onClick());
    EXPECT_EQ(chosen, (std::vector<std::string>{"slot3"}));

    struct Recorder : rt::RefObj, quonda::ui::ItemHandler {
        std::vector<rt::Dynamic> hovered;
        void onSelect(const rt::Dynamic&, const rt::Dynamic&) override {}
        void onHover(const rt::Dynamic& item, const rt::Dynamic&) override { hovered.push_back(item); }
        bool isEnabled(const rt::Dynamic&) override { return true; }
    };
    auto recorder = rt::make<Recorder>();
    auto hovered =
        rt::make<ui::SaveButton>(quonda::display::InterfaceRef<quonda::ui::ItemHandler>(recorder.get()), 3, 0, 0);
    hovered->onHover(true, true);
    hovered->onHover(false, true);
    ASSERT_EQ(recorder->hovered.size(), 2u);
    EXPECT_EQ(rt::toInt(recorder->hovered[0]), 3);
    EXPECT_TRUE(recorder->hovered[1].isNull());
}

TEST_F(SaveListTest, IconColumnsActOnlyOnSlotsWithASave) {
    store(0, 100);
    store(2, 200);
    auto list = makeList(true);
    ASSERT_TRUE(list->exportRenderer);
    ASSERT_TRUE(list->deleteRenderer);
    EXPECT_TRUE(list->exportRenderer->isEnabled(0));
    EXPECT_FALSE(list->deleteRenderer->isEnabled(0));
    EXPECT_TRUE(list->deleteRenderer->isEnabled(2));
    EXPECT_FALSE(list->exportRenderer->isEnabled(1));
    // Slot 0's delete button and the free row's buttons do nothing.
    list->deleteRenderer->onSelect(0);
    list->deleteRenderer->onSelect(1);
    EXPECT_TRUE(AdvApp::hasSave(rt::String("slot0")));
    // Icon buttons sit at 600 and 620 of the row, 20 wide, as tall as the row.
    auto exportButton = list->exportRenderer->create(rt::Dynamic(2), 0, 40).asRef<quonda::ui::Button>();
    auto deleteButton = list->deleteRenderer->create(rt::Dynamic(2), 0, 40).asRef<quonda::ui::Button>();
    ASSERT_TRUE(exportButton && deleteButton);
    EXPECT_DOUBLE_EQ(exportButton->get_x(), 600);
    EXPECT_DOUBLE_EQ(deleteButton->get_x(), 620);
    EXPECT_DOUBLE_EQ(deleteButton->get_y(), 40);
}

// Over an icon button the details panel shows the words of the button's description (it
// showed the description's section and id, as an observable text's string form reads).
TEST_F(SaveListTest, AnIconButtonsHoverShowsItsDescriptionsWords) {
    quonda::common::Lang::loadLanguage(
        platform::Xml::parse(rt::String("<lang id='en'><section id='common'><text id='export_desc'>Write it out</text>"
                                        "</section></lang>"))
            ->firstElement(),
        rt::String("data/lang/"));
    quonda::common::Lang::setLang(rt::String("en"));
    store(2, 200);
    auto list = makeList(true);
    auto exportButton = list->exportRenderer->create(rt::Dynamic(2), 0, 40).asRef<quonda::ui::Button>();
    auto deleteButton = list->deleteRenderer->create(rt::Dynamic(2), 0, 40).asRef<quonda::ui::Button>();
    ASSERT_TRUE(exportButton && deleteButton);
    const auto shown = [&](const rt::Ref<quonda::ui::Button>& button) {
        rt::callFunction(rt::Dynamic(), button->onHoverFunc, std::vector<rt::Dynamic>{rt::Dynamic(true), rt::Dynamic(false)});
        auto* tip = list->details->info.as<quonda::ui::StringTooltip>();
        return tip ? tip->message.str() : std::string("(none)");
    };
    EXPECT_EQ(shown(exportButton), "Write it out");
    // A description the language lacks shows its title.
    EXPECT_EQ(shown(deleteButton), "common.delete_desc");
    rt::callFunction(rt::Dynamic(), exportButton->onHoverFunc, std::vector<rt::Dynamic>{rt::Dynamic(false), rt::Dynamic(false)});
    EXPECT_TRUE(list->details->info.isNull());
}

TEST_F(SaveListTest, DeletingRemovesTheSaveAndRebuildsTheRows) {
    store(1, 100);
    store(2, 200);
    auto list = makeList(true);
    EXPECT_EQ(list->rowSlots(), (std::vector<int32_t>{2, 1, 3}));
    list->deleteRenderer->delete_(1);
    EXPECT_FALSE(AdvApp::hasSave(rt::String("slot1")));
    EXPECT_EQ(list->rowSlots(), (std::vector<int32_t>{2, 1}));
    // Three columns per row: two rows of a slot button and two icon buttons.
    EXPECT_EQ(list->list->getList()->numChildren(), 6);
}

}  // namespace
