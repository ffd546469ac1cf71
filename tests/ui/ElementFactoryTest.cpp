/*
 * Builds display objects from small XML texts through MyXMLWindow::getElement and checks the
 * class, position and parts of what comes back. SetUp provides the variables container, it and
 * amount, to which the attributes refer, and a test can pass script locals that take precedence
 * over them. Errors in attribute scripts do not reach the caller as exceptions: they appear as
 * traces, which the tests count, while the result is null or an object lacking that part. The last
 * case constructs an item popup directly and runs frames to check its movement.
 */
#include "InventoryFixture.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/ui/MutableProgressBar.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "ui/IconProgressBar.h"
#include "ui/ItemDisplay.h"
#include "ui/ItemPopup.h"
#include "ui/MyXMLWindow.h"
#include "ui/Resource.h"

namespace ui::test {

using world::Item;

class ElementFactoryTest : public InventoryTest {
protected:
    // The base fixture is set up first because region goes into the variables here.
    void SetUp() override {
        InventoryTest::SetUp();
        vars = quonda::eventscript::EventHandler::createVariables();
        vars->set(rt::String("container"), rt::Dynamic(region));
        vars->set(rt::String("it"), rt::Dynamic(stack(ore, 5)));
        // The observable is kept in a field too, so that tests can check that an element holds
        // this very object and not a copy of its number.
        amount = rt::make<quonda::common::mutable_::Mutable>();
        amount->set(rt::Dynamic(30));
        vars->set(rt::String("amount"), rt::Dynamic(amount));
    }
    rt::Dynamic build(const std::string& xml, const rt::Ref<script::Locals>& locals = nullptr) {
        return MyXMLWindow::getElement(rt::Dynamic(view(xml)), rt::Dynamic(vars), rt::Dynamic(locals));
    }
    rt::Ref<rt::StringMap> vars;
    rt::Ref<quonda::common::mutable_::Mutable> amount;
};

TEST_F(ElementFactoryTest, ItemElementsMakeItemDisplaysScaledWithACountOfConstantSize) {
    auto* plain = build(R"(<item item="it" x="4" y="5"/>)").as<ItemDisplay>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_x(), 4);
    EXPECT_EQ(plain->get_y(), 5);
    EXPECT_EQ(plain->container.as<ShiftRegion>(), region.get());
    ASSERT_TRUE(plain->count_);
    EXPECT_EQ(plain->count_->get_y(), 44);

    // scale applies to both axes and scaleY then replaces the vertical one. The count positions
    // fit 64 less the count's size: 64 - 20 = 44 unscaled and 64 - 10 = 54 here. The size is thus
    // divided by the horizontal scale 2, not by the vertical 3.
    auto* doubled = build(R"(<item item="it" scale="2" scaleY="3"/>)").as<ItemDisplay>();
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->get_scaleX(), 2);
    EXPECT_EQ(doubled->get_scaleY(), 3);
    EXPECT_EQ(doubled->count_->get_y(), 54);  // a count size of 10

    // Without a count the field stays null, so code that uses count_ has to check it first.
    auto* bare = build(R"(<item item="it" incCount="false"/>)").as<ItemDisplay>();
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->count_);

    // The container comes from the script locals first.
    auto locals = rt::make<script::Locals>();
    auto other = rt::make<ShiftRegion>();
    // Locals hold cells under interned names, not bare values. The variables still have region
    // under the same name, so finding the other region proves which of the two is asked first.
    locals->put(script::Names::intern("container"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic(other))));
    auto* local = build(R"(<item item="it"/>)", locals).as<ItemDisplay>();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->container.as<ShiftRegion>(), other.get());
}

TEST_F(ElementFactoryTest, AnItemElementWithoutAnItemGivesNullAndAFailingScriptIsReported) {
    // The script works but yields a text, not an item. If x were read, its log() would leave a
    // trace, so the empty list below shows that the item is checked first. The raw string needs
    // its own delimiter x because log()" contains the sequence that would end a plain one.
    EXPECT_TRUE(build(R"x(<item item="'a text'" x="log()"/>)x").isNull());
    EXPECT_TRUE(traces.empty());  // nothing else of the element was read
    EXPECT_TRUE(build(R"(<item item="null.count"/>)").isNull());
    ASSERT_EQ(countTraces("Script Error: "), 1);
    bool shown = false;
    // The report must also quote the failing script, starting on a new line.
    for (const std::string& t : traces) shown = shown || t.find("\nnull.count") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(ElementFactoryTest, ProgressBarsWithAnIconTileGetTheIconBar) {
    tile("heart", 16, 16);
    auto* bar = build(R"(<progressBar icon="heart" value="amount" max="100" x="3" y="4" width="80" height="20"/>)")
                    .as<IconProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_x(), 3);
    EXPECT_EQ(bar->get_y(), 4);
    // The icon stands 4 to the right of the bar's width, 80 + 4 = 84. This is in the bar's own
    // coordinates, so its x of 3 is not added.
    EXPECT_EQ(bar->icon->get_x(), 84);
    // A constant maximum is wrapped in a Static so that it is read like an observable, while the
    // value stays the shared object from the variables.
    EXPECT_NE(dynamic_cast<quonda::common::mutable_::Static*>(bar->max.get()), nullptr);
    EXPECT_EQ(rt::toInt(bar->max->get()), 100);
    EXPECT_EQ(bar->value.get(), amount.get());

    // An icon that names no tile is reported and the engine's bar is made instead.
    const rt::Dynamic plain =
        build(R"(<progressBar icon="'nothing'" value="amount" max="100" width="80" height="20"/>)");
    EXPECT_EQ(countTraces("No Tile found: nothing"), 1);
    EXPECT_EQ(plain.as<IconProgressBar>(), nullptr);
}

TEST_F(ElementFactoryTest, ResourceElementsHoldTheirChildrenInTheirIcon) {
    // The line break before the first item is text in the XML and must not become a child, hence
    // exactly two below.
    auto* r = build(R"(<resource value="amount" size="20" align="left" colored="true" x="7">
        <item item="it"/><item item="it" x="10"/></resource>)")
                  .as<Resource>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->resource.get(), amount.get());
    EXPECT_TRUE(r->colored);
    EXPECT_EQ(r->get_x(), 7);
    ASSERT_TRUE(r->icon);
    ASSERT_EQ(r->icon->numChildren(), 2);
    EXPECT_EQ(r->icon->getChildAt(0)->get_x(), 0);
    EXPECT_EQ(r->icon->getChildAt(1)->get_x(), 10);

    // A value that is not observable is reported when its script fails, and shows nothing.
    auto* bad = build(R"(<resource value="null.x"/>)").as<Resource>();
    // Unlike an item element, whose failing script gives null, a resource is still made and merely
    // has no observable.
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->resource);
    EXPECT_EQ(countTraces("Script Error: "), 1);
}

TEST_F(ElementFactoryTest, OtherNamesGoToTheEngineWhoseNestedChildrenComeBackHere) {
    const rt::Dynamic made = build(R"(<container x="2"><item item="it"/><resource value="amount"/></container>)");
    auto* box = made.as<quonda::display::DisplayObjectContainer>();
    ASSERT_NE(box, nullptr);
    // The outer element must not itself be one of the item displays; only its children are.
    EXPECT_EQ(dynamic_cast<ItemDisplay*>(box), nullptr);
    ASSERT_EQ(box->numChildren(), 2);
    EXPECT_NE(dynamic_cast<ItemDisplay*>(box->getChildAt(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<Resource*>(box->getChildAt(1).get()), nullptr);
    // An unknown element name gives null and does not throw, in contrast to the nodes in the next
    // test.
    EXPECT_TRUE(build(R"(<noSuchElement/>)").isNull());
}

TEST_F(ElementFactoryTest, TheFactoryRefusesNodesThatAreNoElements) {
    auto doc = platform::Xml::parse("<a>text</a>");
    const rt::Ref<platform::Xml> textNode = doc->firstElement()->firstChild();
    EXPECT_THROW(MyXMLWindow::getElement(rt::Dynamic(textNode), rt::Dynamic(vars), rt::Dynamic()), std::exception);
    EXPECT_THROW(MyXMLWindow::getElement(rt::Dynamic(), rt::Dynamic(vars), rt::Dynamic()), std::exception);
}

TEST_F(ElementFactoryTest, APopupShowsTheCollectedItemBesideItsName) {
    // Constructing the popup is enough to enter it in the region's shown list; nothing else is
    // called before that check.
    auto popup = rt::make<ItemPopup>(region, stack(ore, 3));
    EXPECT_EQ(popup->get_x(), 673);
    EXPECT_EQ(popup->get_y(), 360);
    ASSERT_EQ(region->shown.size(), 1u);
    ItemDisplay* shown = nullptr;
    // The display is found by its class, so the test does not depend on the order in which the
    // popup adds its children.
    for (int32_t i = 0; i < popup->numChildren(); ++i)
        if (auto* d = dynamic_cast<ItemDisplay*>(popup->getChildAt(i).get())) shown = d;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->item->get_count(), 3);
    if (popup->displayable) {
        const auto b = popup->displayable->getBounds();
        // The 64 wide item ends 4 before the name begins: with a name starting at 70, the item
        // would be at 2, as 2 + 64 = 70 - 4.
        EXPECT_EQ(shown->get_x() + 64, rt::toNumber(b->x) - 4);
    }
    app->root->addChild(popup.get());
    frames(61);
    // Over the 61 frames y falls by 64, from 360 to 296; the tolerance only covers rounding.
    EXPECT_NEAR(popup->get_y(), 296, 1e-9);
}

}  // namespace ui::test
