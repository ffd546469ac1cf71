// The block-shape meshes of the crack overlay and the game's shape primitives, and the shear
// that lays a box onto a ramp floor.

#include <cmath>
#include <string>

#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/BreakBrick.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"

namespace render {

using quonda::renderer::Point;
using quonda::renderer::QuadRenderable;

// The slots start empty and are filled by the getters further down. Scripts can reach them as
// static fields, and a cleared slot is simply built again.
rt::Ref<QuadRenderable>& BreakBrick::cube = *new rt::Ref<QuadRenderable>();
rt::Ref<QuadRenderable>& BreakBrick::_ramp = *new rt::Ref<QuadRenderable>();
rt::Ref<QuadRenderable>& BreakBrick::ramp_inner = *new rt::Ref<QuadRenderable>();
rt::Ref<QuadRenderable>& BreakBrick::ramp_outer = *new rt::Ref<QuadRenderable>();

namespace {

// Bounds the table index in makeCube: shape 127, face 5 ends at byte (127 * 6 + 5) * 4 + 3 = 3071.
constexpr int32_t kShapeCount = 128;
// Three floats of position, three of normal, two of texture; it must agree with the vertex format
// makeCube asks for.
constexpr int32_t kFloatsPerShapeVertex = 8;

// The texture axis of a face: 0 x, 1 y, 2 z.
int32_t shapeUAxis(int32_t face) {
    // Together with shapeVAxis this picks the plane the picture lies in: x and y for faces 0 and
    // 1, y and z for 2 and 3, x and z for the rest.
    return face == 2 || face == 3 ? 1 : 0;
}
int32_t shapeVAxis(int32_t face) {
    return face == 0 || face == 1 ? 1 : 2;
}

// Shape and quads count only while the slot is empty. Every caller gets the same mesh, so a change
// to its vertices shows in all cracks.
rt::Ref<QuadRenderable> cachedShape(rt::Ref<QuadRenderable>& slot, int32_t shape, int32_t quads) {
    if (!slot) slot = BreakBrick::makeCube(shape, quads);
    return slot;
}

}  // namespace

rt::Ref<QuadRenderable> BreakBrick::makeCube(int32_t shape, int32_t quads) {
    if (shape < 0 || shape >= kShapeCount) rt::throwError("No block shape " + std::to_string(shape));
    if (quads < 0 || quads > 6) rt::throwError("A block shape has 0 to 6 faces, not " + std::to_string(quads));
    auto q = rt::make<QuadRenderable>(quads, quonda::voxels::world::ObjectRenderable::getFormat(false));
    rt::Ref<rt::Float32Array> data = q->vertices->lock();
    // The table is loaded on first use, so its pointer is fetched only after this check.
    if (!quonda::voxels::world::GenerateChunk::models()) quonda::voxels::world::GenerateChunk::loadModels();
    const uint8_t* table = quonda::voxels::world::GenerateChunk::models();
    int32_t n = 0;
    for (int32_t f = 0; f < 6 && n < quads; ++f) {
        // Four corner bytes per face, six faces per shape: shape 69, face 2 starts at byte (69 * 6
        // + 2) * 4 = 1664.
        const uint8_t* b = table + (shape * 6 + f) * 4;
        // A first byte of 0xFF marks a face the shape lacks. It does not advance n, so the quads
        // that are written stay packed from the start.
        if (b[0] == 0xFF) continue;
        setShapeFace(data.get(), n++, b, f);
    }
    q->vertices->unlock();
    return q;
}

rt::Ref<QuadRenderable> BreakBrick::getCube() {
    return cachedShape(cube, 0, 6);
}
rt::Ref<QuadRenderable> BreakBrick::getRamp() {
    // The second number is the room for quads; set below the shape's count of present faces, it
    // would make makeCube drop the last ones.
    return cachedShape(_ramp, 69, 5);
}
rt::Ref<QuadRenderable> BreakBrick::getRampInner() {
    return cachedShape(ramp_inner, 101, 6);
}
rt::Ref<QuadRenderable> BreakBrick::getRampOuter() {
    return cachedShape(ramp_outer, 37, 4);
}

void BreakBrick::setShapeFace(rt::Float32Array* vertices, int32_t quad, const uint8_t* b, int32_t face, double uHalf,
                              double vHalf, double uCentre, double vCentre) {
    // Swapping the middle corners reverses the cross products in setQuad, and with them the
    // normal. On an odd face corners 0, 1, 2, 3 are passed as 0, 2, 1, 3.
    const bool odd = (face & 1) != 0;
    const rt::Ref<Point> p0 = unpackVertex(b[0]), p1 = unpackVertex(odd ? b[2] : b[1]),
                         p2 = unpackVertex(odd ? b[1] : b[2]), p3 = unpackVertex(b[3]);
    setQuad(vertices, quad, p0.get(), p1.get(), p2.get(), p3.get(), face, uHalf, vHalf, uCentre, vCentre);
}

rt::Ref<Point> BreakBrick::unpackVertex(int32_t c) {
    // Bits 0, 1 and 2 choose the low or high side on x, y and z; higher bits are ignored. Corner 5
    // becomes (0.5, -0.5, 0.5).
    return rt::make<Point>((c & 1) - 0.5, ((c >> 1) & 1) - 0.5, ((c >> 2) & 1) - 0.5);
}

// Cross product of b - a and c - a, not scaled to unit length; it is zero when the three points
// lie on one line, which setQuad relies on for triangles.
rt::Ref<Point> BreakBrick::computeNormal(const Point* a, const Point* b, const Point* c) {
    rt::checkNotNull(a), rt::checkNotNull(b), rt::checkNotNull(c);
    const double ux = b->x - a->x, uy = b->y - a->y, uz = b->z - a->z;
    const double vx = c->x - a->x, vy = c->y - a->y, vz = c->z - a->z;
    return rt::make<Point>(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
}

void BreakBrick::setQuad(rt::Float32Array* vertices, int32_t quad, const Point* p0, const Point* p1, const Point* p2,
                         const Point* p3, int32_t face, double uHalf, double vHalf, double uCentre, double vCentre) {
    auto& d = rt::checkNotNull(vertices)->data;
    const Point* p[4] = {rt::checkNotNull(p0), rt::checkNotNull(p1), rt::checkNotNull(p2), rt::checkNotNull(p3)};
    // Computed in 64 bits so that a huge quad number cannot wrap past the size test. Quad 5 starts
    // at float 160 and needs an array of 192.
    const int64_t first = int64_t(quad) * 4 * kFloatsPerShapeVertex;
    if (quad < 0 || first + 4 * kFloatsPerShapeVertex > int64_t(d.size())) return;
    float* out = d.data() + first;

    // Both halves' normals summed: a triangle face (a repeated corner) gets its normal from
    // the half that is not degenerate.
    const rt::Ref<Point> a = computeNormal(p[0], p[1], p[2]), b = computeNormal(p[2], p[1], p[3]);
    double nx = a->x + b->x, ny = a->y + b->y, nz = a->z + b->z;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A face whose corners all lie on one line has no normal; it keeps zeros.
    const double k = len > 0 ? -1 / len : 0;
    // The scale is negative because the corners wind so that the raw sum points inward: a sum of
    // (0, 0, 2) is stored as (0, 0, -1).
    nx *= k, ny *= k, nz *= k;

    const int32_t ua = shapeUAxis(face), va = shapeVAxis(face);
    // Mirrors the picture horizontally between opposite faces: 1 for faces 1, 2 and 5, -1 for 0, 3
    // and 4.
    const double s = (int64_t(face) + (face == 2 || face == 3 ? 1 : 0)) % 2 != 0 ? 1.0 : -1.0;
    for (int32_t k = 0; k < 4; ++k) {
        float* v = out + k * kFloatsPerShapeVertex;
        // The position has to be written first, as the texture step reads it back from v.
        v[0] = float(p[k]->x), v[1] = float(p[k]->y), v[2] = float(p[k]->z);
        v[3] = float(nx), v[4] = float(ny), v[5] = float(nz);
        // The stored (rounded) corner decides the texture corner.
        const double ia = std::floor(2.0 * v[ua] + 0.5), ib = std::floor(2.0 * v[va] + 0.5);
        // ia and ib are -1 or 1 for corners at -0.5 or 0.5, so the default half and centre give 0
        // or 1. The vertical one is subtracted, which puts texture row 0 at the high end.
        v[6] = float(uCentre + uHalf * s * ia);
        v[7] = float(vCentre - vHalf * ib);
    }
}

void BreakBrick::rampSkew(int32_t ramp, quonda::renderer::Mat4base* m) {
    rt::checkNotNull(m);
    // Without bit 0 the matrix is left as it is, so the box stays level.
    if (!(ramp & 1)) return;
    const auto frac = [](double v) { return v - std::floor(v); };
    // Only the first slope the code names applies: corner codes carry two.
    if (ramp & 4) {
        // Lowers z by one per unit of x. Taking off the centre's fraction as well ties the slope
        // to the cell, not the box: a centre at x = 7.25 drops 0.25, one at 7.75 drops 0.75, and
        // both lie on the same plane from 0 down to -1.
        m->_set(2, -m->_get(0));
        m->_set(14, m->_get(14) - frac(m->_get(12)));
    } else if (ramp & 8) {
        m->_set(2, m->_get(0));
        // The opposite slope, from -1 at the cell's low edge up to 0 at its high edge: a centre at
        // x = 7.25 moves by 0.25 - 1 = -0.75.
        m->_set(14, m->_get(14) + frac(m->_get(12)) - 1);
    } else if (ramp & 16) {
        // The same two slopes along y, using the y scale (5) and y centre (13).
        m->_set(6, -m->_get(5));
        m->_set(14, m->_get(14) - frac(m->_get(13)));
    } else if (ramp & 32) {
        m->_set(6, m->_get(5));
        m->_set(14, m->_get(14) + frac(m->_get(13)) - 1);
    }
}

}  // namespace render
