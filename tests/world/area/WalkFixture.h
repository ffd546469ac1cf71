#pragma once

// An area of one chunk with a floor of cubes at z = 0 and objects with definitions and box
// bodies, for the walkability and path search tests.

#include <string>

#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "runtime/AnonObj.h"
#include "world/AreaDefinitionFixture.h"

namespace world::testing {

class WalkTest : public AreaDefinitionTest {
protected:
    void SetUp() override {
        AreaDefinitionTest::SetUp();
        a = area();
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) a->setIndex(x, y, 0, cube);
    }
    void TearDown() override {
        a = nullptr;
        AreaDefinitionTest::TearDown();
    }
    // An object of the given groups whose static box body spans (x0, y0, z0) to (x1, y1, z1).
    rt::Ref<BaseObject> boxObject(double x0, double y0, double z0, double x1, double y1, double z1, int32_t self,
                                  int32_t block) {
        rt::Ref<BaseObject> o = object("thing", self, block);
        auto shape = rt::make<physics::ShapeConfig>();
        shape->geometry = rt::make<physics::BoxGeometry>((x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2);
        auto config = rt::make<physics::RigidBodyConfig>();
        config->type = physics::RigidBodyConfig::STATIC;
        config->position->set((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
        o->body = rt::make<physics::RigidBody>(config);
        o->body->addShape(rt::make<physics::Shape>(shape));
        o->body->userData = rt::Dynamic(o);
        a->world->addRigidBody(o->body);
        return o;
    }
    // Stores a hook in the object definition's parameters.
    static void setHook(BaseObject& o, const char* name, rt::Dynamic fn) {
        if (!o.info->params.isObject()) o.info->params = rt::Dynamic(rt::make<rt::AnonObj>());
        rt::writeMember(o.info->params, name, std::move(fn), true);
    }
    // Writes a ground word straight into the cell's chunk, past the power network, which
    // would take the power bits of belts it does not feed.
    static void groundWord(Area& in, int32_t x, int32_t y, int32_t z, int32_t word) {
        if (!in.getChunk(x >> 4, y >> 4, z >> 4)) in.setIndex(x, y, z, 0);
        in.getChunk(x >> 4, y >> 4, z >> 4)
            ->flags()
            ->data[size_t(quonda::voxels::world::Chunk::getIdx(x & 15, y & 15, z & 15))] = uint16_t(word);
    }
    void groundWord(int32_t x, int32_t y, int32_t z, int32_t word) { groundWord(*a, x, y, z, word); }

    rt::Ref<Area> a;
};

}  // namespace world::testing
