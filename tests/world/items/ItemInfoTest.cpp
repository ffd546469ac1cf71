/*
 * Builds item definitions from inline XML and checks what each reading leaves behind: defaults,
 * colours, numbers, display name, icon, the bound action, and the stacks created or spawned from
 * it. Definitions go through the fixture's item() and action() helpers, which register them so
 * that later lookups by id succeed. An action must be registered before the item that names it,
 * because item() returns with the action already resolved and its init script run. Problems are
 * read from shared state, the traces list and GameFlags::error, so a test clears traces before it
 * compares the whole list.
 */
#include "ItemsFixture.h"
#include "platform/Xml.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "runtime/Reflect.h"
#include "world/area/AreaItems.h"
#include "world/info/Icon.h"
#include "world/base/UniformRandom.h"

namespace world::testing {
namespace {

class ItemInfoTest : public ItemsTest {};

TEST_F(ItemInfoTest, BareElementGivesTheDefaults) {
    auto bare = item(R"(<item id="stone"/>)");
    EXPECT_EQ(bare->name.str(), "items.stone");
    EXPECT_TRUE(bare->tile.isNull());
    EXPECT_EQ(bare->action, nullptr);
    // Starts with a space because getDisplay puts these options straight after the tile's name, as
    // in "tile=gem_tile scale=0.25".
    EXPECT_EQ(bare->tile_options.str(), " scale=0.25");
    EXPECT_TRUE(bare->stackable);
    // With neither colour given both fields point at the same object, so changing it through one
    // changes the other.
    EXPECT_EQ(bare->tint, bare->modelTint);  // one object
    EXPECT_EQ(bare->tint->toInt(true), int32_t(0xFFFFFFFF));
    EXPECT_EQ(bare->priority, 0);
    EXPECT_EQ(bare->cost, 0);
    EXPECT_EQ(bare->renderer, nullptr);
}

TEST_F(ItemInfoTest, AttributesAreRead) {
    auto red = item(R"(<item id="r" color="ff0000" colorScale="0.5" modelTint="00ff00" stackable="FALSE"
                             priority="1 + 2" cost="2 * 3"><renderer a="1"/><renderer a="2"/></item>)");
    // The colour scale multiplies the channels: ff is 1, times 0.5 gives 0.5. Alpha stays at 1,
    // unscaled.
    EXPECT_DOUBLE_EQ(red->tint->r, 0.5);
    EXPECT_DOUBLE_EQ(red->tint->g, 0);
    EXPECT_DOUBLE_EQ(red->tint->b, 0);
    EXPECT_DOUBLE_EQ(red->tint->a, 1);
    // The default scale stays in front and the two colour attributes follow as written. The plain
    // item below gives an empty tile_options, which replaces that default and leaves only the
    // colour.
    EXPECT_EQ(red->tile_options.str(), " scale=0.25 color=ff0000 colorScale=0.5");
    EXPECT_DOUBLE_EQ(red->modelTint->g, 1);
    EXPECT_NE(red->modelTint, red->tint);
    EXPECT_TRUE(red->stackable);  // only the exact "false" limits stacks
    // Number attributes are evaluated as expressions: 1 + 2 gives 3 and, for the cost, 2 * 3 gives
    // 6.
    EXPECT_DOUBLE_EQ(red->priority, 3);
    EXPECT_EQ(red->cost, 6);
    ASSERT_NE(red->renderer, nullptr);
    // Of the two renderer children the first one is kept.
    EXPECT_EQ(red->renderer->get(rt::String("a")).str(), "1");

    auto plain = item(R"(<item id="p" tile_options="" color="abc" modelTint="zz"/>)");
    EXPECT_EQ(plain->tile_options.str(), " color=abc");
    // Three digits are read as the plain number 0x000ABC, not as a short form with each digit
    // doubled.
    EXPECT_EQ(plain->tint->toInt(false), 0xABC);
    EXPECT_EQ(plain->modelTint->toInt(false), 0);  // not hexadecimal: black
}

TEST_F(ItemInfoTest, DisplayNameAndIcon) {
    auto gem = item(R"(<item id="gem" tile="gem_tile" name=">>Gem"/>)");
    // The leading ">>" is gone from the title, which stands as literal text. An argument to
    // getDisplay replaces only the title and leaves the tile and colour markup as they are.
    EXPECT_EQ(gem->getDisplay().str(), "[tile=gem_tile scale=0.25 ignoreHeight][nbsp][color=ff2222]Gem[/color]");
    EXPECT_EQ(gem->getDisplay(rt::String("x")).str(),
              "[tile=gem_tile scale=0.25 ignoreHeight][nbsp][color=ff2222]x[/color]");
    // No localised text for the title: the common "unknown" text.
    auto odd = item(R"(<item id="odd"/>)");
    EXPECT_EQ(quonda::common::Lang::getId(odd->getName()).str(), "common>unknown");

    traces.clear();
    rt::Ref<Icon> icon = gem->getIcon();
    // The icon is made once and kept: the second call returns the same object, and the single
    // trace shows the tile was looked up only once.
    EXPECT_EQ(gem->getIcon(), icon);
    EXPECT_EQ(traces, (std::vector<std::string>{"No Tile found: gem_tile"}));
    EXPECT_EQ(icon->sheet, nullptr);
    gem->makeIcon();
    // The local reference still holds the first icon, so the new one cannot land at the same
    // address and look unchanged.
    EXPECT_NE(gem->getIcon(), icon);
    EXPECT_FALSE(GameFlags::error);  // a missing tile raises no flag
}

// An item's icon is the cell of its tile's base layer; a tile without a base layer draws
// nothing, as a missing one.
TEST_F(ItemInfoTest, TheIconIsTheCellOfTheTilesBaseLayer) {
    // The tile table is static and outlives the test, so it is reset before the tiles are defined
    // and again at the end.
    quonda::tile::Tile::tiles = rt::Dynamic();
    quonda::tile::Tile::setTile(
        rt::String("ruby"), rt::String(),
        platform::Xml::parse(rt::String(R"(<tile sheet="gems.png" x="3" y="1"/>)"))->firstElement());
    quonda::tile::Tile::setTile(rt::String("blank"), rt::String(),
                                platform::Xml::parse(rt::String("<tile/>"))->firstElement());
    rt::Ref<Icon> ruby = item(R"(<item id="ruby" tile="ruby" scale="2" color="ff0000"/>)")->getIcon();
    EXPECT_EQ(ruby->sheet, quonda::tile::Tile::find(rt::String("ruby"))->base->sheet);
    // Needed beside the check above, since two null sheets would also compare equal.
    EXPECT_NE(ruby->sheet, nullptr);
    EXPECT_EQ(ruby->x, 3);
    EXPECT_EQ(ruby->y, 1);
    EXPECT_DOUBLE_EQ(ruby->scale, 1.2);
    EXPECT_DOUBLE_EQ(ruby->color->r, 1);
    EXPECT_DOUBLE_EQ(ruby->color->g, 0);
    EXPECT_EQ(item(R"(<item id="plain" tile="blank"/>)")->getIcon()->sheet, nullptr);
    quonda::tile::Tile::tiles = rt::Dynamic();
}

// A script reading a definition again while its action's init drops the definition's view:
// the reading goes on with the view it started with.
TEST_F(ItemInfoTest, ReadingAgainKeepsTheViewAScriptDrops) {
    action(R"(<action id="wipe"><init>info.xml = null</init></action>)");
    auto wiped = item(R"(<item id="w" action="wipe"/>)");
    // item() has already run the action's init once, which dropped the first view. A new one is
    // set below for the second reading.
    EXPECT_EQ(wiped->xml, nullptr);
    wiped->xml = view(R"(<item id="w" action="wipe" stackable="false" cost="7"/>)");  // held by nothing else
    const rt::Dynamic args[] = {rt::Dynamic(quonda::eventscript::EventHandler::createVariables()), rt::Dynamic()};
    rt::callMethod(rt::Dynamic(wiped), "init", rt::Args(args, 2));
    // A null view shows that the script ran during this reading, while stackable and cost still
    // took the values of the view it dropped.
    EXPECT_EQ(wiped->xml, nullptr);
    EXPECT_FALSE(wiped->stackable);
    EXPECT_EQ(wiped->cost, 7);
}

TEST_F(ItemInfoTest, UnknownActionIsReportedAndTheInitScriptRuns) {
    auto tool = action(R"(<action id="dig"><init>log("init " + info.id + " " + this.id)</init></action>)");
    // The expression tells who `this` is: were it still the action, the id would be dig and the
    // cost 0.
    auto pick = item(R"(<item id="pick" action="dig" cost="this.id == 'pick' ? 5 : 0"/>)");
    EXPECT_EQ(pick->action, tool);
    // Inside the init script `info` is the item definition and `this` the action.
    EXPECT_EQ(log, (std::vector<std::string>{"init pick dig"}));
    EXPECT_EQ(pick->cost, 5);  // `this` is the definition again after the action's init

    auto broken = item(R"(<item id="b" action="nothing"/>)");
    // The item is still created when its action is unknown; it just has none.
    EXPECT_EQ(broken->action, nullptr);
    EXPECT_EQ(traces.back(), "No action found: nothing");
    EXPECT_TRUE(GameFlags::error);
}

TEST_F(ItemInfoTest, CreateAndSpawn) {
    auto ore = item(R"(<item id="ore"/>)");
    auto stack = ore->create(3);
    EXPECT_EQ(stack->get_info(), ore);
    EXPECT_EQ(stack->get_count(), 3);
    EXPECT_EQ(ore->create()->get_count(), 1);

    // spawn hands one item at the tile's centre, thrown up, to the area's loose items.
    auto area = makeArea(1, 1, 1);
    // A scripted random source that counts its calls: spawning a known item takes two draws, and
    // the count shows below that an unknown id is turned away before any draw.
    std::vector<double> draws = {0.9, 0.1};
    size_t next = 0;
    UniformRandom::set([&] { return draws[next++ % draws.size()]; });
    ItemInfo::spawn(rt::String("ore"), area, 2, 3, 4);
    EXPECT_EQ(next, 2u);
    traces.clear();
    ItemInfo::spawn(rt::String("nothing"), area, 0, 0, 0);
    EXPECT_EQ(traces, (std::vector<std::string>{"No item found: nothing"}));
    EXPECT_EQ(next, 2u);
}

TEST_F(ItemInfoTest, GetOfAnotherKindIsACastError) {
    BaseInfo::loadInfo(BaseInfo::create<Action>(rt::String("x"), view(R"(<action id="x"/>)")));
    // A plain BaseInfo filed under the kind "item": the lookup by id finds it, but it is not an
    // ItemInfo, so get throws instead of returning null.
    auto wrong = rt::make<BaseInfo>(rt::String("w"), rt::String("item"), view(R"(<item id="w"/>)"));
    BaseInfo::loadInfo(wrong);
    EXPECT_THROW(ItemInfo::get(rt::String("w")), rt::ScriptException);
    EXPECT_EQ(ItemInfo::get(rt::String()), nullptr);
}

}  // namespace
}  // namespace world::testing
