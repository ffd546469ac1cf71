#pragma once

// An area with voxel ground and kit bodies for the physics binding's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/BoxGeometry.h"
#include "physics/Register.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/ShapeConfig.h"
#include "physics/SphereGeometry.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/Collector.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/objects/ObjectContactCallback.h"
#include "world/base/Register.h"

namespace world::testing {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

inline void registerAll() {
    quonda::common::registerClasses();
    quonda::event::registerClasses();
    quonda::renderer::registerClasses();
    quonda::voxels::renderer::registerClasses();
    quonda::voxels::world::registerClasses();
    quonda::voxels::animation::registerClasses();
    physics::registerClasses();
    registerClasses();
}

// An object that writes its hooks as lines ("begin B", "item", "world end"...) into a log
// shared by the objects of a test.
class LogObject : public BaseObject {
public:
    LogObject(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void beginContact(BaseObject* o, physics::Shape* m, physics::Shape* t) override {
        mine = m, theirs = t;
        say("begin " + nameOf(o));
    }
    void endContact(BaseObject* o, physics::Shape* m, physics::Shape* t) override {
        mine = m, theirs = t;
        say("end " + nameOf(o));
    }
    void beginItemContact(ItemParticle*, physics::Shape*) override { say("begin item"); }
    void endItemContact(ItemParticle*, physics::Shape*) override { say("end item"); }
    void beginWorldContact(physics::Shape*) override { say("begin world"); }
    void endWorldContact(physics::Shape*) override { say("end world"); }
    // Runs inside the hooks, after the line is written.
    std::function<void()> onHook;
    // The shapes of the last object hook.
    physics::Shape* mine = nullptr;
    physics::Shape* theirs = nullptr;
    const std::string& name() const { return name_; }

private:
    static std::string nameOf(BaseObject* o) {
        auto* l = dynamic_cast<LogObject*>(o);
        return l ? l->name_ : "?";
    }
    void say(const std::string& what) {
        log_->push_back(name_ + ": " + what);
        if (onHook) onHook();
    }
    std::string name_;
    std::vector<std::string>* log_;
};

class AreaTest : public ::testing::Test {
protected:
    int32_t cube = 0, ramp69 = 0, air = 0;

    void SetUp() override {
        registerAll();
        Materials::reset();
        auto& reg = *Materials::get_materials();
        cube = reg.addMaterial(Material::createSolid(1).get());
        ramp69 = reg.addMaterial(Material::createSolid(1, 69).get());
        // Visible but not blocking: no collision shape.
        air = reg.addMaterial(rt::make<Material>(rt::makeArray({1, 1, 1, 1, 1, 1}), Material::FLAG_VISIBLE, 0).get());
        quonda::voxels::animation::AnimationData::STEP_FUNCS()->items.clear();
    }
    void TearDown() override {
        quonda::voxels::animation::AnimationData::STEP_FUNCS()->items.clear();
        Materials::reset();
        rt::Collector::collect();  // areas, their worlds and their shapes hold each other
    }

    // An area of w x h x d chunks with a floor of cubes at z = 0 over x < fx, y < fy.
    static rt::Ref<Area> areaWithFloor(int32_t fx, int32_t fy, int32_t material, int32_t w = 1, int32_t h = 1,
                                       int32_t d = 1) {
        auto a = rt::make<Area>(w, h, d);
        for (int32_t y = 0; y < fy; ++y)
            for (int32_t x = 0; x < fx; ++x) a->setIndex(x, y, 0, material);
        return a;
    }
    // Writes a ground word straight into the chunk (the ground word operations come later).
    static void setGroundWord(Area& a, int32_t x, int32_t y, int32_t z, int32_t word) {
        if (!a.getChunk(x >> 4, y >> 4, z >> 4)) a.setIndex(x, y, z, 0);  // makes the chunk
        quonda::voxels::world::Chunk* c = a.getChunk(x >> 4, y >> 4, z >> 4);
        c->flags()->data[size_t(quonda::voxels::world::Chunk::getIdx(x & 15, y & 15, z & 15))] = uint16_t(word);
    }

    static rt::Ref<physics::ShapeConfig> shapeOf(rt::Ref<physics::Geometry> g, int32_t group = 1, int32_t mask = -1) {
        auto c = rt::make<physics::ShapeConfig>();
        c->geometry = std::move(g);
        c->friction = 0.5;
        c->restitution = 0;
        c->collisionGroup = group;
        c->collisionMask = mask;
        return c;
    }
    static rt::Ref<physics::RigidBody> bodyAt(double x, double y, double z, const rt::Ref<physics::ShapeConfig>& s,
                                              int32_t type = physics::RigidBodyConfig::DYNAMIC) {
        auto c = rt::make<physics::RigidBodyConfig>();
        c->type = type;
        c->position->set(x, y, z);
        c->linearDamping = 0.1;
        c->angularDamping = 0.1;
        auto b = rt::make<physics::RigidBody>(c);
        if (s) b->addShape(rt::make<physics::Shape>(s));
        return b;
    }
    // A box object in the area, reporting to the shared contact callback.
    rt::Ref<LogObject> objectAt(Area& a, const std::string& name, double x, double y, double z, double half = 0.4,
                                bool inArea = true) {
        auto o = rt::make<LogObject>(name, &log);
        auto s = shapeOf(rt::make<physics::BoxGeometry>(half, half, half));
        s->contactCallback = callback;
        o->body = bodyAt(x, y, z, s);
        o->body->userData = rt::Dynamic(rt::Ref<BaseObject>(o));
        if (inArea) o->area = rt::Ref<Area>(&a);
        a.world->addRigidBody(o->body);
        return o;
    }
    static void stepN(Area& a, int n) {
        for (int i = 0; i < n; ++i) a.world->step(1.0 / 120);
    }
    static void drain() { quonda::voxels::animation::AnimationData::runStepFuncs(); }

    rt::Ref<ObjectContactCallback> callback = rt::make<ObjectContactCallback>();
    std::vector<std::string> log;
};

}  // namespace world::testing
