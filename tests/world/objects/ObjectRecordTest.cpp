#include <cmath>
#include <cstring>

#include "world/ObjectFixture.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/UTFUtils.h"
#include "world/objects/BaseObject.h"
#include "world/items/Inventory.h"
#include "world/objects/Object.h"
#include "world/objects/ObjectMath.h"

namespace world::testing {
namespace {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using Bytes = std::vector<uint8_t>;

class ObjectRecordTest : public ObjectTest {
protected:
    static Bytes saved(const rt::Ref<BaseObject>& o) {
        auto out = rt::make<BytesOutput>();
        BaseObject::save(o, out.get());
        return out->getBytes();
    }
    static void f32(Bytes& b, float v) {
        uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        b.insert(b.end(), raw, raw + 4);
    }
    static void u16(Bytes& b, int v) {
        b.push_back(uint8_t(v & 0xFF));
        b.push_back(uint8_t(v >> 8));
    }
    static void text(Bytes& b, const std::string& s) {
        u16(b, int(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    // Loads records until the end mark; the loaded objects in order.
    std::vector<rt::Ref<BaseObject>> loadAll(const Bytes& bytes, int32_t version = 14) {
        auto in = rt::make<BytesInput>(bytes);
        std::vector<rt::Ref<BaseObject>> got;
        const rt::Dynamic add = rt::makeFunction([&got](rt::Args a) {
            got.push_back(rt::Ref<BaseObject>(rt::argOr(a, 0).as<BaseObject>()));
            return rt::Dynamic();
        });
        while (BaseObject::load(state, in.get(), version, add)) {
        }
        EXPECT_EQ(in->remaining(), 0u);
        return got;
    }
};

TEST_F(ObjectRecordTest, GoldenBytesOfAnObject) {
    rt::Ref<Object> o = make(objectDef("crate", box(R"(health="10")")));
    o->setPosition(1.5, 2.25, 0.1);
    Bytes expect;
    text(expect, "crate");
    text(expect, "object");
    u16(expect, 35);
    u16(expect, 0xFFFF);  // empty storage
    f32(expect, 1.5f);
    f32(expect, 2.25f);
    f32(expect, 0.1f);
    for (float q : {0.f, 0.f, 0.f, 1.f}) f32(expect, q);
    u16(expect, 0);          // power
    expect.push_back(0xFF);  // no inventory
    u16(expect, 10);         // health
    EXPECT_EQ(saved(o), expect);

    // Read back: the position comes back in single precision, the object initialised and added.
    Bytes list = expect;
    u16(list, 0xFFFF);
    std::vector<rt::Ref<BaseObject>> got = loadAll(list);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->getZ(), double(0.1f));
    EXPECT_TRUE(got[0]->isInitialized());
    EXPECT_EQ(rt::refCast<Object>(got[0])->getHealth(), 10);
}

// Each branch of the trace method, written and read back to the same rotation.
TEST_F(ObjectRecordTest, QuaternionCasesRoundTrip) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    struct Case {
        const char* name;
        double x, y, z;
        float q[4];
    };
    const Case cases[] = {
        {"trace", 0.1, 0.2, 0.3, {}},
        {"x largest", M_PI, 0, 0, {1, 0, 0, 0}},
        {"y largest", 0, 0, M_PI, {0, 0, 1, 0}},
        {"z largest", 0, M_PI, 0, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Ref<Object> o = make(def);
        o->setRotation(c.x, c.y, c.z);
        Bytes b = saved(o);
        const size_t at = 2 + 5 + 2 + 6 + 2 + 2 + 12;  // the quaternion in the body
        float q[4];
        std::memcpy(q, b.data() + at, 16);
        if (c.q[0] + c.q[1] + c.q[2] + c.q[3] != 0) {
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::abs(q[i]), c.q[i], 1e-6) << i;
        }
        u16(b, 0xFFFF);
        std::vector<rt::Ref<BaseObject>> got = loadAll(b);
        ASSERT_EQ(got.size(), 1u);
        rt::Ref<physics::Mat3> want = o->body->getRotation(), back = got[0]->body->getRotation();
        EXPECT_NEAR(back->e01, want->e01, 1e-6);
        EXPECT_NEAR(back->e12, want->e12, 1e-6);
        EXPECT_NEAR(back->e22, want->e22, 1e-6);
    }
}

TEST_F(ObjectRecordTest, AnEmptyListIsTheEndMarkAlone) {
    auto out = rt::make<BytesOutput>();
    BaseObject::writeNull(out.get());
    EXPECT_EQ(out->getBytes(), (Bytes{0xFF, 0xFF}));
    auto in = rt::make<BytesInput>(out->getBytes());
    EXPECT_FALSE(BaseObject::load(state, in.get(), 14, rt::Dynamic()));
    EXPECT_EQ(in->remaining(), 0u);
}

// A record whose definition is unknown, or whose definition makes no object, or whose body
// fails to read, is skipped exactly and the list goes on.
TEST_F(ObjectRecordTest, BadRecordsAreSkippedExactly) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box(R"(health="5")"));
    BaseInfo::loadInfo(BaseInfo::create<BaseObjectInfo>(rt::String("rock"), rt::String("thing"), view("<thing/>")));
    Bytes b;
    text(b, "ghost");
    text(b, "object");
    u16(b, 3);
    b.insert(b.end(), {1, 2, 3});
    text(b, "rock");
    text(b, "thing");
    u16(b, 0);
    text(b, "crate");
    text(b, "object");
    u16(b, 4);
    b.insert(b.end(), {0xFF, 0xFF, 0, 0});  // storage, then a body that ends too soon
    // A position of NaN would poison the physics world.
    rt::Ref<Object> nan = make(def);
    Bytes poisoned = saved(nan);
    const size_t xAt = 2 + 5 + 2 + 6 + 2 + 2;
    f32(poisoned, std::nanf(""));
    std::copy(poisoned.end() - 4, poisoned.end(), poisoned.begin() + long(xAt));
    poisoned.resize(poisoned.size() - 4);
    b.insert(b.end(), poisoned.begin(), poisoned.end());
    Bytes good = saved(make(def));
    b.insert(b.end(), good.begin(), good.end());
    u16(b, 0xFFFF);

    std::vector<rt::Ref<BaseObject>> got = loadAll(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(rt::refCast<Object>(got[0])->getHealth(), 5);
    EXPECT_TRUE(GameFlags::error);
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "No object found: ghost"), 1);
    const auto reported = std::count_if(traces.begin(), traces.end(), [](const std::string& t) {
        return t.rfind("Failed to load object: crate, ", 0) == 0;
    });
    EXPECT_EQ(reported, 2);
}

// An object without an inventory reads a record saved with one: the slots are read and
// dropped, and what follows still loads.
TEST_F(ObjectRecordTest, InventoryOfTheRecordWithoutOneOnTheObject) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box(R"(health="9")"));
    Bytes body;
    u16(body, 0xFFFF);
    for (float v : {1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 1.f}) f32(body, v);
    u16(body, 7);                     // power
    body.insert(body.end(), {0, 1});  // column 0, row 1
    text(body, "apple");
    body.push_back(3);                // count
    u16(body, 0xFFFF);                // the item's storage
    body.insert(body.end(), {2, 0});  // column 2, row 0: an empty slot
    u16(body, 0xFFFF);
    body.push_back(0xFF);
    u16(body, 4);  // health
    Bytes b;
    text(b, "crate");
    text(b, "object");
    u16(b, int(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    u16(b, 0xFFFF);
    rt::Ref<Object> o = make(def);
    o->max_power->set(rt::Dynamic(100));
    std::vector<rt::Ref<BaseObject>> got = loadAll(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->getPower(), 7);
    EXPECT_EQ(got[0]->getY(), 2);
    EXPECT_EQ(rt::refCast<Object>(got[0])->getHealth(), 4);
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "No item found: apple"), 1);
}

// An object with an inventory reads a record saved without one (the lone 0xFF of an empty
// inventory record): the inventory comes out empty and what follows still loads.
TEST_F(ObjectRecordTest, InventoryOfTheObjectWithoutOneInTheRecord) {
    rt::Ref<Object> plain = make(objectDef("chest", box(R"(health="9")")));
    plain->setHealth(4);
    Bytes b = saved(plain);
    u16(b, 0xFFFF);
    objectDef("chest", box(R"(health="9")", R"(<inventory width="2" height="2"/>)"));
    std::vector<rt::Ref<BaseObject>> got = loadAll(b);
    ASSERT_EQ(got.size(), 1u);
    auto* inv = got[0]->inventory.as<Inventory>();
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->isEmpty());
    EXPECT_EQ(rt::refCast<Object>(got[0])->getHealth(), 4);
}

TEST_F(ObjectRecordTest, AnInventoryOfTheDefinitionsSizeIsMadeAndKeptInTheRecord) {
    rt::Ref<ObjectInfo> def = objectDef("chest", box("", R"(<inventory width="3" height="2"/>)"));
    rt::Ref<Object> o = make(def);
    auto* inv = o->inventory.as<Inventory>();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->getWidth(), 3);
    EXPECT_EQ(inv->getHeight(), 2);
    EXPECT_TRUE(make(objectDef("crate", box()))->inventory.isNull());
    Bytes b = saved(o);
    u16(b, 0xFFFF);  // the end of the list
    std::vector<rt::Ref<BaseObject>> got = loadAll(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0]->inventory.as<Inventory>(), nullptr);
}

TEST_F(ObjectRecordTest, TheEyeIsSavedOnlyWhenTheDefinitionSaysSo) {
    rt::Ref<ObjectInfo> plain = objectDef("crate", box());
    rt::Ref<ObjectInfo> eyed = objectDef("head", box(R"(saveEye="true")"));
    for (const auto& def : {plain, eyed}) {
        rt::Ref<Object> o = make(def);
        o->setEyePosition(0.5, 0, 2);
        o->setEyeRotation(0.25, 0, 0);
        Bytes b = saved(o);
        const size_t body = b.size() - (2 + def->id.size() + 2 + def->type.size() + 2);
        EXPECT_EQ(body, def->saveEye ? 35u + 28u : 35u);
        u16(b, 0xFFFF);
        std::vector<rt::Ref<BaseObject>> got = loadAll(b);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NEAR(got[0]->getEyePosition()->z, def->saveEye ? 2 : 0, 1e-6);
        EXPECT_NEAR(got[0]->getEyeRotation()->x, def->saveEye ? 0.25 : 0, 1e-6);
    }
}

TEST_F(ObjectRecordTest, TheSaveAttributeMustBeExactlyFalse) {
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {R"(save="false")", false}, {R"(save="False")", true}, {R"(save="no")", true}};
    int n = 0;
    for (const auto& [attr, expect] : cases) {
        SCOPED_TRACE(attr);
        EXPECT_EQ(make(objectDef("o" + std::to_string(n++), box(attr)))->canSave(), expect);
    }
}

// Out-of-range values are clamped rather than failing the save; a body too long for its
// length field is left out with a warning and nothing of it written.
TEST_F(ObjectRecordTest, ClampsAndTheOversizeSkip) {
    rt::Ref<Object> o = make(objectDef("crate", box(R"(health="10")")));
    o->power->set(rt::Dynamic(70000));
    o->health->set(rt::Dynamic(-5));
    Bytes b = saved(o);
    const size_t powerAt = b.size() - 5;
    EXPECT_EQ(b[powerAt], 0xFF);
    EXPECT_EQ(b[powerAt + 1], 0xFF);
    EXPECT_EQ(b[b.size() - 2], 0);
    EXPECT_EQ(b[b.size() - 1], 0);

    rt::Ref<Object> big = make(objectDef("crate", box()));
    for (int i = 0; i < 3; ++i)
        big->storage->get(rt::String("k" + std::to_string(i)))
            ->setString(rt::Dynamic(rt::String(std::string(30000, 'x'))));
    auto out = rt::make<BytesOutput>();
    BaseObject::save(big, out.get());
    BaseObject::writeNull(out.get());
    EXPECT_EQ(out->getBytes(), (Bytes{0xFF, 0xFF}));
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.back().rfind("WARNING: Object too large to save: object crate", 0), 0u);
}

// The object layer: storage first, then the base, then health; "onRead" runs after health,
// "prepareWrite" before anything is written.
TEST_F(ObjectRecordTest, ObjectLayerHooks) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box(R"(health="10")", R"(
        <prepareWrite><script>storage.get('note').setString('saved')</script></prepareWrite>
        <onRead><script>trace('read ' + this.getHealth() + ' ' + storage.get('note').getString())</script></onRead>)"));
    rt::Ref<Object> o = make(def);
    o->setHealth(6);
    Bytes b = saved(o);
    u16(b, 0xFFFF);
    std::vector<rt::Ref<BaseObject>> got = loadAll(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "read 6 saved"), 1);
}

}  // namespace
}  // namespace world::testing
