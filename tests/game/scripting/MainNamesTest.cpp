/*
 * Pins down the names Main adds to a script variable map and what the most delicate of them
 * return. One helper builds a map in three layers, engine, application base and game, and another
 * calls an entry of that map by name, as a script would. The tests compare the name set with a
 * written list, check constants and bit-packing functions against worked numbers, and try lookups,
 * counters and render settings. Several of these entries read or write static state, so tests save
 * and restore it or replace it first.
 */
#include <cmath>
#include <sstream>

#include "ScriptingFixture.h"
#include "game/Main.h"
#include "render/AreaRenderer.h"
#include "render/LightManager.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace game::scripting {
namespace {

// Every name the game root adds, in the order it sets them.
const char* const kGameNames =
    "GameState Action BaseInfo spawnItem getStructure getObject resetAll getLight getCharacter CHUNK_SIZE "
    "chunksRendered modelsRendered Material Area getLocalState LookToKeyframe PointLight SpotLight Point noise fBm "
    "getParticles hasParticles MaterialInfo getItem makeItem Color ColorMatrix getImage getModel Model makeObject "
    "getPrimitive RotateKeyframe EyeRotateKeyframe SPLITTER BELT CABLE POWSTRUC DRAIN SWITCH POWERED MoveKeyframe "
    "LADDER LADDER_L LADDER_R LADDER_U LADDER_D getWaterLevel setWaterLevel FLAG_BLOCK FLAG_OPAQUE FLAG_VISIBLE "
    "ModelScaleKeyframe ObjectEvent Infinity PI Generate getDir setDir getDirFromFacing oppositeDir getLadderFlag "
    "PLAYER ITEM NPC ENEMY BUTTON PROJECTILE WORLD SELECTABLE WATER_BLOCK Basis Icon getShapeAABB STRUCTURE "
    "BLUEPRINT NameGenerator MutableMutable reversePath makeLerpable makeBounds makeMatrix RAMP_INNER RAMP_BOTTOM "
    "RAMP_TOP RAMP_LEFT RAMP_RIGHT RAMP_BACK RAMP_FRONT BOTTOM TOP LEFT ModelTintKeyframe RIGHT BACK FRONT "
    "playSoundAt getNamedTexture textureToImages getFont Vec3 Mat3 vec3 NullKeyframe Bitmask BODY_DYNAMIC "
    "BODY_STATIC getAngle getScreenForPlayer getPlayerForScreen Node Node3D onGround lightsRendered game_screens "
    "lineParams makeIcon removeIcon renderIcon Camera TYPE_NORMAL TYPE_EMISSIVE TYPE_TRANSPARENT TYPE_INDICATOR "
    "additionalString MutableTemplate getTextTemplate ModelInfo save AlphaKeyframe ColorKeyframe PositionKeyframe "
    "Mat4LookTo ToolScaleKeyframe ToolMoveKeyframe ColorModKeyframe ModelMoveKeyframe ColorMatrixKeyframe "
    "bloom_filter YKeyframe DarkenKeyframe adjustPos loseFocus Inventory Object createVariables setRenderMode "
    "Random floatArrayGet RenderableOverlay";

// Splits the list on whitespace. The line breaks in the literal carry no meaning, but each piece
// must end with a space or two names would run together.
std::vector<std::string> gameNames() {
    std::istringstream in(kGameNames);
    std::vector<std::string> out;
    for (std::string n; in >> n;) out.push_back(n);
    return out;
}

class MainNamesTest : public ScriptingTest {
protected:
    // A fresh map the way the game builds one: the engine's names, then the application
    // base's, then the game's.
    rt::Ref<rt::StringMap> fullMap() {
        // createVariables calls this hook with the map it is filling, which is how the upper two
        // layers get in. The base names go in before the game's, so a game name would win if both
        // layers set it.
        quonda::eventscript::EventHandler::additionalVars = rt::makeFunction([](rt::Args a) {
            const auto vars = rt::argOr(a, 0).asRef<rt::StringMap>();
            quonda::adv::AdvApp::addBaseVars(vars);
            Main::addGameVars(vars);
            return rt::Dynamic();
        });
        rt::Ref<rt::StringMap> map = quonda::eventscript::EventHandler::createVariables();
        // The hook is static. Left in place, it would add the game's names to every map built
        // later, including the plain one that the name test uses as its base.
        quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
        return map;
    }
    // The arguments are taken by value, so the vector that Args points into lives until the call
    // has returned.
    rt::Dynamic call(const rt::Ref<rt::StringMap>& map, const char* name, std::vector<rt::Dynamic> args) {
        return rt::call(map->get(rt::String(name)), rt::Args(args.data(), args.size()));
    }
    void TearDown() override {
        // Covers a test that ends before fullMap has cleared the hook itself. It comes before the
        // base class's cleanup, which collects garbage at its end.
        quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
        ScriptingTest::TearDown();
    }
};

TEST_F(MainNamesTest, AFreshMapHoldsEveryGameNameAfterTheBaseNamesAndNoneOfThemTwice) {
    // Built without the hook, so it holds the two lower layers and none of the game's names.
    auto base = quonda::eventscript::EventHandler::createVariables();
    quonda::adv::AdvApp::addBaseVars(base);
    auto game = rt::make<rt::StringMap>();
    Main::addGameVars(game);
    const std::vector<std::string> names = gameNames();
    // Equal sizes, together with the check below that every listed name exists, make the two sets
    // identical. A name missing from the list, or written in it twice, upsets the count.
    EXPECT_EQ(game->keys().size(), names.size());
    auto full = fullMap();
    for (const std::string& n : names) {
        EXPECT_TRUE(game->exists(rt::String(n))) << n;
        EXPECT_TRUE(full->exists(rt::String(n))) << n;
        // A name found here would mean that the game silently replaces an entry of a lower layer.
        EXPECT_FALSE(base->exists(rt::String(n))) << n << " is set by a lower layer";
    }
    // Classes that are there are the classes themselves.
    for (const char* cls : {"GameState", "BaseInfo", "Area", "MaterialInfo", "Generate", "ObjectEvent", "Node3D",
                            "Random", "Object", "Vec3"})
        EXPECT_TRUE(rt::isClassValue(full->get(rt::String(cls)))) << cls;
}

TEST_F(MainNamesTest, ConstantsAndGroundWordFunctions) {
    auto map = fullMap();
    // Some numbers occur under two names: SPLITTER and RAMP_INNER are both 64, LADDER_U and
    // WATER_BLOCK both 1024. LADDER is the sum of its four directions, 512 + 1024 + 2048 + 4096 =
    // 7680.
    const std::vector<std::pair<const char*, int32_t>> constants = {
        {"CHUNK_SIZE", 16}, {"POWERED", 1},        {"CABLE", 2},        {"BELT", 4},          {"SWITCH", 32},
        {"SPLITTER", 64},   {"POWSTRUC", 128},     {"DRAIN", 256},      {"LADDER_R", 512},    {"LADDER_U", 1024},
        {"LADDER_L", 2048}, {"LADDER_D", 4096},    {"LADDER", 7680},    {"FLAG_OPAQUE", 252}, {"RAMP_INNER", 64},
        {"FRONT", 5},       {"WATER_BLOCK", 1024}, {"BODY_DYNAMIC", 0}, {"BODY_STATIC", 1},   {"TYPE_INDICATOR", 3},
    };
    for (const auto& [name, value] : constants) EXPECT_EQ(map->get(rt::String(name)).asInt(), value) << name;
    EXPECT_TRUE(std::isinf(rt::argToNumber(map->get(rt::String("Infinity")))));

    // The direction sits in bits 3 and 4: setting 0 in 0xFFFF clears 0x18 and leaves 0xFFE7, and 7
    // is cut to its low two bits, 3, which gives 3 << 3 = 0x18. Opposites lie two steps apart,
    // modulo four. The water level takes the top three of 16 bits: 0xE000 >> 13 = 7, and level 9
    // is cut to 1, so 0x1FFF | 0x2000 = 0x3FFF. The other bits of the word must survive.
    const std::vector<std::pair<rt::Dynamic, int32_t>> calls = {
        {call(map, "setDir", {rt::Dynamic(0xFFFF), rt::Dynamic(0)}), 0xFFE7},
        {call(map, "setDir", {rt::Dynamic(0), rt::Dynamic(7)}), 0x18},
        {call(map, "getDir", {rt::Dynamic(0x18)}), 3},
        {call(map, "getLadderFlag", {rt::Dynamic(3)}), 4096},
        {call(map, "oppositeDir", {rt::Dynamic(0)}), 2},
        {call(map, "oppositeDir", {rt::Dynamic(3)}), 1},
        {call(map, "getWaterLevel", {rt::Dynamic(0xE000 | 5)}), 7},
        {call(map, "setWaterLevel", {rt::Dynamic(0xFFFF), rt::Dynamic(9)}), 0x3FFF},
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].first.asInt(), calls[i].second) << i;

    // Passes an anonymous object with just x and y. The larger absolute component decides: 0 is
    // positive x, 1 positive y, 2 negative x and 3 negative y, so (3, 1) gives 0 and (-3, 1) gives
    // 2.
    auto facing = [&](double x, double y) {
        auto v = rt::make<rt::AnonObj>();
        rt::writeMember(rt::Dynamic(v), "x", rt::Dynamic(x), false);
        rt::writeMember(rt::Dynamic(v), "y", rt::Dynamic(y), false);
        return call(map, "getDirFromFacing", {rt::Dynamic(v)}).asInt();
    };
    EXPECT_EQ(facing(2, 2), 1);  // a tie: the vertical direction wins
    EXPECT_EQ(facing(-2, -2), 3);
    EXPECT_EQ(facing(3, 1), 0);
    EXPECT_EQ(facing(-3, 1), 2);
}

TEST_F(MainNamesTest, DefinitionLookupsAndMakeItem) {
    world::BaseInfo::loadInfo(world::BaseInfo::create<world::ItemInfo>(
        rt::make<quonda::eventscript::XmlPath>(root("<item id='gem'/>"), rt::String("data/core/"))));
    auto map = fullMap();
    // A null or empty id means "no item" and is answered quietly. The two checks that nothing was
    // reported must come before the unknown id below, because the error flag and the traces stay
    // set once raised.
    EXPECT_TRUE(call(map, "getItem", {rt::Dynamic()}).isNull());
    EXPECT_TRUE(call(map, "getItem", {rt::Dynamic(rt::String(""))}).isNull());
    EXPECT_FALSE(world::GameFlags::error);
    EXPECT_FALSE(traced("No item found"));
    // An id that is given but not defined is an error: the result is still null, but it is traced
    // and the global flag goes up.
    EXPECT_TRUE(call(map, "getItem", {rt::Dynamic(rt::String("nothing"))}).isNull());
    EXPECT_TRUE(traced("No item found: nothing"));
    EXPECT_TRUE(world::GameFlags::error);
    EXPECT_TRUE(call(map, "getStructure", {rt::Dynamic(rt::String("gem"))}).isNull());  // another kind
    EXPECT_TRUE(call(map, "getItem", {rt::Dynamic(rt::String("gem"))}).as<world::ItemInfo>());

    // Without a count the item is made with 1.
    auto one = call(map, "makeItem", {rt::Dynamic(rt::String("gem"))}).asRef<world::Item>();
    auto five = call(map, "makeItem", {rt::Dynamic(rt::String("gem")), rt::Dynamic(5)}).asRef<world::Item>();
    ASSERT_TRUE(one && five);
    EXPECT_EQ(one->get_count(), 1);
    EXPECT_EQ(five->get_count(), 5);
    EXPECT_TRUE(call(map, "makeItem", {rt::Dynamic(rt::String("none"))}).isNull());
}

TEST_F(MainNamesTest, ValuesAreTakenWhenTheMapIsBuilt) {
    auto before = rt::make<rt::ArrayObj>();
    Main::game_screens = before;
    auto map = fullMap();
    // Replaces the array after the map was built. The map keeps the object it was given, so
    // scripts on an old map go on seeing the old array, and only a newly built map has the new
    // one.
    Main::game_screens = rt::make<rt::ArrayObj>();
    EXPECT_EQ(map->get(rt::String("game_screens")).as<rt::ArrayObj>(), before.get());
    EXPECT_NE(fullMap()->get(rt::String("game_screens")).as<rt::ArrayObj>(), before.get());
}

TEST_F(MainNamesTest, RenderingCountersAndSwitches) {
    auto map = fullMap();
    // The two counters differ so that the flag's effect shows: false reads the point lights, true
    // the spot lights.
    render::LightManager::point_lights = 3;
    render::LightManager::spot_lights = 4;
    EXPECT_EQ(call(map, "lightsRendered", {rt::Dynamic(false)}).asInt(), 3);
    EXPECT_EQ(call(map, "lightsRendered", {rt::Dynamic(true)}).asInt(), 4);
    // The mode is static and outlives the test, so it is saved and put back. The check in between
    // is an EXPECT, which lets the restoring line run even when it fails.
    const int32_t mode = render::AreaRenderer::MODE;
    call(map, "setRenderMode", {rt::Dynamic(2)});
    EXPECT_EQ(render::AreaRenderer::MODE, 2);
    render::AreaRenderer::MODE = mode;
    const double mul = render::AreaRenderer::linesMul, pow = render::AreaRenderer::linesPow,
                 fade = render::AreaRenderer::linesFade, depth = render::AreaRenderer::linesDepth;
    // Four different values, so that two swapped parameters could not go unnoticed.
    call(map, "lineParams", {rt::Dynamic(1.5), rt::Dynamic(2.5), rt::Dynamic(3.5), rt::Dynamic(4.5)});
    EXPECT_EQ(render::AreaRenderer::linesMul, 1.5);
    EXPECT_EQ(render::AreaRenderer::linesPow, 2.5);
    EXPECT_EQ(render::AreaRenderer::linesFade, 3.5);
    EXPECT_EQ(render::AreaRenderer::linesDepth, 4.5);
    render::AreaRenderer::linesMul = mul;
    render::AreaRenderer::linesPow = pow;
    render::AreaRenderer::linesFade = fade;
    render::AreaRenderer::linesDepth = depth;
}

}  // namespace
}  // namespace game::scripting
