/*
 * Builds game windows from XML layouts by registered class name and checks the buttons, displays
 * and handlers they end up with. Most tests call open(), which passes a short layout and the
 * variables bag, chest and gem to the constructor, then pick children out of the window by type.
 * The chest test instead reads the shipped layout from the source tree and supplies its own script
 * variables and locals. The last two tests call the window's methods directly on an empty window.
 * Script failures don't stop a window from being built, so they are counted through the traces
 * they leave.
 */
#include <fstream>
#include <sstream>

#include "InventoryFixture.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/ui/ButtonFactory.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "ui/HoldButton.h"
#include "ui/InventoryHandler.h"
#include "ui/ItemButton.h"
#include "ui/ItemDisplay.h"
#include "ui/ItemRenderer.h"
#include "ui/MyXMLWindow.h"

namespace ui::test {

namespace {
// A game window made as a script makes one, through its registered name and constructor.
rt::Dynamic makeWindowByName(std::initializer_list<rt::Dynamic> args) {
    // The arguments are copied into a vector because rt::Args is given a pointer and a length; the
    // vector has to outlive the createInstance call.
    std::vector<rt::Dynamic> list(args);
    return rt::createInstance(rt::ClassRegistry::find("ui.MyXMLWindow"), rt::Args(list.data(), list.size()));
}
}  // namespace

// Gives layouts three script variables: bag is a 3 by 2 inventory, chest is 2 by 2, and gem is a
// stack of two, which is an item and not an inventory.
class MyXMLWindowTest : public InventoryTest {
protected:
    // The base fixture goes first, since the gem and the stack helper used below come from it.
    void SetUp() override {
        InventoryTest::SetUp();
        vars = rt::make<rt::StringMap>();
        bag = rt::make<world::Inventory>(3, 2);
        chest = rt::make<world::Inventory>(2, 2);
        vars->set(rt::String("bag"), rt::Dynamic(bag));
        vars->set(rt::String("chest"), rt::Dynamic(chest));
        vars->set(rt::String("gem"), rt::Dynamic(stack(gem, 2)));
    }
    // The references are dropped before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        vars = nullptr;
        bag = chest = nullptr;
        InventoryTest::TearDown();
    }
    // A game window of the layout, made by name with the engine window's eight values.
    rt::Ref<MyXMLWindow> open(const std::string& layout) {
        // The values go by position: the region as container first, the layout third, the script
        // variables sixth and the locals seventh. The locals are null here, so layouts can name
        // just what is in vars.
        const rt::Dynamic made = makeWindowByName(
            {rt::Dynamic(region), rt::Dynamic(), rt::Dynamic(view(layout)), rt::Dynamic(),
                               rt::Dynamic(false), rt::Dynamic(vars), rt::Dynamic(), rt::Dynamic(true)});
        return rt::Ref<MyXMLWindow>(made.as<MyXMLWindow>());
    }
    // Looks at direct children alone and keeps their display order, so tests can index the result
    // by slot. Subclasses of T match too. The pointers are not owning: the window must stay alive
    // while they are used.
    template <class T>
    static std::vector<T*> children(quonda::display::DisplayObjectContainer& w) {
        std::vector<T*> found;
        for (int32_t i = 0; i < w.numChildren(); ++i)
            if (auto* c = dynamic_cast<T*>(w.getChildAt(i).get())) found.push_back(c);
        return found;
    }
    rt::Ref<rt::StringMap> vars;
    rt::Ref<world::Inventory> bag, chest;
};

TEST_F(MyXMLWindowTest, InventoryElementsShowTheirGridAndListEachInventoryOnceNewestFirst) {
    rt::Ref<MyXMLWindow> w = open(R"(<window width="300" height="200">
        <inventory inventory="bag" x="5" y="6"/>
        <inventory inventory="chest"/>
        <inventory inventory="bag" stY="1"/>
        <inventory inventory="gem"/>
        <inventory inventory="'no inventory'"/>
        <inventory inventory="missing(" />
    </window>)");
    ASSERT_TRUE(w);
    // The third element shows bag again, yet the list still has two entries and bag doesn't move
    // back to the front: chest, opened after it, stays first.
    ASSERT_EQ(w->inventories->items.size(), 2u);
    EXPECT_EQ(w->inventories->items[0].as<world::Inventory>(), chest.get());
    EXPECT_EQ(w->inventories->items[1].as<world::Inventory>(), bag.get());
    // 3x2 + 2x2 + 3x1 slots; the last three elements add nothing.
    const std::vector<ItemButton*> buttons = children<ItemButton>(*w);
    ASSERT_EQ(buttons.size(), 13u);
    // Slots are laid out row by row, so index 1 is column 1 of row 0.
    EXPECT_EQ(buttons[1]->item.get(), bag->getItem(1, 0).get());  // the inventory's own slot
    EXPECT_EQ(buttons[0]->get_x(), 5);
    EXPECT_EQ(buttons[0]->get_y(), 6);
    auto* h = dynamic_cast<InventoryHandler*>(buttons[0]->handler.get());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->all.get(), w->inventories.get());
    EXPECT_EQ(h->enabled, InventoryHandler::ALL);
    // The one error is the unfinished expression "missing(". The gem and the quoted string
    // evaluate properly and are passed over without a trace because they are no inventories.
    EXPECT_EQ(countTraces("Script Error: "), 1);
}

TEST_F(MyXMLWindowTest, RowsAndColumnsAreLimitedToTheGridAndGapsFollowPaddingAttributes) {
    struct Case {
        const char* attrs;
        size_t buttons;
        double rowStep;  // y distance of the first two rows, when there are two
        double colStep;
    };
    // Counts follow from the 3 by 2 bag: stX 1 leaves 2 columns by 2 rows, so 4, while stY 2
    // starts past the last row, so none. Steps start from 64: padding 7 alone widens the rows to
    // 71 and leaves the columns at 64, and paddingY 3 takes its place for 67. With stX -1 and cols
    // 2 the columns are -1 and 0, and just column 0 has slots.
    const Case cases[] = {
        {R"(stX="1")", 4, 64, 64},
        {R"(stY="2")", 0, 0, 0},
        {R"(rows="1" cols="2")", 2, 0, 64},
        {R"(padding="7")", 6, 71, 64},
        {R"(padding="7" paddingY="3" paddingX="2")", 6, 67, 66},
        {R"(stX="-1" cols="2")", 2, 64, 64},  // the column before the grid is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        rt::Ref<MyXMLWindow> w = open(std::string(R"(<window width="300" height="200"><inventory inventory="bag" )") +
                                      c.attrs + "/></window>");
        ASSERT_TRUE(w);
        const std::vector<ItemButton*> buttons = children<ItemButton>(*w);
        const auto places = children<quonda::display::DisplayObject>(*w);
        ASSERT_EQ(buttons.size(), c.buttons);
        // The steps are compared for a full grid, where index 3 is the first slot of the second
        // row. With fewer buttons that index would be another slot or past the end.
        if (c.buttons == 6) {
            EXPECT_EQ(buttons[3]->get_y() - buttons[0]->get_y(), c.rowStep);
            EXPECT_EQ(buttons[1]->get_x() - buttons[0]->get_x(), c.colStep);
        }
    }
}

// The first button at x 40 shows that the init script moved the list before its slots were placed.
// The second init can't be parsed and traces one error. The variable list is read after both, so
// its old value must return even when an init fails.
TEST_F(MyXMLWindowTest, InitRunsOnTheNewListBeforeItIsFilledAndPutsTheVariablesBack) {
    vars->set(rt::String("list"), rt::Dynamic(rt::String("outer")));
    rt::Ref<MyXMLWindow> w = open(R"(<window width="300" height="200">
        <inventory inventory="bag" rows="1" enabled="'none'"><init>list.x = 40</init></inventory>
        <inventory inventory="chest" rows="1"><init>list.x = (</init></inventory>
    </window>)");
    ASSERT_TRUE(w);
    const std::vector<ItemButton*> buttons = children<ItemButton>(*w);
    // One row of bag gives 3 buttons and one row of chest gives 2, so index 3 below is the chest's
    // first slot.
    ASSERT_EQ(buttons.size(), 5u);  // a failing init still leaves the list filled
    EXPECT_EQ(buttons[0]->get_x(), 40);
    EXPECT_EQ(dynamic_cast<InventoryHandler*>(buttons[0]->handler.get())->enabled, 0);
    EXPECT_EQ(dynamic_cast<InventoryHandler*>(buttons[3]->handler.get())->enabled, InventoryHandler::ALL);
    EXPECT_EQ(countTraces("Script Error: "), 1);
    EXPECT_EQ(rt::toText(vars->get(rt::String("list"))).str(), "outer");
}

TEST_F(MyXMLWindowTest, HoldButtonsTakeTheSkinsHeightUnlessGivenAndAreBoundToTheirKey) {
    rt::Ref<MyXMLWindow> w = open(R"(<window width="300" height="200">
        <holdButton x="4" y="5" width="80" key="use"><onHold/></holdButton>
        <holdButton width="80" height="0" scale="2"/>
        <holdButton width="80" height="25" text="'Hold'"/>
    </window>)");
    ASSERT_TRUE(w);
    const std::vector<HoldButton*> buttons = children<HoldButton>(*w);
    ASSERT_EQ(buttons.size(), 3u);
    // The expected height is asked of the default skin at run time, so the test holds when that
    // skin's height changes.
    auto skin = quonda::display::InterfaceRef<quonda::ui::ButtonFactory>::fromValue(
        quonda::data::ModHandler::getButtonUI(rt::String("default")));
    ASSERT_TRUE(skin);
    EXPECT_EQ(buttons[0]->get_x(), 4);
    EXPECT_EQ(rt::toNumber(buttons[0]->getHeight()), skin->defaultHeight());
    EXPECT_EQ(buttons[1]->get_scaleX(), 2);
    EXPECT_EQ(rt::toNumber(buttons[2]->getHeight()), 25);
    // The key attribute files the button under its name in buttonKeys, as the same object that is
    // the window's child.
    EXPECT_EQ(w->buttonKeys->get(rt::String("use")).as<HoldButton>(), buttons[0]);
}

// Four elements give three children: the selectable gem becomes a button, the gem with selectable
// false and the one without the attribute become displays, and the bag, being no item, adds
// nothing.
TEST_F(MyXMLWindowTest, OnlySelectableItemsBecomeButtonsWithAHandlerOthersAreDisplays) {
    rt::Ref<MyXMLWindow> w = open(R"(<window width="300" height="200">
        <item item="gem" selectable="true" x="10" scale="2" scaleY="3"><rect width="4" height="4"/></item>
        <item item="gem" selectable="false"/>
        <item item="gem"/>
        <item item="bag" selectable="true"/>
    </window>)");
    ASSERT_TRUE(w);
    const std::vector<ItemButton*> buttons = children<ItemButton>(*w);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->get_x(), 10);
    EXPECT_EQ(buttons[0]->get_scaleX(), 2);
    // scaleY overrides the general scale for its own axis, while the x axis keeps the 2.
    EXPECT_EQ(buttons[0]->get_scaleY(), 3);
    auto* h = dynamic_cast<InventoryHandler*>(buttons[0]->handler.get());
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->self);
    // The handler shares the window's list object itself, not a copy of its contents.
    EXPECT_EQ(h->all.get(), w->inventories.get());
    EXPECT_EQ(children<ItemDisplay>(*w).size(), 2u);
}

// The gem stack holds two, so it is the zero scale and not the amount that leaves both count
// fields unset. The display itself is still created.
TEST_F(MyXMLWindowTest, AnItemOfScaleZeroShowsNoCount) {
    rt::Ref<MyXMLWindow> w = open(R"(<window width="300" height="200"><item item="gem" scale="0"/></window>)");
    ASSERT_TRUE(w);
    const std::vector<ItemDisplay*> shown = children<ItemDisplay>(*w);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0]->count_);
    EXPECT_FALSE(shown[0]->count_bg);
}

// The game's own chest window, as the data ships it: the chest's slots and the presser's
// bag, each slot on its template, and a Shift click moves a stack across.
TEST_F(MyXMLWindowTest, TheShippedChestWindowShowsBothBagsAndMovesAStackAcross) {
    std::ifstream file(std::string(QUONDA_SOURCE_ROOT) + "/data-source/core/windows.xml");
    std::stringstream text;
    text << file.rdbuf();
    rt::Ref<platform::Xml> chestLayout;
    const rt::Ref<rt::ArrayObj> layouts =
        platform::Xml::parse(rt::String(text.str()))->firstElement()->elements().asRef<rt::ArrayObj>();
    // Searches the layouts directly under the root element for the id "chest". The reference keeps
    // the node for use after the loop.
    for (const rt::Dynamic& e : layouts->items)
        if (auto* x = e.as<platform::Xml>(); x && rt::toText(x->get(rt::String("id"))).str() == "chest") chestLayout = x;
    ASSERT_TRUE(chestLayout);
    auto box = rt::make<world::Inventory>(9, 4);
    auto hero = rt::make<world::Inventory>(8, 4);
    // The stack is copied into the slot's existing item, so the slot can later be found by the
    // identity of that item.
    hero->getItem(0, 0)->copy(stack(ore, 6).get());
    auto holder = [](const rt::Ref<world::Inventory>& inv) {
        auto o = rt::make<rt::AnonObj>();
        o->set("inventory", rt::Dynamic(inv));
        return rt::Dynamic(o);
    };
    // The layout reaches the two inventories through the locals this and object, each a cell
    // around an object with an inventory field.
    auto locals = rt::make<script::Locals>();
    locals->put(script::Names::intern("this"), rt::Dynamic(rt::make<script::Cell>(holder(box))));
    locals->put(script::Names::intern("object"), rt::Dynamic(rt::make<script::Cell>(holder(hero))));
    const rt::Dynamic layout(rt::make<quonda::eventscript::XmlPath>(chestLayout, rt::String("data/core/")));
    // The game's windows see the engine's script globals, "true" among them.
    const rt::Ref<rt::StringMap> globals = quonda::eventscript::EventHandler::createVariables();
    const rt::Dynamic made = makeWindowByName(
        {rt::Dynamic(region), rt::Dynamic(), layout, rt::Dynamic(), rt::Dynamic(false),
                           rt::Dynamic(globals), rt::Dynamic(locals), rt::Dynamic(true)});
    rt::Ref<MyXMLWindow> w(made.as<MyXMLWindow>());
    ASSERT_TRUE(w);
    EXPECT_EQ(countTraces("Script Error"), 0);
    const std::vector<ItemButton*> buttons = children<ItemButton>(*w);
    ASSERT_EQ(buttons.size(), 9u * 4 + 8 * 4);
    ItemButton* first = nullptr;
    // Both inventories' buttons are children of the same window, so the hero's first slot is found
    // by its item and not by an index.
    for (ItemButton* b : buttons)
        if (b->item.get() == hero->getItem(0, 0).get()) first = b;
    ASSERT_TRUE(first);
    EXPECT_GT(first->inner->numChildren(), 1) << "the slot template lies under the item";
    // The game gives the handlers the HUD's cursor; here there is no HUD.
    auto* handler = dynamic_cast<InventoryHandler*>(first->handler.get());
    ASSERT_TRUE(handler);
    handler->cursor = rt::make<world::Item>(nullptr, 0);
    // Shift has to be set on the region before the handler is called, since onSelect is run
    // directly here with no mouse event.
    region->shift = true;
    handler->onSelect(rt::Dynamic(first->item), rt::Dynamic(first));
    EXPECT_EQ(hero->getItem(0, 0)->get_count(), 0);
    EXPECT_EQ(box->getItem(0, 0)->get_count(), 6);
}

TEST_F(MyXMLWindowTest, ItemListsGetTheGamesRendererAndCursorHandler) {
    rt::Ref<MyXMLWindow> w = open(R"(<window width="300" height="200"/>)");
    ASSERT_TRUE(w);
    const rt::Dynamic container(region);
    const rt::Dynamic itemList(view(R"(<renderer type="item" handler="item"/>)"));
    // Unlike the handlers of inventory elements, the one made for an item list gets neither an
    // inventory of its own nor the window's list.
    const rt::Dynamic renderer = w->createRendererType(container, itemList, vars, nullptr);
    auto* r = renderer.as<ItemRenderer>();
    ASSERT_TRUE(r);
    auto* h = dynamic_cast<InventoryHandler*>(r->handler.get());
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->self);
    EXPECT_FALSE(h->all);
    EXPECT_EQ(h->enabled, InventoryHandler::ALL);
    // Other handlers are the adventure window's script handlers.
    const rt::Dynamic scripted = w->createHandler(container, rt::Dynamic(view("<renderer/>")), vars, nullptr);
    EXPECT_FALSE(scripted.as<InventoryHandler>());
}

TEST_F(MyXMLWindowTest, NodesThatAreNoElementsAreRefused) {
    rt::Ref<MyXMLWindow> w = open(R"(<window width="300" height="200"/>)");
    ASSERT_TRUE(w);
    auto doc = platform::Xml::parse("<a>text</a>");
    const rt::Dynamic text(rt::make<quonda::eventscript::XmlPath>(doc->firstElement()->firstChild(), rt::String()));
    try {
        w->addElement(rt::Dynamic(region), text, vars, nullptr, rt::make<rt::ArrayObj>());
        // FAIL returns from the test and doesn't throw, so the catch below can't swallow it.
        FAIL() << "a text node was taken";
    } catch (...) {
        // The error value belongs to the exception being handled, so it must be read inside the
        // catch block. Matching the message also tells this refusal from other exceptions.
        EXPECT_NE(rt::toText(rt::currentErrorValue()).str().find("Bad node type, expected Element but found "),
                  std::string::npos);
    }
}

}  // namespace ui::test
