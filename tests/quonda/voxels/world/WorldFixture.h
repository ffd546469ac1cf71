#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics4/VertexBuffer.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world::testing {

// The classes these tests reach, registered.
inline void registerAll() {
    common::registerClasses();
    event::registerClasses();
    quonda::renderer::registerClasses();
    voxels::renderer::registerClasses();
    registerClasses();
}

// Registered classes, a fresh material registry and the console lines of the test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        Materials::reset();
        Materials::set_materials(nullptr);
        common::TraceOutput::set(rt::makeFunction(
            [this](rt::Args a) {
                lines.push_back(rt::toText(a[0]).str());
                return rt::Dynamic();
            },
            2));
    }
    void TearDown() override {
        common::TraceOutput::pump();
        common::TraceOutput::set(rt::Dynamic());
        Materials::reset();
        Materials::set_materials(nullptr);
        rt::Collector::collect();  // chunks and their lists hold each other
    }

    static Materials& reg() { return *Materials::get_materials(); }
    // Adds a material and returns its id.
    static int32_t add(rt::Ref<Material> m) { return reg().addMaterial(m.get()); }
    // An opaque visible cube whose every face shows texture t.
    static int32_t solid(int32_t t = 1, int32_t ramp = 0) { return add(Material::createSolid(t, ramp)); }

    // A grid list with a chunk at each given position.
    static rt::Ref<GridChunkList> grid(int32_t dx, int32_t dy, int32_t dz) {
        return rt::make<GridChunkList>(dx, dy, dz);
    }
    static rt::Ref<Chunk> chunkIn(const rt::Ref<GridChunkList>& list, int32_t x, int32_t y, int32_t z) {
        auto c = rt::make<Chunk>(rt::Dynamic(list), x, y, z);
        list->setChunk(c.get());
        return c;
    }

    // By name, as scripts reach them.
    static rt::Dynamic call(const rt::Dynamic& o, const char* name, std::vector<rt::Dynamic> args = {}) {
        return rt::callMethod(o, name, rt::Args(args));
    }
    static rt::Dynamic create(const std::string& shortName, std::vector<rt::Dynamic> args = {}) {
        const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.voxels.world." + shortName);
        EXPECT_NE(c, nullptr) << shortName;
        return rt::createInstance(c, rt::Args(args));
    }
    static std::vector<std::string> fields(const rt::Dynamic& o) {
        std::vector<std::string> out;
        const rt::Ref<rt::ArrayObj> names = rt::fieldNames(o);
        for (const rt::Dynamic& n : names->items) out.push_back(rt::toText(n).str());
        return out;
    }

    std::vector<std::string> lines;
};

}  // namespace quonda::voxels::world::testing
