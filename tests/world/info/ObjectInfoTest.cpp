/*
 * Checks how object and character definitions are read from XML and how they create the world
 * objects that belong to them. Child elements for lights and particles are resolved against
 * registries while the definition is being read, so a test fills those first; billboards are
 * described in place. The health bar is a script expression whose result is kept just for certain
 * types. Creation takes a game state and a flag that says whether the new object is initialised at
 * once.
 */
#include "world/info/ObjectInfo.h"

#include <cmath>

#include "world/DefinitionFixture.h"
#include "world/lights/BillboardInfo.h"
#include "world/info/Icon.h"
#include "world/objects/Character.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/lights/LightInfo.h"
#include "world/objects/Player.h"

namespace world::testing {
namespace {

class ObjectInfoTest : public DefinitionTest {
protected:
    // Id and type are passed in here, so the test XML needs neither.
    rt::Ref<ObjectInfo> object(const std::string& text) {
        return BaseInfo::create<ObjectInfo>(rt::String("o"), rt::String("object"), view(text));
    }
};

TEST_F(ObjectInfoTest, DefaultsAndExactFlags) {
    rt::Ref<ObjectInfo> o = object(R"(<object lightPowered="FALSE" jump_frames="" allow_climb="false"/>)");
    EXPECT_EQ(o->lights.get(), nullptr);
    EXPECT_EQ(o->particles.get(), nullptr);
    EXPECT_EQ(o->billboards.get(), nullptr);
    // A flag that is on by default is switched off by the exact text "false"; "FALSE" leaves it
    // on.
    EXPECT_TRUE(o->lightPowered);
    EXPECT_TRUE(o->lightAlive);
    EXPECT_FALSE(o->allow_climb);
    // An attribute that is present but empty is still converted, to NaN. The default of 8 applies
    // when it is absent.
    EXPECT_TRUE(std::isnan(o->jump_frames));
    EXPECT_DOUBLE_EQ(object("<object/>")->jump_frames, 8);
    EXPECT_TRUE(o->health_bar.isNull());
}

// Light and particle children name registered definitions: empty ids are skipped silently,
// unknown ones reported once per child.
TEST_F(ObjectInfoTest, LightsParticlesAndBillboards) {
    // Both registries must be filled before the object is read, since its children look their ids
    // up during the reading.
    BaseInfo::loadInfo(define<LightInfo>(R"(<light id="lamp"/>)"));
    // A new map replaces whatever was registered before, so "smoke" is the one particle id known
    // here.
    quonda::particles::ParticleInfo::map = rt::make<rt::StringMap>();
    quonda::particles::ParticleInfo::map->set(
        "smoke", rt::Dynamic(rt::make<quonda::particles::ParticleInfo>(rt::String("smoke"), view("<particles/>"))));
    rt::Ref<ObjectInfo> o = object(R"(<object>
        <light id=""/><light id="lamp"/><light id="sun"/><light id="sun"/>
        <particles id="smoke"/><particles/><particles id="fog"/>
        <billboard tile="a"/><billboard tile="b"/>
    </object>)");
    ASSERT_TRUE(o->lights);
    // Of four light children one remains: the empty id is dropped and both "sun" children fail. A
    // list is made as soon as something goes into it; without entries it stays null, as in the
    // defaults.
    EXPECT_EQ(o->lights->length(), 1);
    ASSERT_TRUE(o->particles);
    EXPECT_EQ(o->particles->length(), 1);
    ASSERT_TRUE(o->billboards);
    EXPECT_EQ(o->billboards->get(1).as<BillboardInfo>()->tile.str(), "b");
    EXPECT_EQ(traces,
              (std::vector<std::string>{"No light found: sun", "No light found: sun", "No Particles found: fog"}));
    EXPECT_TRUE(GameFlags::error);
}

// The health bar keeps a billboard description that its script makes, and nothing else.
TEST_F(ObjectInfoTest, HealthBarKeepsOnlyAnIconOrABillboardDescription) {
    // The expression is evaluated with these variables, so a class has to be listed here before
    // the script can name it.
    quonda::data::ModHandler::vars->set("BillboardInfo", classValue("world.BillboardInfo"));
    quonda::data::ModHandler::vars->set("Icon", classValue("world.Icon"));
    // The raw string needs the delimiter X because the text itself contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    rt::Ref<ObjectInfo> o = object(R"X(<object health_bar="new BillboardInfo(null)" health_bar_z="1.5 * 2"/>)X");
    EXPECT_NE(o->health_bar.as<BillboardInfo>(), nullptr);
    EXPECT_DOUBLE_EQ(o->health_bar_z, 3);
    EXPECT_NE(object(R"X(<object health_bar="new Icon()"/>)X")->health_bar.as<Icon>(), nullptr);
    // The expression evaluates well, but its result is a plain string, so the field stays null.
    EXPECT_TRUE(object(R"(<object health_bar="'bar'"/>)")->health_bar.isNull());
}

// A character that is a player makes a Player, any other a Character; create(state, false)
// leaves the new object's init to the caller.
TEST_F(ObjectInfoTest, CharactersCreatePlayersOrCharacters) {
    auto state = rt::Dynamic(rt::make<GameState>());
    for (auto [attr, player] : {std::pair{"true", true}, {"True", false}, {"", false}}) {
        rt::Ref<CharacterInfo> c = define<CharacterInfo>(std::string("<character id=\"c\" player=\"") + attr + "\"/>");
        EXPECT_EQ(c->isPlayer, player) << attr;
        rt::Dynamic made = c->create(state, true);
        EXPECT_EQ(made.as<Player>() != nullptr, player) << attr;
        // This cast must succeed for players too, because a Player is a Character; the checks
        // below then cover both kinds.
        ASSERT_NE(made.as<Character>(), nullptr);
        EXPECT_TRUE(made.as<Character>()->isInitialized());
        EXPECT_EQ(made.as<Character>()->info.get(), c.get());
    }
    rt::Ref<CharacterInfo> c = define<CharacterInfo>(R"(<character id="c"/>)");
    // With false the object is complete enough to be returned but must still be initialised before
    // it counts as such.
    EXPECT_FALSE(c->create(state, false).as<Character>()->isInitialized());
    rt::Ref<ObjectInfo> o = object("<object/>");
    rt::Dynamic obj = o->create(state, true);
    EXPECT_NE(obj.as<Object>(), nullptr);
    EXPECT_EQ(obj.as<Character>(), nullptr);
}

TEST_F(ObjectInfoTest, CharacterValues) {
    rt::Ref<CharacterInfo> c =
        define<CharacterInfo>(R"(<character id="c" hunger="5" oxygen="7" hungerPerSecond="0.5"/>)");
    EXPECT_EQ(c->type.str(), "character");
    EXPECT_EQ(c->hunger, 5);
    EXPECT_EQ(c->oxygen, 7);
    EXPECT_DOUBLE_EQ(c->hungerPerSecond, 0.5);
    EXPECT_EQ(c->oxygen_damage, 10);
    // Text without digits gives 0, not the default of 10 that the absent attribute gives above.
    EXPECT_EQ(define<CharacterInfo>(R"(<character id="c" oxygen_damage="lots"/>)")->oxygen_damage, 0);
}

}  // namespace
}  // namespace world::testing
