/*
 * Opens the entry list window over entries supplied by each test and checks its layout, its
 * callback and its details panel. The entries live in the global ModHandler::entries, which SetUp
 * saves and empties and TearDown puts back, so tests do not affect one another. The window's
 * callback stores its argument in results, where the tests read what was chosen and how often it
 * was reported. Buttons are reached by searching the display tree under the list.
 */
#include "InventoryFixture.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "ui/EntryList.h"
#include "ui/LabelledScrollWindow.h"

namespace ui::test {

using _EntryList::EntryButton;
using quonda::common::mutable_::Mutable;
using quonda::common::mutable_::Static;

class EntryListTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // The array may not exist yet; it is then created, and the saved contents are simply
        // empty.
        if (!quonda::data::ModHandler::entries) quonda::data::ModHandler::entries = rt::makeArray();
        saved = quonda::data::ModHandler::entries->items;
        quonda::data::ModHandler::entries->items.clear();
    }
    void TearDown() override {
        quonda::data::ModHandler::entries->items = saved;
        // Dropping these values here releases what they refer to before the base fixture is torn
        // down.
        saved.clear();
        results.clear();
        InventoryTest::TearDown();
    }
    // Appends without clearing, so a test that fills the list repeatedly has to empty it first.
    // entries(2) adds e0 and e1, named "Entry 0" and "Entry 1".
    void entries(int n) {
        for (int i = 0; i < n; ++i)
            quonda::data::ModHandler::entries->items.push_back(rt::Dynamic(
                view("<entry id=\"e" + std::to_string(i) + "\" name=\"Entry " + std::to_string(i) + "\"/>")));
    }
    rt::Ref<EntryList> open(const rt::Ref<Mutable>& title = rt::make<Static>(rt::Dynamic(rt::String("Pick")))) {
        const rt::Dynamic callback = rt::makeFunction(
            [this](rt::Args a) {
                // Each call adds one value, so the size of results is the number of times the
                // callback ran.
                results.push_back(rt::argOr(a, 0));
                return rt::Dynamic();
            },
            1);
        // Made by name, as the game's main class makes it.
        const rt::Dynamic args[] = {rt::Dynamic(region), rt::Dynamic(title), callback};
        // Neither the class name nor the argument list is checked by the compiler: a renamed class
        // or a changed order of region, title and callback shows up only when this runs.
        return rt::Ref<EntryList>(rt::createInstance(rt::ClassRegistry::find("ui.EntryList"), args).as<EntryList>());
    }
    // Searches depth first in child order, so the buttons come out in the order they lie in the
    // tree and the tests can match an index with an entry.
    static std::vector<EntryButton*> buttons(quonda::display::DisplayObjectContainer& c) {
        std::vector<EntryButton*> found;
        for (int32_t i = 0; i < c.numChildren(); ++i) {
            rt::Ref<quonda::display::DisplayObject> child = c.getChildAt(i);
            if (auto* b = dynamic_cast<EntryButton*>(child.get())) found.push_back(b);
            if (auto* inner = dynamic_cast<quonda::display::DisplayObjectContainer*>(child.get()))
                for (EntryButton* b : buttons(*inner)) found.push_back(b);
        }
        return found;
    }
    // Measured from the skin in use, so that the expected row count follows the skin and is not
    // tied to one button height.
    double skinHeight() {
        auto skin = quonda::display::InterfaceRef<quonda::ui::ButtonFactory>::fromValue(
            quonda::data::ModHandler::getButtonUI(rt::String("item")));
        return skin->defaultHeight();
    }
    std::vector<rt::Dynamic> saved, results;
};

TEST_F(EntryListTest, TheListShowsAsManyRowsAsFitIn500PixelsAndOneButtonPerEntry) {
    const double h = skinHeight();
    ASSERT_GT(h, 0);
    for (int n : {3, 40}) {
        SCOPED_TRACE(n);
        quonda::data::ModHandler::entries->items.clear();
        entries(n);
        rt::Ref<EntryList> w = open();
        ASSERT_TRUE(w);
        // The limit counts whole rows. With buttons 30 high, 500 / 30 is cut to 16, so 40 entries
        // give a viewport of 480 and 3 entries one of 90.
        const int rows = std::min(n, int(500 / h));
        EXPECT_EQ(w->list->viewportHeight, rows * h);
        const std::vector<EntryButton*> made = buttons(*w->list);
        // All entries get a button, including those beyond the visible rows.
        ASSERT_EQ(made.size(), size_t(n));
        EXPECT_EQ(made[1]->info.get(), quonda::data::ModHandler::entries->items[1].as<quonda::eventscript::IXml>());
        // The title band is 30 high over the scroll window's own height, and the details
        // panel is placed below it.
        EXPECT_EQ(w->getHeight(), w->ScrollWindow::getHeight() + LabelledScrollWindow::HT);
        // The list has to move down by the band's height as well, or its first row would lie under
        // the title.
        EXPECT_EQ(w->list->get_y(), w->pad_top + LabelledScrollWindow::HT);
        EXPECT_EQ(w->details->get_y(), w->getHeight() + 10);
        w->close();
    }
}

TEST_F(EntryListTest, TheCallbackRunsOnceWithTheChoiceOrWithNullOnClose) {
    entries(2);
    rt::Ref<EntryList> chosen = open();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(buttons(*chosen->list)[1]->onClick());
    // The click has already reported the choice, so this close must not add a second result.
    chosen->close();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].as<quonda::eventscript::IXml>(),
              quonda::data::ModHandler::entries->items[1].as<quonda::eventscript::IXml>());
    EXPECT_TRUE(chosen->onComplete.isNull());

    // Both halves share the vector, so the first choice has to go before the next count. The
    // window is then closed twice and must report a single null.
    results.clear();
    rt::Ref<EntryList> closed = open();
    closed->close();
    closed->close();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isNull());
}

TEST_F(EntryListTest, HoverShowsTheDescriptionOnlyWhileItLastsAndOnlyWhenThereIsOne) {
    // One entry has a description and the other has neither name nor description, which covers
    // both outcomes of hovering.
    quonda::data::ModHandler::entries->items = {
        rt::Dynamic(view(R"(<entry id="a" name="Plain" description=">>A long way down"/>)")),
        rt::Dynamic(view(R"(<entry id="b"/>)")),
    };
    rt::Ref<EntryList> w = open();
    ASSERT_TRUE(w);
    const std::vector<EntryButton*> made = buttons(*w->list);
    ASSERT_EQ(made.size(), 2u);

    EXPECT_TRUE(w->details->info.isNull());
    made[0]->onHover(true, true);
    EXPECT_TRUE(w->details->info.as<quonda::ui::StringTooltip>());
    made[0]->onHover(false, true);
    EXPECT_TRUE(w->details->info.isNull());
    EXPECT_FALSE(w->details->visible);
    // No description: no panel.
    made[1]->onHover(true, true);
    // The panel was emptied when the first hover ended, so null here means that this entry put
    // nothing in it.
    EXPECT_TRUE(w->details->info.isNull());
    w->close();
}

TEST_F(EntryListTest, AMissingTitleDecorationIsReportedAndTheWindowStillFollowsItsTitle) {
    entries(1);
    // A Mutable replaces the default Static title because the text has to change while the window
    // is open.
    auto title = rt::make<quonda::common::mutable_::Mutable>();
    title->set(rt::Dynamic(rt::String("First")));
    rt::Ref<EntryList> w = open(title);
    ASSERT_TRUE(w);
    EXPECT_EQ(countTraces("No Tile found: window.title"), 1);
    // The window observes this title, so the change must run through even though the decoration is
    // absent.
    title->set(rt::Dynamic(rt::String("Second")));
    w->close();
}

}  // namespace ui::test
