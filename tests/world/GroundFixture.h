#pragma once

// Areas with material definitions read from XML, for the cell, ground, water and generation
// tests.

#include <string>
#include <vector>

#include "AreaFixture.h"
#include "DefinitionFixture.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/voxels/world/Chunk.h"
#include "world/area/Area.h"
#include "world/ground/GroundRenderer.h"
#include "world/info/MaterialInfo.h"
#include "world/base/UniformRandom.h"

namespace world::testing {

class GroundTest : public DefinitionTest {
protected:
    void SetUp() override {
        DefinitionTest::SetUp();
        registerAll();
        Materials::reset();
        if (!Materials::texture_names()) Materials::texture_names() = rt::make<rt::StringMap>();
        Materials::texture_names()->set("s", rt::Dynamic(3));
        Materials::texture_names()->set("g", rt::Dynamic(7));
        stone = define<MaterialInfo>(R"(<material id="stone" texture="s"/>)");
        // Opaque only on its top face: overlays show there alone.
        gem = define<MaterialInfo>(R"(<material id="gem" texture="g" opaque="top"/>)");
        slope = define<MaterialInfo>(R"(<material id="slope" texture="s" ramp="true"/>)");
        glass = define<MaterialInfo>(R"(<material id="glass" texture="s" block_water="false"/>)");
        for (const auto& m : {stone, gem, slope, glass}) BaseInfo::loadInfo(m);
        UniformRandom::set([this] { return nextRandom; });
    }
    void TearDown() override {
        UniformRandom::set({});
        Materials::reset();
        DefinitionTest::TearDown();
    }

    // An area of w x h x d chunks.
    static rt::Ref<Area> makeArea(int32_t w = 2, int32_t h = 2, int32_t d = 2) { return rt::make<Area>(w, h, d); }

    // Puts a renderer on every grid chunk so ground changes can mark it.
    static void giveRenderers(Area& a) {
        for (int32_t z = 0; z < a.getDepth() / 16; ++z)
            for (int32_t y = 0; y < a.getHeight() / 16; ++y)
                for (int32_t x = 0; x < a.getWidth() / 16; ++x) {
                    if (!a.getChunk(x, y, z)) a.setGround(x * 16, y * 16, z * 16, 0);
                    a.getChunk(x, y, z)->renderable = rt::Dynamic(rt::make<GroundRenderer>());
                }
    }
    static int32_t dirtyOf(Area& a, int32_t cx, int32_t cy, int32_t cz) {
        auto* c = a.getChunk(cx, cy, cz);
        return c ? c->renderable.as<GroundRenderer>()->dirty : -1;
    }
    static void clearDirty(Area& a) {
        for (int32_t z = 0; z < a.getDepth() / 16; ++z)
            for (int32_t y = 0; y < a.getHeight() / 16; ++y)
                for (int32_t x = 0; x < a.getWidth() / 16; ++x)
                    if (auto* c = a.getChunk(x, y, z)) c->renderable.as<GroundRenderer>()->dirty = 0;
    }

    // Records every call of the area's water-level hook as "x,y,z:old>new".
    void hookLevels(Area& a) {
        if (!a.vars) a.vars = rt::make<rt::StringMap>();
        a.vars->set("changeWaterLevel", rt::makeFunction([this](rt::Args v) {
                        std::string s;
                        for (size_t i = 0; i < v.size(); ++i)
                            s += std::to_string(v[i].asInt()) + (i == 2 ? ":" : i == 3 ? ">" : i < 4 ? "," : "");
                        hooks.push_back(s);
                        return rt::Dynamic();
                    }));
    }

    // Runs script text with the area under "area" and the generation class under "Generate".
    rt::Dynamic run(Area& a, const std::string& text) {
        auto vars = quonda::eventscript::EventHandler::createVariables();
        vars->set("area", rt::Dynamic(rt::Ref<Area>(&a)));
        vars->set("Generate", classValue("world.Generate"));
        vars->set("VCoord", classValue("world.VCoord"));
        return quonda::eventscript::EventHandler::interpret(
            quonda::eventscript::EventHandler::parseString(rt::String(text), rt::String("test"), 1), vars, nullptr);
    }

    rt::Ref<MaterialInfo> stone, gem, slope, glass;
    std::vector<std::string> hooks;
    double nextRandom = 0.9;  // ties keep the first neighbour
};

}  // namespace world::testing
