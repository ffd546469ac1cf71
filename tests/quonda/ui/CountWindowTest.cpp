// The count window: its layout, the cost lines that follow the quantity, and confirming.

#include "XmlWindowFixture.h"
#include "quonda/common/Pair.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/CountWindow.h"
#include "quonda/ui/Spinner.h"

namespace quonda::ui::test {
namespace {

class CountWindowTest : public XmlWindowFixture {
protected:
    // With no costs the window still gets a list, an empty one, and then keeps no cost lines.
    // Confirming adds the chosen quantity to the log.
    rt::Ref<CountWindow> count(std::vector<rt::Dynamic> costs, int32_t max = 10) {
        auto list = rt::make<rt::ArrayObj>();
        for (const rt::Dynamic& c : costs) list->items.push_back(c);
        return rt::make<CountWindow>(rt::Ref<Container>(region), rt::Dynamic(skin), rt::Dynamic(), max,
                                     rt::makeFunction([this](rt::Args a) {
                                         log.push_back("got " + rt::toText(rt::argOr(a, 0)).str());
                                         return rt::Dynamic();
                                     }),
                                     list);
    }
    static rt::Dynamic cost(int32_t amount) {
        // The first half of the pair names the tile for the icon. It stays empty here, since the
        // tests that use this look at the texts and the height.
        return rt::Dynamic(rt::make<common::Pair>(rt::Dynamic(), rt::Dynamic(amount)));
    }
    std::vector<std::string> lines(const rt::Ref<CountWindow>& w) {
        std::vector<std::string> out;
        // The window's own pairs differ from those passed in: their first half is the changing
        // text of a line. w->costs is null for a window without costs, so call this just for one
        // that has some.
        for (const rt::Dynamic& p : w->costs->items)
            out.push_back(rt::toText(p.as<common::Pair>()->first.as<common::mutable_::Mutable>()->get()).str());
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
};

TEST_F(CountWindowTest, WithoutTitleAndCostsTheLayoutIsFixed) {
    rt::Ref<CountWindow> w = count({});
    EXPECT_EQ(w->size->x, 400);
    EXPECT_EQ(w->size->y, 108);
    EXPECT_EQ(w->spinner->get_x(), 100);
    EXPECT_EQ(w->spinner->get_y(), 16);
    EXPECT_FALSE(w->costs);
    EXPECT_EQ(w->clickables->clickables->list->length(), 3);
}

TEST_F(CountWindowTest, CostLinesShowSignedTotalsThatFollowTheQuantity) {
    rt::Ref<CountWindow> w = count({cost(-5), cost(2), cost(0)});
    // Three costs add 48 to the bare height of 108, which is 16 a line. The quantity starts at 1,
    // so the first totals equal the amounts; at 3 the -5 becomes -15.
    EXPECT_EQ(w->size->y, 156);
    EXPECT_EQ(lines(w), (std::vector<std::string>{"-5", "+2", "0"}));
    w->spinner->setValue(3);
    EXPECT_EQ(lines(w), (std::vector<std::string>{"-15", "+6", "0"}));
    // 999,999 is still written out, while 1,500,000 is shortened to thousands with a K. The size
    // without the sign decides, as -2,000,000 is shortened too.
    const std::pair<double, const char*> totals[] = {
        {1234, "+1,234"}, {1500000, "+1,500K"}, {999999, "+999,999"}, {-2000000, "-2,000K"}};
    for (const auto& [total, text] : totals) EXPECT_EQ(CountWindow::costText(total).str(), text);
}

TEST_F(CountWindowTest, ACostTileWithoutHeightShowsItsIconUnscaled) {
    // The tile table is shared static state: it is emptied so that flat is the one tile
    // registered, and reset at the end for other tests.
    tile::Tile::tiles = rt::Dynamic();
    tile::Tile::setTile(rt::String("flat"), rt::String(), platform::Xml::parse(rt::String("<tile/>"))->firstElement());
    rt::Ref<CountWindow> w = count({rt::Dynamic(rt::make<common::Pair>(rt::Dynamic("flat"), rt::Dynamic(2)))});
    // Icons stand right of the text column within the centred cost block. The exact comparison
    // below relies on the window arriving at this very same value.
    const double iconX = (CountWindow::WIDTH - CountWindow::COST_W) * 0.5 + CountWindow::TEXT_W;
    int icons = 0;
    for (int32_t i = 0; i < w->numChildren(); ++i) {
        rt::Ref<display::DisplayObject> c = w->getChildAt(i);
        if (c->get_x() != iconX) continue;
        ++icons;
        EXPECT_EQ(c->get_scaleX(), 1);
        EXPECT_EQ(c->get_scaleY(), 1);
    }
    // Without this count the loop would pass even if no child stood at iconX.
    EXPECT_EQ(icons, 1);
    tile::Tile::reset();
}

TEST_F(CountWindowTest, ConfirmWaitsForTheSlideThenAnswersAtOnceAndCancelDoesNot) {
    rt::Ref<CountWindow> w = count({});
    app->root->addChild(w.get());
    // A confirm during the opening slide is dropped, not queued: the log later holds got 4 alone.
    w->confirm();
    EXPECT_TRUE(log.empty());
    frames(10);
    w->spinner->setValue(4);
    w->confirm();
    // The answer comes within confirm() itself; leaving the parent takes the frames that follow.
    EXPECT_EQ(log, std::vector<std::string>{"got 4"});
    frames(10);
    EXPECT_FALSE(w->parent);

    rt::Ref<CountWindow> other = count({});
    app->root->addChild(other.get());
    frames(10);
    other->onCancel();
    frames(10);
    EXPECT_FALSE(other->parent);
    // Still just the entry from the first window, so cancelling closed the second without calling
    // back.
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace quonda::ui::test
