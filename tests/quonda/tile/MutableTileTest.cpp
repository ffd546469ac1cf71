/*
 * Checks that a display object bound to a Mutable shows the tile whose id that value holds. Each
 * test sets the value, then compares the object's displayable with a drawable asked for directly,
 * or with null when nothing should show. Being added to the stage, an explicit init and a direct
 * update are each tried as ways to make it look the id up.
 */
#include <string>
#include <vector>

#include "TileFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/tile/render/MutableTile.h"

namespace quonda::tile::test {
namespace {

using common::mutable_::Mutable;
using render::MutableTile;

class MutableTileTest : public TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        // loadTilesheet has to come before arrive, which finds the sheet in the cache by this
        // path.
        Tile::loadTilesheet(rt::String("data/core/s.png"), view("<tilesheet/>"));
        arrive("data/core/s.png", 64, 64);
        define("a", "<tile sheet=\"s.png\"/>");
        value = rt::make<Mutable>();
        value->set(rt::Dynamic(rt::String("a")));
    }
    static void define(const std::string& id, const std::string& xml) {
        Tile::setTile(rt::String(id), rt::String("data/core/"), element(xml));
    }
    static rt::Dynamic shown(MutableTile& m) { return m.displayable.toValue(); }
    rt::Ref<Mutable> value;
};

TEST_F(MutableTileTest, FollowsTheValueWhileOnStage) {
    auto m = rt::make<MutableTile>(value, 1, 0);
    EXPECT_TRUE(shown(*m).isNull());
    app->root->addChild(m.get());
    // Comparing identity works because a tile hands out one cached drawable per pair of offsets,
    // so 1, 0 must match the constructor's arguments.
    EXPECT_EQ(shown(*m).asObject(), Tile::find(rt::String("a"))->createDisplay(1, 0).asObject());
    // A tile registered after the object was made shows once the value names it.
    define("b", "<tile sheet=\"s.png\" x=\"2\"/>");
    value->set(rt::Dynamic(rt::String("b")));
    EXPECT_EQ(shown(*m).asObject(), Tile::find(rt::String("b"))->createDisplay(1, 0).asObject());
    value->set(rt::Dynamic(rt::String("gone")));
    EXPECT_TRUE(shown(*m).isNull());
    EXPECT_EQ(count("No Tile found: gone"), 1);

    // Off stage it stops following; the next arrival catches up.
    app->root->removeChild(m.get());
    value->set(rt::Dynamic(rt::String("a")));
    // The null is left over from "gone": had the object still listened, "a" would have given it a
    // drawable.
    EXPECT_TRUE(shown(*m).isNull());
    app->root->addChild(m.get());
    EXPECT_FALSE(shown(*m).isNull());
}

TEST_F(MutableTileTest, OneListenerAndSharedDrawables) {
    auto m = rt::make<MutableTile>(value, 0, 0);
    m->init();
    m->init();
    // Each listener would look the id up once: one message means one listener.
    value->set(rt::Dynamic(rt::String("gone")));
    EXPECT_EQ(count("No Tile found: gone"), 1);
    m->destroy();
    value->set(rt::Dynamic(rt::String("a")));
    EXPECT_TRUE(shown(*m).isNull());

    auto other = rt::make<MutableTile>(value, 0, 0);
    auto third = rt::make<MutableTile>(value, 0, 0);
    // Neither object is on stage or initialised, so update alone has to read the value.
    other->update();
    third->update();
    EXPECT_EQ(shown(*other).asObject(), shown(*third).asObject());
}

}  // namespace
}  // namespace quonda::tile::test
