/*
 * Builds an octahedron, splits its triangles pass by pass into a mesh of distinct vertices, then
 * copies that mesh into the vertex and index buffers. The mesh must be complete first, because the
 * base class is constructed with its vertex and index counts. SphereVertexSet hands out the
 * indices that the triangle list stores, so a vertex keeps its index once made. Vertices are
 * written through setVertex3 unless the caller passes a function of its own.
 */
#include "render/Sphere.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace render {

namespace {

// The distinct vertices of a sphere under construction. A vertex equal to one made before
// gets that one's index; the lookup is hashed so deep meshes stay linear to build, and it
// answers exactly as a scan from the first vertex would (NaN never equals anything).
class SphereVertexSet {
public:
    explicit SphereVertexSet(const rt::Dynamic& radius) : radius_(radius) {}

    // Scales the point by the radius function, if there is one, and returns its index. The lookup
    // runs on the scaled point, so two directions that land on the same place share a vertex. A
    // null result from the function counts as scale 0.
    int32_t add(double x, double y, double z) {
        if (!radius_.isNull()) {
            const rt::Dynamic k = rt::call(radius_, {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)});
            const double s = k.isNull() ? 0.0 : rt::toNumber(k);
            x *= s;
            y *= s;
            z *= s;
        }
        // A NaN vertex is neither looked up nor indexed, so it is appended as a new one each time.
        const bool comparable = !std::isnan(x) && !std::isnan(y) && !std::isnan(z);
        Key key{bits(x), bits(y), bits(z)};
        if (comparable) {
            auto it = index_.find(key);
            if (it != index_.end()) return it->second;
        }
        const auto i = int32_t(coords.size() / 3);
        coords.insert(coords.end(), {x, y, z});
        if (comparable) index_.emplace(key, i);
        return i;
    }

    std::vector<double> coords;

private:
    struct Key {
        uint64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    // Mixes each coordinate differently, because a sphere has many vertices that differ only by
    // swapped coordinates.
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return size_t(k.x * 0x9E3779B97F4A7C15ull ^ (k.y + 0x632BE59BD9B4E019ull) * 31 ^
                          k.z * 0xC2B2AE3D27D4EB4Full);
        }
    };
    // Equal doubles give equal keys: -0 is folded onto +0 first.
    static uint64_t bits(double v) {
        v += 0.0;
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }

    rt::Dynamic radius_;
    std::unordered_map<Key, int32_t, KeyHash> index_;
};

// Splits only the n triangles present at the start; those appended meanwhile wait for the next
// pass. On a plain sphere, the first triangle (0, 3, 4) gets midpoints 6, 7 and 8: it becomes (6,
// 7, 8) in place, and (0, 6, 8), (6, 3, 7) and (7, 4, 8) go to the end, all with the parent's
// winding.
void subdivide(SphereVertexSet& verts, std::vector<int32_t>& tris) {
    const size_t n = tris.size();
    auto midpoint = [&](int32_t p, int32_t q) {
        const double* a = &verts.coords[size_t(p) * 3];
        const double* b = &verts.coords[size_t(q) * 3];
        // Both ends are read before add runs, since add may reallocate coords and leave a and b
        // dangling. The sum is the same in either order, so two triangles sharing an edge ask for
        // the same midpoint.
        const double x = 0.5 * (a[0] + b[0]), y = 0.5 * (a[1] + b[1]), z = 0.5 * (a[2] + b[2]);
        const double l = std::sqrt(y * y + x * x + z * z);
        return verts.add(x / l, y / l, z / l);
    };
    for (size_t i = 0; i < n; i += 3) {
        const int32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
        const int32_t m1 = midpoint(a, b), m2 = midpoint(b, c), m3 = midpoint(c, a);
        tris.insert(tris.end(), {a, m1, m3, m1, b, m2, m2, c, m3});
        tris[i] = m1;
        tris[i + 1] = m2;
        tris[i + 2] = m3;
    }
}

// A negative count passes and gives the bare octahedron, as the loop in buildSphere then does
// nothing.
int32_t checkedSubdivisions(int32_t subdivisions) {
    if (subdivisions > Sphere::MAX_SUBDIVISIONS)
        rt::throwError("A sphere takes at most " + std::to_string(Sphere::MAX_SUBDIVISIONS) + " subdivisions, not " +
                       std::to_string(subdivisions));
    return subdivisions;
}

Sphere::Mesh buildSphere(int32_t subdivisions, const rt::Dynamic& radius) {
    SphereVertexSet verts(radius);
    const double h = 1 / std::sqrt(2.0);
    // Braces evaluate left to right, so the corners get indices 0 to 5 unless a radius function
    // makes some coincide.
    const int32_t v[6] = {verts.add(0, 0, 1),  verts.add(0, 0, -1), verts.add(-h, -h, 0),
                          verts.add(h, -h, 0), verts.add(h, h, 0),  verts.add(-h, h, 0)};
    std::vector<int32_t> tris = {v[0], v[3], v[4], v[0], v[4], v[5], v[0], v[5], v[2], v[0], v[2], v[3],
                                 v[1], v[4], v[3], v[1], v[5], v[4], v[1], v[2], v[5], v[1], v[3], v[2]};
    // After k passes there are 8 * 4^k triangles, so one pass gives 32, on 18 vertices if nothing
    // deforms them.
    for (int32_t k = 0; k < subdivisions; ++k) subdivide(verts, tris);
    return {std::move(verts.coords), std::move(tris)};
}

rt::Ref<platform::graphics4::VertexStructure> structureOr(rt::Ref<platform::graphics4::VertexStructure> s) {
    return s ? s : quonda::renderer::shader::SolidColorShader2DAlpha::getStructure();
}

}  // namespace

Sphere::Sphere(int32_t subdivisions, rt::Ref<platform::graphics4::VertexStructure> structure,
               const rt::Dynamic& setVertex, bool outer, bool inner, const rt::Dynamic& radius)
    : Sphere(buildSphere(checkedSubdivisions(subdivisions), radius), std::move(structure), setVertex, outer, inner) {}

Sphere::Sphere(Mesh mesh, rt::Ref<platform::graphics4::VertexStructure> structure, const rt::Dynamic& setVertex,
               bool outer, bool inner)
    : IndexedRenderable(int32_t(mesh.coords.size() / 3),
                        int32_t(outer && inner ? 2 * mesh.tris.size() : mesh.tris.size()),
                        structureOr(std::move(structure))) {
    const auto count = int32_t(mesh.coords.size() / 3);
    rt::Ref<rt::Float32Array> data = vertices->lock();
    for (int32_t i = 0; i < count; ++i) {
        const double* p = &mesh.coords[size_t(i) * 3];
        if (setVertex.isNull())
            setVertex3(data.get(), i, p[0], p[1], p[2]);
        else
            rt::call(setVertex,
                     {rt::Dynamic(data), rt::Dynamic(i), rt::Dynamic(p[0]), rt::Dynamic(p[1]), rt::Dynamic(p[2])});
    }
    vertices->unlock();

    // With neither winding asked for, the buffer still has its size and reads as zeros.
    rt::Ref<rt::Uint32Array> out = indices->lock();
    auto& idx = out->data;
    std::fill(idx.begin(), idx.end(), 0u);
    const size_t n = mesh.tris.size();
    size_t s = 0;
    // Inner triangles go first, as generated; outer ones start at s with their last two corners
    // swapped, which reverses the winding. With both on an octahedron, inner fills indices 0 to 23
    // and outer 24 to 47.
    if (inner) {
        for (size_t i = 0; i < n && i < idx.size(); ++i) idx[i] = uint32_t(mesh.tris[i]);
        s = n;
    }
    if (outer)
        for (size_t t = 0; t + 2 < n && s + t + 2 < idx.size(); t += 3) {
            idx[s + t] = uint32_t(mesh.tris[t]);
            idx[s + t + 1] = uint32_t(mesh.tris[t + 2]);
            idx[s + t + 2] = uint32_t(mesh.tris[t + 1]);
        }
    indices->unlock();
}

void Sphere::setVertex3(rt::Float32Array* data, int32_t index, double x, double y, double z) {
    auto& d = rt::checkNotNull(data)->data;
    // Worked out in 64 bits so that a large index cannot overflow. A vertex that does not fit
    // whole is skipped silently: index 2 needs at least 9 floats.
    const int64_t at = int64_t(index) * 3;
    if (at < 0 || at + 3 > int64_t(d.size())) return;
    d[size_t(at)] = float(x);
    d[size_t(at) + 1] = float(y);
    d[size_t(at) + 2] = float(z);
}

void Sphere::reflect(rt::ClassBuilder<Sphere>& c) {
    c.name("render.Sphere")
        .parent<quonda::renderer::IndexedRenderable>()
        .ctor<int32_t, rt::Ref<platform::graphics4::VertexStructure>, rt::Dynamic, bool, bool, rt::Dynamic>(
            {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(true), rt::Dynamic(false), rt::Dynamic()})
        .constant("MAX_SUBDIVISIONS", rt::Dynamic(MAX_SUBDIVISIONS))
        .staticMethod("setVertex3", &Sphere::setVertex3);
}

}  // namespace render
