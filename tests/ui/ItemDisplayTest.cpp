/*
 * Checks what an item display builds for a stack and how it follows later changes. Each display is
 * put on the stage, then the stack, its stored text or its definition is changed, and the tests
 * read the child nodes and the traces written by template scripts. The central distinction is
 * between a relabel, which keeps the existing children, and a rebuild, which runs templates again
 * and looks the tile up again.
 */
#include <cmath>

#include "InventoryFixture.h"
#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/text/TextDisplayable.h"
#include "ui/ItemDisplay.h"

namespace ui::test {

using world::Item;

class ItemDisplayTest : public InventoryTest {
protected:
    // Adds the display to the root because it follows its stack only while on the stage. The
    // returned reference keeps it alive after remove(), so its fields can still be read.
    rt::Ref<ItemDisplay> shown(const rt::Ref<Item>& s, const rt::Dynamic& countSize = rt::Dynamic(),
                               const rt::Ref<quonda::eventscript::IXml>& renderer = nullptr) {
        auto d = rt::make<ItemDisplay>(rt::Dynamic(region), s, countSize, renderer);
        app->root->addChild(d.get());
        return d;
    }
    // Needs a display that has count nodes, since count_ is dereferenced unchecked. The "?" stands
    // for a node whose displayable is not text.
    static std::string label(const ItemDisplay& d) {
        auto* t = dynamic_cast<quonda::text::TextDisplayable*>(d.count_->displayable.get());
        return t ? t->getText().str() : "?";
    }
};

TEST_F(ItemDisplayTest, TheCountShowsFromTwoOrAsTheStoredTextAndFollowsTheStack) {
    auto s = stack(ore, 1);
    auto d = shown(s);
    ASSERT_TRUE(d->count_);
    // For a single item the count nodes exist but are hidden, so reaching two only has to show
    // them.
    EXPECT_FALSE(d->count_->visible);
    EXPECT_FALSE(d->count_bg->visible);
    EXPECT_EQ(d->count_->get_y(), 44);
    EXPECT_EQ(d->count_bg->get_x(), 64);

    s->set_count(2);
    EXPECT_TRUE(d->count_->visible);
    EXPECT_TRUE(d->count_bg->visible);
    EXPECT_EQ(label(*d), "2");
    EXPECT_GT(d->count_bg->get_scaleX(), 4);
    // The count nodes stay on top of the picture.
    EXPECT_EQ(d->getChildAt(d->numChildren() - 1).get(), d->count_.get());
    EXPECT_EQ(d->getChildAt(d->numChildren() - 2).get(), d->count_bg.get());

    // A text under "count" wins, also for one item, and relabels without a rebuild.
    s->set_count(1);
    // Holding a reference keeps the old child alive, so a rebuilt child could not reuse its
    // address and pass the pointer comparison below.
    const rt::Ref<quonda::display::DisplayObject> first = d->getChildAt(0);
    s->storage->get(rt::String("count"))->setString(rt::Dynamic(rt::String("50%")));
    EXPECT_TRUE(d->count_->visible);
    EXPECT_EQ(label(*d), "50%");
    EXPECT_EQ(d->getChildAt(0).get(), first.get());

    // Off the stage it no longer listens.
    d->remove();
    s->storage->get(rt::String("count"))->setString(rt::Dynamic(rt::String("75%")));
    EXPECT_EQ(label(*d), "50%");
}

TEST_F(ItemDisplayTest, ACountSizeOfZeroOrLessGivesNoCountNodes) {
    // NaN is listed because it fails every ordered comparison, so a plain test for size <= 0 would
    // let it through. Infinity must be refused too, although it is greater than zero.
    for (double size : {0.0, -4.0, std::nan(""), double(INFINITY)}) {
        auto d = shown(stack(ore, 5), rt::Dynamic(size));
        EXPECT_FALSE(d->count_) << size;
        EXPECT_FALSE(d->count_bg) << size;
        // An update must also cope with the missing nodes.
        d->updateCount(nullptr);
    }
    auto d = shown(stack(ore, 5), rt::Dynamic(10.0));
    ASSERT_TRUE(d->count_);
    // The label sits its own size above the bottom of the 64 square: 64 - 10 = 54.
    EXPECT_EQ(d->count_->get_y(), 54);
}

TEST_F(ItemDisplayTest, TheTileIconFillsTheSquareByItsLongerSideFromTheTopLeft) {
    tile("ore_tile", 16, 8);
    auto tinted = item(R"(<item id="tinted" tile="ore_tile" color="ff0000"/>)");
    auto d = shown(stack(tinted, 1));
    ASSERT_GE(d->numChildren(), 1);
    const rt::Ref<quonda::display::DisplayObject> icon = d->getChildAt(0);
    // The longer side sets one scale for both axes: 64 / 16 = 4, so the 16 x 8 tile covers 64 x 32
    // and keeps its proportions. The rest of the square stays free below it, as the icon is not
    // centred.
    EXPECT_EQ(icon->get_scaleX(), 4);
    EXPECT_EQ(icon->get_scaleY(), 4);
    EXPECT_EQ(icon->get_x(), 0);
    EXPECT_EQ(icon->get_y(), 0);
    EXPECT_EQ(icon->colorTransform->red, 1);
    EXPECT_EQ(icon->colorTransform->green, 0);

    // A missing tile is reported once per build and the display goes on without an icon.
    auto lost = item(R"(<item id="lost" tile="no_such_tile"/>)");
    auto s = stack(lost, 1);
    auto e = shown(s);
    EXPECT_EQ(countTraces("No Tile found: no_such_tile"), 1);
    e->updateInfo(nullptr);
    EXPECT_EQ(countTraces("No Tile found: no_such_tile"), 2);
    EXPECT_EQ(e->numChildren(), 2);  // only the count nodes
}

TEST_F(ItemDisplayTest, AnEmptySlotShowsOnlyTheCallersTemplate) {
    auto caller =
        view(R"(<renderer><item item="item" incCount="false" x="3"/><script>trace("built")</script></renderer>)");
    auto d = shown(rt::make<Item>(nullptr, 0), rt::Dynamic(), caller);
    EXPECT_EQ(countTraces("built"), 1);
    ASSERT_EQ(d->numChildren(), 1);
    auto* nested = d->getChildAt(0).get();
    ASSERT_NE(dynamic_cast<ItemDisplay*>(nested), nullptr);
    EXPECT_EQ(nested->get_x(), 3);
    // The caller's template has run, yet it is not recorded here.
    EXPECT_FALSE(d->lastRenderer);
}

TEST_F(ItemDisplayTest, ADefinitionTemplateReplacesTheIconAndItsEventsComeInPairs) {
    tile("rune_tile", 16, 16);
    auto rune = item(R"(<item id="rune" tile="rune_tile"><renderer>
        <script>trace("draw " + item.count)</script>
        <onInit><script>trace("init " + this.count)</script></onInit><onDestroy><script>trace("destroy")</script></onDestroy></renderer></item>)");
    auto s = stack(rune, 3);
    auto d = shown(s);
    EXPECT_EQ(traces, (std::vector<std::string>{"draw 3", "init 3"}));
    // no tile icon: the template's elements and the count nodes only
    EXPECT_EQ(d->numChildren(), 2);

    traces.clear();
    s->set_count(4);  // a count change relabels only
    EXPECT_TRUE(traces.empty());
    // The old template's onDestroy must run exactly once, although the new definition has no
    // template of its own.
    s->set_info(ore);  // a definition change rebuilds: the owed destroy first
    EXPECT_EQ(traces, std::vector<std::string>{"destroy"});
    EXPECT_FALSE(d->lastRenderer);

    traces.clear();
    s->set_info(rune);
    d->remove();
    // The count of 4 set earlier survived both definition changes, and removal from the stage pays
    // the last owed destroy.
    EXPECT_EQ(traces, (std::vector<std::string>{"draw 4", "init 4", "destroy"}));
    EXPECT_FALSE(d->lastItem);
}

TEST_F(ItemDisplayTest, AChangeOfCountAndDefinitionRelabelsFirstThenRebuildsWithTheNewLabel) {
    auto s = stack(ore, 1);
    auto d = shown(s);
    auto other = stack(gem, 7);
    // copy() brings over both the definition and the count, so one call triggers a relabel and a
    // rebuild. The rebuild must not bring back the hidden label of one item or cover the count
    // with the new picture.
    s->copy(other.get());
    EXPECT_EQ(label(*d), "7");
    EXPECT_TRUE(d->count_->visible);
    EXPECT_EQ(d->getChildAt(d->numChildren() - 1).get(), d->count_.get());
}

}  // namespace ui::test
