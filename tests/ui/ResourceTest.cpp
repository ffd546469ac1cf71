/*
 * Drives a Resource display through changes of an observable amount and steps frames to check its
 * number, colour flash and icon shake. display() sets the starting amount, builds the display and
 * puts it on the stage; tests then change the amount or dispatch an event on it. The effects run
 * for 30 frames, so checks at frame 15 see the middle of a flash and checks at frame 30 its end.
 */
#include "InventoryFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/event/Event.h"
#include "quonda/lerp/LerpSprite.h"
#include "ui/Resource.h"

namespace ui::test {

class ResourceTest : public InventoryTest {
protected:
    rt::Ref<Resource> display(const rt::Dynamic& start, bool colored, bool withIcon = true) {
        amount = rt::make<quonda::common::mutable_::Mutable>();
        // The amount is set before the display exists, so the start value is not seen as a change.
        amount->set(start);
        if (withIcon) {
            icon = rt::make<quonda::lerp::LerpSprite>(nullptr);
            // The rest position is off zero, so a shake that ends at the origin would show up.
            icon->set_x(5);
            icon->set_y(7);
        }
        auto r = rt::make<Resource>(amount, withIcon ? icon : nullptr, 100, 0xFFFFFF, 2, 16, colored);
        app->root->addChild(r.get());
        return r;
    }
    std::string text(const Resource& r) const { return rt::toText(r.text->get()).str(); }

    rt::Ref<quonda::common::mutable_::Mutable> amount;
    rt::Ref<quonda::lerp::LerpSprite> icon;
};

TEST_F(ResourceTest, TheAmountOnTheStageShowsAtOnceWithSeparators) {
    auto r = display(rt::Dynamic(1234567), true);
    EXPECT_EQ(text(*r), "1,234,567");
    EXPECT_EQ(r->current, 1234567);
    // Forty frames outlast a full effect, so a first amount must leave neither a flash nor a moved
    // icon.
    frames(40);
    EXPECT_EQ(r->colorTransform->redAdd, 0);
    EXPECT_EQ(icon->get_y(), 7);
    EXPECT_EQ(icon->parent.get(), r.get());
}

TEST_F(ResourceTest, ALossFlashesRedCountsDownAndBobsTheIcon) {
    auto r = display(rt::Dynamic(100), true);
    amount->set(rt::Dynamic(40));
    frames(7);
    EXPECT_EQ(icon->get_x(), 5);
    EXPECT_GT(icon->get_y(), 7);  // a quarter turn up the sine: the icon bobs down first
    frames(8);
    // Frame 15 is the peak: the added red and the remaining share of the original red sum to 1.
    EXPECT_NEAR(r->colorTransform->redAdd, 0.75, 1e-9);
    EXPECT_NEAR(r->colorTransform->red, 0.25, 1e-9);
    EXPECT_EQ(r->colorTransform->greenAdd, 0);
    const int32_t midway = r->current;
    EXPECT_LT(midway, 100);
    EXPECT_GT(midway, 40);
    frames(15);
    EXPECT_EQ(text(*r), "40");
    EXPECT_EQ(r->current, 40);
    EXPECT_NEAR(icon->get_y(), 7, 1e-9);
    EXPECT_NEAR(r->colorTransform->redAdd, 0, 1e-9);
    EXPECT_NEAR(r->colorTransform->red, 1, 1e-9);
}

TEST_F(ResourceTest, AGainWithoutColourCountsAndShakesButDoesNotFlash) {
    auto r = display(rt::Dynamic(40), false);
    amount->set(rt::Dynamic(100));
    frames(10);
    EXPECT_EQ(r->colorTransform->greenAdd, 0);
    EXPECT_NE(icon->get_y(), 7);
    // A second change starts its shake from the rest position.
    amount->set(rt::Dynamic(120));
    // The second change came at frame 10, in the middle of a shake. Had the icon's shifted place
    // been taken as its rest, it would not end at 7.
    frames(30);
    EXPECT_NEAR(icon->get_y(), 7, 1e-9);
    EXPECT_EQ(text(*r), "120");
}

TEST_F(ResourceTest, AFailFlashesRedAndShakesWithoutChangingTheNumber) {
    auto r = display(rt::Dynamic(10), false);
    auto e = rt::make<quonda::event::Event>(Resource::FAIL);
    // The event is dispatched on the amount and not on the display. The flash appears although
    // colored is false here.
    amount->dispatchEvent(e.get());
    frames(7);
    EXPECT_NE(icon->get_y(), 7);
    frames(8);
    EXPECT_NEAR(r->colorTransform->redAdd, 0.75, 1e-9);
    EXPECT_EQ(text(*r), "10");
    frames(15);
    EXPECT_NEAR(r->colorTransform->redAdd, 0, 1e-9);
}

TEST_F(ResourceTest, NullAndMinusOneLeaveTheDisplayUnsetSoTheNextAmountShowsAtOnce) {
    auto r = display(rt::Dynamic(10), true);
    amount->set(rt::Dynamic());
    EXPECT_EQ(text(*r), "");
    // A current of -1 marks the display as unset, so the next amount has nothing to count from and
    // starts no lerp.
    EXPECT_EQ(r->current, -1);
    amount->set(rt::Dynamic(2500));
    EXPECT_EQ(text(*r), "2,500");
    EXPECT_FALSE(r->hasLerp());

    r->setValue(rt::Dynamic(-1));
    amount->set(rt::Dynamic(7));
    EXPECT_EQ(text(*r), "7");

    // Changes off the stage show at once when it comes back.
    r->remove();
    amount->set(rt::Dynamic(8));
    EXPECT_EQ(text(*r), "7");
    app->root->addChild(r.get());
    EXPECT_EQ(text(*r), "8");
}

// With no amount to observe, both adding to the stage and removing from it must still work.
TEST_F(ResourceTest, ADisplayWithoutAnObservableValueShowsNothing) {
    auto r = rt::make<Resource>(nullptr, nullptr, 50, 0xFFFFFF, 1, 16, false);
    app->root->addChild(r.get());
    EXPECT_EQ(text(*r), "");
    r->remove();
}

}  // namespace ui::test
