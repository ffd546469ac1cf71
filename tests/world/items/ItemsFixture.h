/*
 * Sets up and clears the shared state that item tests touch, and gives them short helpers for
 * building content and reading results. ItemsTest starts a headless app and resets the settings,
 * the default info panel and the queued step functions; ToolTest adds an area, a selection and
 * physical objects on top. Each SetUp calls its base first and each TearDown calls its base last,
 * so a level can rely on what lies below it. Definitions made through item() and action() are
 * registered at once, so whatever refers to one by id must be made after it.
 */
#pragma once

// Item and action definitions read from XML, and the stacks, inventories and areas built on
// them.

#include <cstdio>
#include <string>
#include <vector>

#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "physics/World.h"
#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/Register.h"
#include "quonda/app/Application.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/event/Event.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/Register.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "support/HeadlessApp.h"
#include "ui/Selection.h"
#include "world/items/Action.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/GroundFixture.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemEvent.h"
#include "world/items/ItemInfo.h"
#include "world/ObjectFixture.h"
#include "world/area/RaytraceCallback.h"
#include "world/items/ToolCells.h"
#include "world/info/XmlRead.h"

namespace world::testing {

// The static values are reset both before and after each test, so neither a leftover from
// elsewhere nor one from this test can reach the next.
class ItemsTest : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        quonda::ui::registerClasses();
        quonda::adv::registerClasses();
        rt::registerClass<ui::Selection>();
        testsupport::HeadlessApp::start();
        // Dropped before the app is created, so that it does not start with settings an earlier
        // test left behind.
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        app = rt::make<WorldTestApp>();
        Item::defaultItemInfo = nullptr;
        // Step functions wait in a static list. One left over would run inside another test's
        // runStepFuncs and upset the tests that count them.
        quonda::voxels::animation::AnimationData::STEP_FUNCS()->items.clear();
    }
    void TearDown() override {
        quonda::voxels::animation::AnimationData::STEP_FUNCS()->items.clear();
        Item::defaultItemInfo = nullptr;
        // TearDown also runs after a fatal failure in SetUp, when the app may not have been made
        // yet. It is cleared and let go before the headless app beneath it stops.
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        GroundTest::TearDown();
    }

    // A registered item definition.
    rt::Ref<ItemInfo> item(const std::string& xml) {
        // The definition is built first and registered second. The reference returned is the
        // registered object itself, so tests can compare a later lookup with it by identity.
        rt::Ref<ItemInfo> info = define<ItemInfo>(xml);
        BaseInfo::loadInfo(info);
        return info;
    }
    rt::Ref<Action> action(const std::string& xml) {
        // create takes the id apart from the view, so the id is first read out of the same XML
        // text.
        rt::Ref<Action> a = BaseInfo::create<Action>(rt::String(XmlRead::attr(*element(xml), "id")), view(xml));
        BaseInfo::loadInfo(a);
        return a;
    }

    // Records the events a dispatcher sends as "type" or "updated(old id,old count)".
    void watch(quonda::event::EventDispatcher& d, const char* type) {
        // The listener writes into this fixture's events list, so the watched dispatcher must not
        // send once the fixture is gone. Several watched types or dispatchers share that list,
        // which keeps the order between them visible.
        d.addEventListener(rt::String(type), rt::makeFunction([this](rt::Args a) {
                               auto* e = rt::argOr(a, 0).as<quonda::event::Event>();
                               std::string s = e->type.str();
                               // Item events add the state from before the change: a stack of 5
                               // ore going to 7 is recorded as "updated(ore,5)", and a stack that
                               // had no definition shows "null". Other events leave just their
                               // type.
                               if (auto* ie = dynamic_cast<ItemEvent*>(e))
                                   s += "(" + (ie->oldInfo ? ie->oldInfo->id.str() : std::string("null")) + "," +
                                        std::to_string(ie->oldCount) + ")";
                               events.push_back(s);
                               return rt::Dynamic();
                           }));
    }

    // Returns a copy, so the bytes stay valid after the output is gone.
    static std::vector<uint8_t> bytesOf(quonda::common::BytesOutput& out) { return out.getBytes(); }

    std::vector<std::string> events;
    rt::Ref<WorldTestApp> app;
};

// Areas of stone cells with ground words, world objects with boxes, and the player's
// selection record, for the tool operations.
class ToolTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        area = makeArea(1, 1, 1);
        area->vars = rt::make<rt::StringMap>();
        selection = rt::make<ui::Selection>();
        selection->reset();
    }
    void TearDown() override {
        area = nullptr;
        selection = nullptr;
        ItemsTest::TearDown();
    }
    // Goes through the area's own setIndex, unlike rawGround below.
    void put(int32_t x, int32_t y, int32_t z, const rt::Ref<MaterialInfo>& m, int32_t ramp = 0) {
        area->setIndex(x, y, z, m->getIndex(ramp, rt::String()));
    }
    // A ground word written straight into the chunk, with none of the area's handling.
    void rawGround(int32_t x, int32_t y, int32_t z, int32_t word) {
        // A chunk is 16 cells on a side: x = 18 lies in chunk 1 at cell 2, and x = -1 in chunk -1
        // at cell 15. Where no chunk exists yet, setting ground 0 through the area creates it, and
        // it is then looked up again.
        if (!area->getChunk(x >> 4, y >> 4, z >> 4)) area->setGround(x, y, z, 0);
        quonda::voxels::world::Chunk* c = area->getChunk(x >> 4, y >> 4, z >> 4);
        // Only the low 16 bits of the word are stored, so 0x12345 would become 0x2345.
        c->flags()->data[size_t(quonda::voxels::world::Chunk::getIdx(x & 15, y & 15, z & 15))] = uint16_t(word);
    }
    // The index of a blocking material of that ramp value.
    static int32_t rampMaterial(int32_t ramp) {
        return Materials::get_materials()->addMaterial(Material::createSolid(1, ramp).get());
    }
    void aim(double x, double y, double z) { selection->pos->set(x, y, z, 1); }
    // The area's last ray hit a cell at that point.
    void hitCell(int32_t x, int32_t y, int32_t z, double px, double py, double pz) {
        // The callback is filled in directly and no ray is cast, so a later real cast in the same
        // area can overwrite these values.
        RaytraceCallback& r = *area->raytraceCallback;
        r.tile = rt::Dynamic(rt::makeArray({rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)}));
        // Cleared so that an object from an earlier hit is not taken for part of this one.
        r.object = nullptr;
        r.point = rt::make<quonda::renderer::Point>(px, py, pz, 1);
    }
    // A world object with a box body of the given half sizes, in the area.
    rt::Ref<BaseObject> objectAt(double x, double y, double z, double hx, double hy, double hz, int32_t self,
                                 int32_t block, int32_t group, int32_t type) {
        auto info = rt::make<BaseObjectInfo>(rt::String("o"), rt::String("object"), view(R"(<object id="o"/>)"));
        // self and block belong to the object's definition, while group and type go to its physics
        // body.
        info->self = self;
        info->block = block;
        auto o = rt::make<BaseObject>();
        o->info = info;
        auto shape = rt::make<physics::ShapeConfig>();
        shape->geometry = rt::make<physics::BoxGeometry>(hx, hy, hz);
        shape->collisionGroup = group;
        // All bits are set, so this shape's mask leaves out no collision group.
        shape->collisionMask = -1;
        auto config = rt::make<physics::RigidBodyConfig>();
        config->type = type;
        config->position->set(x, y, z);
        o->body = rt::make<physics::RigidBody>(config);
        o->body->addShape(rt::make<physics::Shape>(shape));
        // Body and object point at each other, so code that finds the body in the physics world
        // can get back to the object. The links are in place before the body joins the world.
        o->body->userData = rt::Dynamic(o);
        o->area = area;
        area->world->addRigidBody(o->body);
        // Keeps the object alive for the whole test even when the caller ignores the returned
        // reference.
        objects.push_back(o);
        return o;
    }
    static std::string box(const quonda::common::Bounds3D_Float& b) {
        // Six numbers in %g form take at most 13 characters each, so with the separators the text
        // stays well below 160. %g drops trailing zeros, so a bound of 1 prints as "1" and a half
        // as "0.5".
        char text[160];
        std::snprintf(text, sizeof text, "%g %g %g - %g %g %g", b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z);
        return text;
    }
    rt::Dynamic sel() { return rt::Dynamic(selection); }

    rt::Ref<Area> area;
    rt::Ref<ui::Selection> selection;
    std::vector<rt::Ref<BaseObject>> objects;
};

}  // namespace world::testing
