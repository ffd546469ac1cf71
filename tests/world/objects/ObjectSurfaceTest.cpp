// The object as scripts and dialogues see it: its member table, speech and its life in
// and out of areas.

#include <algorithm>

#include "platform/Xml.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/tile/Tile.h"
#include "render/QuadOverlay.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "world/lights/BillboardChunk.h"
#include "world/lights/Billboards.h"
#include "world/lights/LightInfo.h"
#include "world/ObjectFixture.h"
#include "world/sound/WorldSoundChannel.h"
#include "world/sound/WorldSoundLoop.h"

namespace world::testing {
namespace {

// A looping sound as the root hands it out: it only counts its stops.
class CountedSound : public rt::RefObj {
    RT_CLASS(CountedSound)
public:
    int32_t kills = 0;
    void kill() { ++kills; }
};

}  // namespace
}  // namespace world::testing

void world::testing::CountedSound::reflect(rt::ClassBuilder<CountedSound>& c) {
    c.name("test.CountedSound").ctor<>().method("kill", &CountedSound::kill);
}

namespace world::testing {
namespace {

class ObjectSurfaceTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        rt::registerClass<CountedSound>();
    }
};

// The ground decal is drawn from the ground tile's base layer; a tile without one, or no
// such tile, gives the object no decal.
TEST_F(ObjectSurfaceTest, TheGroundDecalDrawsTheTilesBaseLayer) {
    quonda::tile::Tile::tiles = rt::Dynamic();
    quonda::tile::Tile::setTile(rt::String("rug"), rt::String(),
                                platform::Xml::parse(rt::String(R"(<tile sheet="rug.png"/>)"))->firstElement());
    quonda::tile::Tile::setTile(rt::String("blank"), rt::String(),
                                platform::Xml::parse(rt::String("<tile/>"))->firstElement());
    rt::Ref<Object> rug = make(objectDef("rugged", box(R"(ground="rug" rotate_ground="false")")));
    auto* decal = rug->ground.as<render::QuadOverlay>();
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->tile.asObject(), quonda::tile::Tile::find(rt::String("rug"))->base.get());
    EXPECT_FALSE(decal->rotate);
    for (const char* tile : {"blank", "missing"}) {
        const std::string attrs = std::string(R"(ground=")") + tile + R"(")";
        EXPECT_TRUE(make(objectDef(std::string("on_") + tile, box(attrs)))->ground.isNull()) << tile;
    }
    quonda::tile::Tile::tiles = rt::Dynamic();
}

// A sprite registry a script put in the area, whose "remove" gives the object a new billboard
// list: leaving the area goes on over the billboards the object had.
TEST_F(ObjectSurfaceTest, ARegistryChangingTheBillboardListWhileItIsWalkedIsSafe) {
    rt::Ref<Area> a = floorArea(cube);
    rt::Ref<Object> o = make(objectDef("lit", box()));
    put(a, o);
    for (int i = 0; i < 3; ++i) o->addBillboard(rt::Dynamic(), 0, 0, 1);
    int removed = 0;
    auto registry = rt::make<rt::AnonObj>();
    const rt::Dynamic object(o);
    registry->set("remove", rt::makeFunction(
                                [&removed, object](rt::Args) {
                                    ++removed;
                                    rt::writeMember(object, "billboards", rt::Dynamic(rt::makeArray()), true);
                                    return rt::Dynamic();
                                },
                                1));
    a->billboards = rt::Dynamic(registry);
    o->remove();
    EXPECT_EQ(removed, 3);
}

TEST_F(ObjectSurfaceTest, MemberTableInItsOrder) {
    const rt::ClassInfo* c = rt::ClassRegistry::find("world.Object");
    ASSERT_TRUE(c);
    std::vector<std::string> own;
    for (const rt::MemberInfo* m : c->ownMembers())
        if (!m->isStatic()) own.push_back(std::string(m->name));
    const std::vector<std::string> table = {
        "health", "max_health", "storage", "onFrame", "lights", "particles", "vars", "tracks", "fadeEmissive",
        "fadeSpeed", "billboards", "onHoldExpr", "onAltHoldExpr", "beginContactExpr", "endContactExpr",
        "beginWorldContactExpr", "endWorldContactExpr", "beginItemContactExpr", "endItemContactExpr", "health_bar",
        "textures", "keepUpright", "init", "getHealth", "getMaxHealth", "restoreHealth", "addHealth", "onDeath",
        "setHealth", "updateHealthBar", "update_health", "update_model", "setModel", "setRenderable", "update_storage",
        "fireOnCollect", "collectItem", "onWithdrawItems", "getObjectInfo", "canAddChildren", "allowChildren",
        "set_allowChildren", "childrenShown", "showChildren", "hideChildren", "updatePowerUse", "updatePower",
        "checkPower", "addedToArea", "removedFromArea", "__setVisible", "__setInvisible", "area_init", "area_destroy",
        "setTexture", "hasTrack", "hasTracks", "clearTracks", "clearTrack", "lerp", "loopLerp", "bob_f", "move", "stop",
        "jump_frames", "jump", "endJump", "getEyeBob", "hasMoveTo", "moveTo", "hasFacePos", "facePos", "faceAngle",
        "hasTintTo", "tintTo", "flash", "__last", "__lastRot", "jumpStrength", "handle_frame", "onPress", "onAltPress",
        "onRelease", "onAltRelease", "__locals", "firstFail", "onHold", "onAltHold", "onOver", "onOut", "beginContact",
        "endContact", "beginItemContact", "endItemContact", "beginWorldContact", "endWorldContact", "runEvent",
        "peekEvent", "updateView", "__modelTransform", "__toolTransform", "updateBothTransforms",
        "getModelLookTransform", "getToolTransform", "addLight", "hasLight", "removeLight", "updateLightsPos",
        "hasParticles", "addParticles", "removeParticles", "removeParticlesById", "updateParticlePos",
        "updateParticlesPos", "addBillboard", "removeBillboard", "updateBillboardPos", "updateBillboardsPos",
        "hasBillboard", "followIncomingBelts", "requestItems", "requestItemFunc", "prepareWrite", "write", "read",
        "getSpeakerName", "talk_sfx", "beginSpeak", "endSpeak", "getPos"};
    EXPECT_EQ(own, table);

    rt::Ref<Object> o = make(objectDef("thing", box()));
    const rt::Dynamic self{o};
    // The 34 fields in their order, after those of the base object.
    rt::Ref<rt::ArrayObj> fields = rt::fieldNames(self);
    std::vector<std::string> listed;
    for (int32_t i = 0; i < fields->length(); ++i) listed.push_back(rt::toText(fields->get(i)).str());
    auto at = std::find(listed.begin(), listed.end(), "health");
    ASSERT_EQ(listed.end() - at, 34);
    EXPECT_EQ(at[1], "max_health");
    EXPECT_EQ(at[2], "storage");
    EXPECT_EQ(at[22], "allowChildren");
    EXPECT_EQ(at[33], "talk_sfx");
    EXPECT_NE(std::find(listed.begin(), at, "area"), at);

    // Conversions of assigned fields, a base member, a bound method and the statics.
    rt::writeMember(self, "fadeSpeed", rt::Dynamic(2), false);
    EXPECT_EQ(o->fadeSpeed, 2.0);
    rt::writeMember(self, "fadeSpeed", rt::Dynamic(true), false);
    EXPECT_EQ(o->fadeSpeed, 1.0);
    EXPECT_TRUE(rt::dynamicEquals(rt::readMember(self, "inventory", false), o->inventory));
    EXPECT_TRUE(rt::callFunction(rt::Dynamic(), rt::readMember(self, "getPos", false), rt::Args()).isNull());
    const rt::Dynamic cls = c->classValue();
    EXPECT_TRUE(rt::readMember(cls, "BODY_MOVED", false).isNull());
    EXPECT_EQ(rt::readMember(cls, "tmpVec", false).asObject(), Object::tmpVec.get());
    EXPECT_TRUE(rt::isFunctionValue(rt::readMember(cls, "_setTexture", false)));
}

TEST_F(ObjectSurfaceTest, SpeakerNameFromGetNameOrUnknown) {
    rt::Ref<Object> o = make(objectDef("talker", box()));
    const rt::Dynamic unknown = quonda::common::Lang::getText(rt::String("common"), rt::String("unknown"));
    EXPECT_EQ(o->getSpeakerName().get(), unknown.asObject());
    o->vars->set("getName", rt::makeFunction([](rt::Args) { return rt::Dynamic(rt::String("Bob")); }));
    EXPECT_FALSE(o->getSpeakerName());  // plain text is no observable name
    auto named = rt::make<quonda::common::mutable_::Mutable>();
    o->vars->set("getName", rt::makeFunction([named](rt::Args) { return rt::Dynamic(named); }));
    EXPECT_EQ(o->getSpeakerName(), named);
}

TEST_F(ObjectSurfaceTest, TalkingSoundLastsFromBeginToFirstEnd) {
    std::vector<rt::Ref<CountedSound>> started;
    TestMain::playSoundAt = rt::makeFunction([&](rt::Args a) {
        EXPECT_EQ(rt::toText(a[2]).str(), "chatter");
        EXPECT_TRUE(rt::toBool(a[3]));  // looping
        started.push_back(rt::make<CountedSound>());
        return rt::Dynamic(started.back());
    });
    rt::Ref<Object> o = make(objectDef(
        "talker", box(R"(talk_sfx="chatter")", "<endSpeak><script>trace('> ' + 'end ' + closed)</script></endSpeak>")));
    o->beginSpeak();
    EXPECT_TRUE(started.empty());  // outside an area it speaks silently
    rt::Ref<Area> a = floorArea(cube);
    put(a, o);
    o->beginSpeak();
    o->beginSpeak();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]->kills, 1);  // a second line restarts the sound
    o->endSpeak(false);
    o->endSpeak(true);
    EXPECT_EQ(started[1]->kills, 1);
    EXPECT_TRUE(o->talk_sfx.isNull());
    EXPECT_EQ(said(), (std::vector<std::string>{"end false", "end true"}));
}

TEST_F(ObjectSurfaceTest, ObjectsLeavingAnAreaLeaveNothingBehind) {
    BaseInfo::loadInfo(BaseInfo::create<LightInfo>(view(R"(<light id="lamp"/>)")));
    rt::Ref<ObjectInfo> def = objectDef("busy", box("", "<onHold>trace('> ' + 1)</onHold><beginContact>trace('> ' + 2)</beginContact>"));
    // The first round fills the caches that every later object shares.
    int64_t before = 0;
    for (int round : {1, 100}) {
        rt::Collector::collect();
        before = rt::RefObj::liveCount();
        rt::Ref<Area> a = floorArea(cube);
        a->billboards = rt::Dynamic(rt::make<Billboards>());
        for (int i = 0; i < round; ++i) {
            rt::Ref<Object> o = make(def);
            put(a, o);
            o->addLight(rt::String("lamp"));
            o->addBillboard(rt::Dynamic(), 0, 0, 1);
            o->getModelLookTransform();
            o->onHold(rt::Dynamic(), o, 1);
            o->beginContact(o.get(), nullptr, nullptr);
        }
        while (a->objects && a->objects->length() > 0)
            rt::Ref<BaseObject>(a->objects->get(0).as<BaseObject>())->remove();
        a->world = nullptr;
        a = nullptr;
    }
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

// One object carrying a point and a spot light, a billboard, a mask and a looping world
// sound moves, hides, shows again and leaves its area: the area's light and mask lists, the
// billboard registry and the sound channels end empty, and nothing it made stays alive.
TEST_F(ObjectSurfaceTest, AnObjectCarryingEverythingLeavesNothingBehind) {
    BaseInfo::loadInfo(BaseInfo::create<LightInfo>(view(R"(<light id="lamp" r="1" g="1" b="1"/>)")));
    BaseInfo::loadInfo(
        BaseInfo::create<LightInfo>(view(R"(<light id="beam" type="spot" spread="0.3" r="1" g="1" b="1"/>)")));
    TestMain::models->set(rt::String("glass"), rt::Dynamic(modelData()));
    rt::Ref<ObjectInfo> def = objectDef(
        "carrier", box("", R"(<light id="lamp"/><light id="beam"/><mask id="glass"><model id="glass"/></mask>
                              <billboard tile="nowhere"/>)"));
    auto update = [this] {
        auto e = rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0);
        app->dispatchEvent(e.get());
    };
    // Batched billboards anywhere in the registry's chunk at the point.
    auto batched = [](Billboards& registry, double x, double y, double z) {
        int32_t n = 0;
        for (const rt::Dynamic& system : registry.getChunk(0, x, y, z)->particles->mapValues())
            if (auto* list = rt::readMember(system, "particles", false).as<rt::ArrayObj>()) n += list->length();
        return n;
    };
    int64_t before = 0;
    // The first round fills the caches that every later object shares.
    for (int round = 0; round < 2; ++round) {
        rt::Collector::collect();
        before = rt::RefObj::liveCount();
        // Two chunks side by side, so that the object can move from one to the other.
        auto a = rt::make<Area>(2, 1, 1);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 32; ++x) a->setIndex(x, y, 0, cube);
        a->isInit = true;
        rt::Ref<Billboards> registry = a->billboards.asRef<Billboards>();
        ASSERT_TRUE(registry);
        rt::Ref<Object> o = make(def);
        // The definition's lights are made with the object; its billboard of a missing tile
        // is not.
        EXPECT_EQ(o->lights->length(), 2);
        EXPECT_EQ(o->billboards->length(), 0);
        put(a, o);
        o->setPosition(4.5, 4.5, 1.5);
        o->addBillboard(rt::Dynamic(), 0, 0, 1);
        rt::make<WorldSoundLoop>(a, rt::Dynamic(o), rt::String("data/hum"), 1.0);
        update();
        EXPECT_EQ(a->point_lights->length(), 1);
        EXPECT_EQ(a->spot_lights->length(), 1);
        EXPECT_EQ(a->masks->length(), 1);
        EXPECT_EQ(batched(*registry, 4.5, 4.5, 2.5), 1);
        EXPECT_TRUE(WorldSoundChannel::channels->exists(rt::String("data/hum")));

        // Moving takes the lights and the billboard along, into the other chunk.
        o->setPosition(20.5, 8.5, 1.5);
        update();
        EXPECT_EQ(batched(*registry, 4.5, 4.5, 2.5), 0);
        EXPECT_EQ(batched(*registry, 20.5, 8.5, 2.5), 1);
        // Hidden, the mask and the billboard leave the area; shown, they come back once.
        o->set_visible(false);
        EXPECT_EQ(a->masks->length(), 0);
        EXPECT_EQ(batched(*registry, 20.5, 8.5, 2.5), 0);
        o->set_visible(true);
        EXPECT_EQ(a->masks->length(), 1);
        EXPECT_EQ(batched(*registry, 20.5, 8.5, 2.5), 1);

        o->remove();
        update();  // the sound's channel finds its carrier gone
        EXPECT_EQ(a->point_lights->length() + a->spot_lights->length() + a->masks->length(), 0);
        EXPECT_EQ(batched(*registry, 20.5, 8.5, 2.5), 0);
        EXPECT_FALSE(WorldSoundChannel::channels->exists(rt::String("data/hum")));
        o = nullptr;
        registry = nullptr;
        a->world = nullptr;
        a = nullptr;
    }
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace world::testing
