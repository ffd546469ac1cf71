/*
 * Builds the outline of a unit cell as twelve thin boxes in one quad mesh, shared through get().
 * The constructor locks the vertex array, passes a running quad index through twelve addCube calls
 * and unlocks the array again. addCube turns each box into four or six quads, and writeQuad stores
 * a quad's x and y first and its z in a second pass.
 */
#include "quonda/voxels/renderer/SelectionRenderable.h"

#include <string>

#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

using quonda::renderer::QuadRenderable;

// Shared GPU resources live as long as the program, never destroyed on exit: the graphics
// context is gone by then and a destroyed holder would warn of a buffer not cleaned up.
rt::Ref<SelectionRenderable>& SelectionRenderable::instance = *new rt::Ref<SelectionRenderable>();

namespace {

// The beams are centred on the cell's edges: 0.026 thick, they span -0.013 to 0.013 on the low
// side and 0.987 to 1.013 on the high side. The shorter beams fill the gap from 0.013 to 0.987, a
// length of 0.974.
constexpr double kThick = 0.026;
constexpr double kLo = -0.013;
constexpr double kHi = 0.987;
constexpr double kInset = 0.013;
constexpr double kInnerLength = 0.974;

// One quad's corners 0 to 3, x and y by the shared writers, z at offset 2.
struct Corner {
    double x, y, z;
};

void writeQuad(rt::Float32Array* a, int32_t q, const Corner (&c)[4], int32_t stride) {
    QuadRenderable::setQuadVerts(a, q, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y, stride, 0);
    QuadRenderable::setQuadData(a, q, c[0].z, c[1].z, c[2].z, c[3].z, stride, 2);
}

}  // namespace

SelectionRenderable::SelectionRenderable()
    : QuadRenderable(QUADS, quonda::renderer::shader::SolidColorShader2DAlpha::getStructure()) {
    rt::Ref<rt::Float32Array> v = lock();
    int32_t q = 0;
    const double corners[4][2] = {{kLo, kLo}, {kHi, kLo}, {kLo, kHi}, {kHi, kHi}};
    // The x beams run from -0.013 to 1.013 and have all six faces: 4 * 6 = 24 quads.
    for (const auto& c : corners) q = addCube(v.get(), q, kLo, c[0], c[1], 1.026, kThick, kThick, true, true);
    // The y beams end against the x beams, so their y faces would be hidden and are left out: 16
    // quads.
    for (const auto& c : corners)
        q = addCube(v.get(), q, c[0], kInset, c[1], kThick, kInnerLength, kThick, false, true);
    // The z beams leave out their z faces for the same reason. Their 16 quads bring q to 56, which
    // has to match QUADS.
    for (const auto& c : corners)
        q = addCube(v.get(), q, c[0], c[1], kInset, kThick, kThick, kInnerLength, true, false);
    unlock();
}

rt::Ref<SelectionRenderable> SelectionRenderable::get() {
    if (!instance) instance = rt::make<SelectionRenderable>();
    return instance;
}

int32_t SelectionRenderable::addCube(rt::Float32Array* vertices, int32_t index, double x, double y, double z, double w,
                                     double h, double d, bool yFaces, bool zFaces, int32_t stride) {
    rt::checkNotNull(vertices);
    const int32_t quads = 2 + (zFaces ? 2 : 0) + (yFaces ? 2 : 0);
    if (index < 0 || stride < 0) rt::throwError("addCube: negative index or stride");
    // The last float written is z of the last vertex of the last quad.
    const int64_t last = (4 * (static_cast<int64_t>(index) + quads) - 1) * stride + 2;
    // Six quads at index 0 with stride 3 give (24 - 1) * 3 + 2 = 71, so the array needs at least
    // 72 floats.
    if (last >= vertices->length())
        rt::throwError("addCube: quads " + std::to_string(index) + " to " +
                       std::to_string(static_cast<int64_t>(index) + quads - 1) + " reach past the array");
    const double x2 = x + w, y2 = y + h, z2 = z + d;
    int32_t q = index;
    if (zFaces) {
        // Corners 0-1 and 2-3 are opposite edges. For positive sizes, the cross product of edges
        // 0-1 and 0-2 points into the box on all six faces (+z here), so reordering one face's
        // corners can flip its winding against the others.
        writeQuad(vertices, q++, {{x, y, z}, {x2, y, z}, {x, y2, z}, {x2, y2, z}}, stride);
        writeQuad(vertices, q++, {{x2, y, z2}, {x, y, z2}, {x2, y2, z2}, {x, y2, z2}}, stride);
    }
    writeQuad(vertices, q++, {{x, y, z2}, {x, y, z}, {x, y2, z2}, {x, y2, z}}, stride);
    writeQuad(vertices, q++, {{x2, y2, z2}, {x2, y2, z}, {x2, y, z2}, {x2, y, z}}, stride);
    if (yFaces) {
        writeQuad(vertices, q++, {{x, y, z2}, {x2, y, z2}, {x, y, z}, {x2, y, z}}, stride);
        writeQuad(vertices, q++, {{x2, y2, z2}, {x, y2, z2}, {x2, y2, z}, {x, y2, z}}, stride);
    }
    return q;
}

void SelectionRenderable::reflect(rt::ClassBuilder<SelectionRenderable>& c) {
    // Calls by name take their default stride from this list, so the 3 has to agree with the
    // default in the header.
    c.name("com.brellwick.quonda.voxels.renderer.SelectionRenderable")
        .parent<QuadRenderable>()
        .ctor<>()
        .staticField("instance", &SelectionRenderable::instance)
        .staticMethod("get", &SelectionRenderable::get)
        .staticMethod("addCube", &SelectionRenderable::addCube, {rt::Dynamic::fromInt(3)});
}

}  // namespace quonda::voxels::renderer
