/*
 * Checks the markup that Main's item and material tag functions return, and the bookkeeping of the
 * icons Main creates. Definitions are built from inline XML and loaded first, because the display
 * functions find them by id. Rejected ids and missing items are recognised by a null result or by
 * a captured trace line.
 */
#include "ScriptingFixture.h"
#include "game/Main.h"
#include "platform/Image.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "world/items/ItemInfo.h"
#include "world/info/MaterialInfo.h"

namespace game::scripting {
namespace {

class MainDisplaysTest : public ScriptingTest {
protected:
    template <class T>
    rt::Ref<T> define(const std::string& text) {
        // Creating the info only builds the object from its XML. It must also pass through
        // loadInfo before a lookup by id can find it, and SetUp and TearDown reset the loaded
        // definitions between tests.
        rt::Ref<T> info =
            world::BaseInfo::create<T>(rt::make<quonda::eventscript::XmlPath>(root(text), rt::String("data/core/")));
        world::BaseInfo::loadInfo(info);
        return info;
    }
    static std::string text(const rt::Dynamic& v) { return v.isNull() ? "(null)" : rt::toText(v).str(); }
    // The id lands inside a quoted script literal within a tag, while the shown text is inserted
    // as it stands.
    static std::string materialMarkup(const std::string& id, const std::string& shown) {
        return "[image=makeMaterialIcon(MaterialInfo.get('" + id + "')) scale=0.25 height=30][nbsp][color=ff2222]" +
               shown + "[/color]";
    }
};

TEST_F(MainDisplaysTest, ItemTagsShowTheItemOrTheGivenText) {
    auto gem = define<world::ItemInfo>("<item id='gem' name='Gem'/>");
    EXPECT_EQ(text(Main::getItemDisplay(rt::String("gem default=Shiny"))), text(rt::Dynamic(gem->getDisplay("Shiny"))));
    // The comparison above would also hold if both sides lost the given text, so this one looks
    // for the text itself.
    EXPECT_NE(text(Main::getItemDisplay(rt::String("gem default=Shiny"))).find("Shiny[/color]"), std::string::npos);
    EXPECT_EQ(text(Main::getItemDisplay(rt::String("gem"))), text(rt::Dynamic(gem->getDisplay(rt::String()))));
    EXPECT_TRUE(Main::getItemDisplay(rt::String("nothing")).isNull());
}

TEST_F(MainDisplaysTest, MaterialTagsSpliceOnlyPlainIdsIntoTheirScript) {
    define<world::MaterialInfo>("<material id='stone' name='Stone'/>");
    // A plain name is wrapped in a text tag, whereas a default given in the tag, as below, keeps
    // its own markup.
    EXPECT_EQ(text(Main::getMaterialDisplay(rt::String("stone"))), materialMarkup("stone", "[text=Stone]"));
    EXPECT_EQ(text(Main::getMaterialDisplay(rt::String("stone default=[b]rock[/b]"))),
              materialMarkup("stone", "[b]rock[/b]"));
    // Ids that could end the script literal or the tag are never spliced, defined or not.
    for (const char* bad : {"x'));evil(('", "a]b", "a b", "", "stone\n"}) {
        // Cleared for each id, so that a trace from the previous round cannot satisfy the check.
        traces.clear();
        EXPECT_TRUE(Main::getMaterialDisplay(rt::String(bad)).isNull()) << bad;
        EXPECT_TRUE(traced("Material id not shown")) << bad;
    }
    // Colon, hyphen, dot, underscore and digits are all accepted in an id.
    define<world::MaterialInfo>("<material id='ns:grass-1.b_2'/>");
    EXPECT_FALSE(Main::getMaterialDisplay(rt::String("ns:grass-1.b_2")).isNull());
}

TEST_F(MainDisplaysTest, AMaterialsNameIsWorkedOutOnce) {
    define<world::ItemInfo>("<item id='ore' name='Ore'/>");
    define<world::MaterialInfo>("<material id='rock' item='ore'/>");
    // The item does not exist, so the name falls back to "material>mud" and the failed lookup is
    // traced.
    define<world::MaterialInfo>("<material id='mud' item='gone'/>");
    EXPECT_EQ(text(Main::getMaterialDisplay(rt::String("rock"))), materialMarkup("rock", "[text=Ore]"));
    EXPECT_EQ(text(Main::getMaterialDisplay(rt::String("mud"))), materialMarkup("mud", "[text=material>mud]"));
    EXPECT_TRUE(traced("No item found: gone"));
    // With the traces emptied, a second display that looked the item up again would show. The
    // fallback name is remembered just like a found one.
    traces.clear();
    EXPECT_EQ(text(Main::getMaterialDisplay(rt::String("mud"))), materialMarkup("mud", "[text=material>mud]"));
    EXPECT_FALSE(traced("No item found"));
}

TEST_F(MainDisplaysTest, OnlyIconsMadeHereAreRemoved) {
    // The list is static, so a new one makes the counts below depend on this test alone.
    Main::icons = rt::make<rt::ArrayObj>();
    rt::Ref<platform::Image> icon = Main::makeIcon(32, 16);
    EXPECT_TRUE(icon->isRenderTarget());
    EXPECT_EQ(Main::icons->items.size(), 1u);
    rt::Ref<platform::Image> other = platform::Image::createRenderTarget(8, 8);
    // Being a render target is not enough: an image is removed only if it is in the list, hence
    // also the false on the second removal of the same icon.
    EXPECT_FALSE(Main::removeIcon(other));
    EXPECT_TRUE(Main::removeIcon(icon));
    EXPECT_FALSE(Main::removeIcon(icon));
    EXPECT_TRUE(Main::icons->items.empty());
}

}  // namespace
}  // namespace game::scripting
