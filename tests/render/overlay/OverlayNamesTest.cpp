// The names scripts and mods reach on the overlay classes, as the API listing shows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"

namespace render::testing {
namespace {

// Registers the render classes, then looks up each listed class by its script name and each listed
// name among its members or statics. The check runs one way: a missing name fails, while an extra
// one on the class goes unnoticed.
TEST(OverlayNamesTest, EveryOverlayClassListsItsNames) {
    render::registerClasses();
    struct Names {
        const char* cls;
        std::vector<std::string> instance, statics;
    };
    // An empty statics list means no static is looked up for that class, not that it has none.
    const Names table[] = {
        {"render.Overlay", {"render", "getBounds"}, {}},
        {"BreakBrick",
         {"tile_x", "tile_y", "tile_z", "color", "area", "frame", "tile", "animation", "deltaFrame", "flags", "dist",
          "advanced", "current", "setFrame", "incFrame", "getMaxFrame", "getAnimFrame", "getFramesPerSecond",
          "advanceFrame", "destroy", "render", "getBounds"},
         {"bounds", "cube", "_ramp", "ramp_inner", "ramp_outer", "makeCube", "getCube", "getRamp", "getRampInner",
          "getRampOuter", "setQuad", "unpackVertex", "computeNormal", "rampSkew", "getRampBottom"}},
        {"render.QuadOverlay",
         {"bounds", "tile", "color", "dist", "emit", "__color", "colorDirty", "parent", "rotate", "updateColor", "render",
          "getBounds"},
         {"face", "getFace", "makeFace"}},
        {"render.RenderableOverlay",
         {"renderable", "transform", "color", "clampTextures", "emit", "texCrop", "__color", "colorDirty",
          "updateColor", "render", "getBounds"},
         {}},
    };
    for (const Names& n : table) {
        const rt::ClassInfo* c = rt::ClassRegistry::find(n.cls);
        // A missing class ends the test here, because the lookups below go through the pointer.
        // The name checks only record a failure and carry on, so one run reports every missing
        // name of a class.
        ASSERT_NE(c, nullptr) << n.cls;
        for (const std::string& m : n.instance) EXPECT_NE(c->findMember(m), nullptr) << n.cls << "." << m;
        for (const std::string& m : n.statics) EXPECT_NE(c->findStatic(m), nullptr) << n.cls << "." << m;
    }
}

}  // namespace
}  // namespace render::testing
