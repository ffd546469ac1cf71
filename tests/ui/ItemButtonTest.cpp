/*
 * Checks how an item button's look and callbacks depend on its handler. The tests build buttons
 * from one shared skin and read back colour transforms, children and logged calls.
 * InventoryHandler serves where permissions decide the look, LogHandler where the order of
 * callbacks matters, and ItemRenderer where the button is made from a template.
 */
#include "InventoryFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/ui/Details.h"
#include "ui/InventoryHandler.h"
#include "ui/ItemButton.h"
#include "ui/ItemDisplay.h"
#include "ui/ItemRenderer.h"

namespace ui::test {

using world::Item;

// Logs what the button reports.
class LogHandler : public rt::RefObj, public quonda::ui::ItemHandler {
public:
    std::vector<std::string> calls;
    bool enabled = true;
    void onSelect(const rt::Dynamic& item, const rt::Dynamic&) override {
        calls.push_back(item.isNull() ? "select null" : "select");
    }
    void onHover(const rt::Dynamic& item, const rt::Dynamic&) override {
        calls.push_back(item.isNull() ? "hover null" : "hover");
    }
    bool isEnabled(const rt::Dynamic&) override { return enabled; }
};

class ItemButtonTest : public InventoryTest {
protected:
    rt::Dynamic skin() { return quonda::data::ModHandler::getButtonUI(rt::String("item")); }
    // A button without a bg also counts as not greyed, so the permission loop asserts bg before it
    // trusts the answer.
    static bool greyed(const ItemButton& b) {
        return b.bg && b.bg->colorTransform->brightness == -30 && b.bg->colorTransform->saturation == -90;
    }
};

TEST_F(ItemButtonTest, ButtonsOfHandlersWithoutGiveAndTakeStartGreyed) {
    auto details = rt::make<quonda::ui::Details>(region, 200);
    // One right alone is not enough: "give" and "take" each grey the button just as "none" does,
    // while "no_collect" leaves it in colour.
    for (const auto& [perms, grey] : std::vector<std::pair<const char*, bool>>{
             {"give", true}, {"take", true}, {"none", true}, {"no_collect", false}, {"", false}}) {
        auto h = rt::make<InventoryHandler>(rt::Dynamic(region), details, nullptr, nullptr,
                                            rt::Dynamic(InventoryHandler::parseEnabled(rt::String(perms))),
                                            rt::Dynamic(), rt::Dynamic());
        auto b = rt::make<ItemButton>(rt::Dynamic(region), skin(), h, stack(ore, 2), 10, 20, nullptr);
        ASSERT_TRUE(b->bg);
        EXPECT_EQ(greyed(*b), grey) << perms;
        // The hover part may be absent. Where it exists it must share the grey, or the button
        // would regain its colour under the pointer.
        if (b->hover) {
            EXPECT_EQ(b->hover->colorTransform->saturation, grey ? -90 : 0) << perms;
        }
    }
    // A null handler is allowed: the button stays in colour, still answers true to a click, and a
    // hover must get by without a handler to call.
    auto plain = rt::make<ItemButton>(rt::Dynamic(region), skin(), nullptr, stack(ore, 2), 0, 0, nullptr);
    EXPECT_FALSE(greyed(*plain));
    EXPECT_TRUE(plain->onClick());
    plain->onHover(true, true);
}

TEST_F(ItemButtonTest, ClicksAndHoversReachTheHandlerAndADisabledButtonSelectsNothing) {
    auto h = rt::make<LogHandler>();
    auto b = rt::make<ItemButton>(rt::Dynamic(region), skin(), h, stack(ore, 2), 10, 20, nullptr);
    EXPECT_EQ(b->get_x(), 10);
    EXPECT_EQ(b->get_y(), 20);
    ASSERT_GE(b->inner->numChildren(), 1);
    EXPECT_NE(dynamic_cast<ItemDisplay*>(b->inner->getChildAt(b->inner->numChildren() - 1).get()), nullptr);
    b->onHover(true, true);
    b->onClick();
    b->onHover(false, true);
    // The end of a hover arrives as onHover with a null item, not as a callback of its own.
    EXPECT_EQ(h->calls, (std::vector<std::string>{"hover", "select", "hover null"}));
    if (b->disabled) {
        h->calls.clear();
        b->setEnabled(false);
        // The click still returns true while disabled; only the call to onSelect is held back.
        EXPECT_TRUE(b->onClick());
        EXPECT_TRUE(h->calls.empty());
    }
}

TEST_F(ItemButtonTest, TheRendererMakesButtonsOfItsCellSizeFromTheTemplate) {
    auto h = rt::make<LogHandler>();
    auto vars = quonda::eventscript::EventHandler::createVariables();
    auto plain = rt::make<ItemRenderer>(rt::Dynamic(region), skin(), h, nullptr, vars, rt::Dynamic());
    EXPECT_EQ(plain->getWidth(), 64);
    EXPECT_EQ(plain->getHeight(rt::Dynamic()), 64);
    // The width is evaluated as an expression, so 2 * 40 gives 80. The height is not given and
    // stays at 64.
    auto sized = rt::make<ItemRenderer>(rt::Dynamic(region), skin(), h, view(R"(<renderer width="2 * 40"/>)"), vars,
                                        rt::Dynamic());
    EXPECT_EQ(sized->getWidth(), 80);
    EXPECT_EQ(sized->getHeight(rt::Dynamic(stack(ore, 1))), 64);
    auto* b = sized->create(rt::Dynamic(stack(ore, 1)), 5, 6).as<ItemButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->get_x(), 5);
    EXPECT_EQ(b->handler.object(), static_cast<rt::RefObj*>(h.get()));
    EXPECT_TRUE(sized->create(rt::Dynamic(), 0, 0).isNull());
}

}  // namespace ui::test
