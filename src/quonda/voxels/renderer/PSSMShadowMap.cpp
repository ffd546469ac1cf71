/*
 * Draws a depth map for each of several slices of the camera's view and hands the maps to a
 * shader. setLightDir or followLight fixes a light-space rotation; generate then fits a box in
 * that space around each slice, turns it into an orthographic matrix and has the handler draw
 * through it, unless the map already holds the same result. bind uploads the split depths,
 * matrices and maps that generate left behind, so the order is light, generate, bind. The maps,
 * matrices and split depths are parallel arrays indexed by split.
 */
#include "quonda/voxels/renderer/PSSMShadowMap.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/ShadowMapHandler.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

using quonda::renderer::Mat4;
using quonda::renderer::Mat4base;
using quonda::renderer::shader::Shader;

namespace {

struct V3 {
    double x, y, z;
};

// v / |v|, or nothing when v has no finite direction.
bool unitOf(V3 v, V3& out) {
    // Components near 1e200 overflow when squared and give an infinite length, which is refused
    // like zero; writing the test as !(len > 0) catches NaN as well.
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len > 0) || !std::isfinite(len)) return false;
    out = {v.x / len, v.y / len, v.z / len};
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

// Grows the box to hold the point. A NaN coordinate fails its comparisons and leaves that axis
// unchanged.
void extend(common::Bounds3D_Float& b, double x, double y, double z) {
    if (b.min_x > x) b.min_x = x;
    if (b.min_y > y) b.min_y = y;
    if (b.min_z > z) b.min_z = z;
    if (b.max_x < x) b.max_x = x;
    if (b.max_y < y) b.max_y = y;
    if (b.max_z < z) b.max_z = z;
}

// The 16 elements of a matrix, missing ones 0.
void readElements(const Mat4base& m, double out[16]) {
    const quonda::renderer::ElementArray& e = m.elements();
    for (int32_t i = 0; i < 16; ++i) out[i] = Mat4base::at(e, i);
}

const rt::String& splitPaneName() {
    static const rt::String name("splitPane");
    return name;
}

platform::Image& mapAt(const rt::ArrayObj& maps, int32_t i) {
    auto* image = maps.items[static_cast<size_t>(i)].as<platform::Image>();
    return *rt::checkNotNull(image);
}

}  // namespace

PSSMShadowMap::PSSMShadowMap(int32_t size, int32_t splits)
    : point(rt::make<quonda::renderer::Point>(0, 0, 0, 1)),
      lightDir(rt::make<quonda::renderer::Point>(0, 0, 0, 1)),
      lightTrans(rt::make<Mat4>()),
      maps(rt::makeArray()),
      matrices(rt::makeArray()) {
    // The sizes are checked before any render target is made. Zero splits is accepted and gives
    // empty arrays, for which generate draws nothing.
    if (size < 1 || size > platform::Image::kMaxSize)
        rt::throwError("PSSMShadowMap: invalid map size " + std::to_string(size));
    if (splits < 0) rt::throwError("PSSMShadowMap: invalid split count " + std::to_string(splits));
    splitPane = rt::make<rt::Float32Array>(splits);
    for (int32_t i = 0; i < splits; ++i) {
        rt::Ref<platform::Image> map =
            platform::Image::createRenderTarget(size, size, platform::TextureFormat::DEPTH16);
        if (!map) rt::throwError("PSSMShadowMap: cannot make a shadow map of size " + std::to_string(size));
        maps->items.emplace_back(std::move(map));
        matrices->items.emplace_back(rt::make<Mat4>());
    }
}

double PSSMShadowMap::splitPlane(double near, double far, int32_t i, int32_t n) {
    // Blends a logarithmic split with an even one, weighted by LAMBDA. For near 1, far 16 and the
    // first of two splits, t is 0.5, the logarithmic part gives 4 and the even part 8.5. At i = n
    // both parts give far, so the last slice ends at the far plane; near and n must not be 0.
    const double t = static_cast<double>(i) / static_cast<double>(n);
    return LAMBDA * near * std::pow(far / near, t) + (1 - LAMBDA) * (near + t * (far - near));
}

bool PSSMShadowMap::setLightDir(Vec3* dir) {
    rt::checkNotNull(dir);
    V3 L, r;
    // Without a basis (no length, a NaN, or travel straight along y) the old one stays:
    // NaN matrices would blank every shadow.
    if (!unitOf({-dir->x, -dir->y, -dir->z}, L)) return true;
    // This vector is perpendicular to L and has no y part. For L along y it has zero length, which
    // is the case with no basis.
    if (!unitOf({-L.z, 0, L.x}, r)) return true;
    // The cross product of L and r completes the basis; it already has unit length because both
    // are unit vectors at right angles.
    const V3 u{L.y * r.z - L.z * r.y, L.z * r.x - L.x * r.z, L.x * r.y - L.y * r.x};
    rt::checkNotNull(lightDir.get())->set(L.x, L.y, L.z, 1);
    rt::checkNotNull(point.get())->set(u.x, u.y, u.z, 1);
    Mat4& m = *rt::checkNotNull(lightTrans.get());
    // Elements are stored column by column, so light-space x, y and z of a point are its dot
    // products with r, u and L.
    const double rows[16] = {r.x, u.x, L.x, 0, r.y, u.y, L.y, 0, r.z, u.z, L.z, 0, 0, 0, 0, 1};
    Mat4base::setMatrixFrom(m.matrix, rows, 16);
    return true;
}

bool PSSMShadowMap::followLight(Vec3* dir, double step) {
    rt::checkNotNull(dir);
    const quonda::renderer::Point& held = *rt::checkNotNull(lightDir.get());
    V3 wanted;
    // The constructor leaves lightDir at zero, so the first call has nothing to compare with and
    // goes on to setLightDir.
    const bool hasBasis = held.x != 0 || held.y != 0 || held.z != 0;
    if (hasBasis && unitOf({-dir->x, -dir->y, -dir->z}, wanted)) {
        const double cosine = wanted.x * held.x + wanted.y * held.y + wanted.z * held.z;
        // Both vectors are unit length, so their dot product is the cosine of the angle between
        // them. With a step of 0.1 radians the limit is about 0.995; a turn of 0.05 gives about
        // 0.9987 and keeps the old basis. An unchanged basis lets generate find a matching matrix
        // and reuse its maps.
        if (cosine >= std::cos(step)) return false;
    }
    setLightDir(dir);
    return true;
}

void PSSMShadowMap::snapSpan(double& lo, double& hi) {
    const double length = hi - lo;
    if (!(length > 0) || !std::isfinite(length)) return;
    // The grid is a power of two, between 1/128 and 1/64 of the length. A span of -50.3..49.7 has
    // length 100 and unit 64 / 64 = 1, so it becomes -51..50. Small shifts of the box then often
    // give the same span, and so the same matrix.
    const double unit = std::exp2(std::floor(std::log2(length))) / 64;
    lo = std::floor(lo / unit) * unit;
    hi = std::ceil(hi / unit) * unit;
}

Mat4& PSSMShadowMap::matrixAt(int32_t i) const {
    rt::ArrayObj& list = *rt::checkNotNull(matrices.get());
    // The array is a script field and may have been shortened, so a missing entry is reported as a
    // null reference.
    if (i >= list.length()) rt::nullObjectReference();
    return *rt::checkNotNull(list.items[static_cast<size_t>(i)].as<Mat4>());
}

void PSSMShadowMap::generate(const rt::Dynamic& handler, quonda::renderer::Camera* camera) {
    rt::checkNotNull(camera);
    if (!bounds) bounds = rt::make<common::Bounds3D_Float>(0, 0, 0, 0, 0, 0);
    // The slice corners come from the inverse matrix, so a stale one is refreshed before it is
    // read.
    if ((camera->dirty & quonda::renderer::Camera::INVERSE) != 0) camera->updateInverse();
    double inv[16], light[16];
    readElements(*rt::checkNotNull(camera->inverse.get()), inv);
    const double zNear = camera->zNear, zFar = camera->zFar;
    const rt::ArrayObj& mapList = *rt::checkNotNull(maps.get());
    const int32_t n = mapList.length();
    common::Bounds3D_Float& box = *bounds;
    // Depth 0 is the near plane, where the first slice starts.
    double prev = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Read again for each split, because the handler is given this matrix and runs between
        // splits.
        readElements(*rt::checkNotNull(lightTrans.get()), light);
        box.reset();
        const double d = splitPlane(zNear, zFar, i + 1, n);
        // Converts the distance to the 0..1 depth a perspective projection gives it. For near 1
        // and far 16, a distance of 4 gives (17 - 8) / 15 * 0.5 + 0.5 = 0.8, while 1 gives 0 and
        // 16 gives 1.
        const double depth = ((zNear + zFar) - 2 * zFar * zNear / d) / (zFar - zNear) * 0.5 + 0.5;
        // The slice runs from the previous split's depth to this one, mapped back to the -1..1
        // range that the inverse matrix takes.
        const double faces[2] = {2 * prev - 1, 2 * depth - 1};
        for (double z : faces) {
            for (int32_t c = 0; c < 4; ++c) {
                const double x = (c & 1) != 0 ? 1 : -1, y = (c & 2) != 0 ? 1 : -1;
                // Dividing by w undoes the perspective and gives the corner's world position,
                // which the light rotation then takes into light space.
                const double w = inv[3] * x + inv[7] * y + inv[11] * z + inv[15];
                const double wx = (inv[0] * x + inv[4] * y + inv[8] * z + inv[12]) / w;
                const double wy = (inv[1] * x + inv[5] * y + inv[9] * z + inv[13]) / w;
                const double wz = (inv[2] * x + inv[6] * y + inv[10] * z + inv[14]) / w;
                extend(box, light[0] * wx + light[4] * wy + light[8] * wz + light[12],
                       light[1] * wx + light[5] * wy + light[9] * wz + light[13],
                       light[2] * wx + light[6] * wy + light[10] * wz + light[14]);
            }
        }
        // Opens the low-z side far past any scene, so the intersection below takes its lower z
        // limit from the scene. Geometry there gets smaller depths and can still shadow the slice.
        box.min_z -= 1e20;

        // held keeps the returned bounds alive while scene points into them.
        const rt::Dynamic held = ShadowMapHandler::transformedBounds(handler, lightTrans.get(), &box);
        const auto* scene = rt::checkNotNull(held.as<common::Bounds3D_Float>());
        const double bx = scene->min_x, by = scene->min_y, bz = scene->min_z;
        const double bw = scene->max_x - bx, bh = scene->max_y - by, bd = scene->max_z - bz;
        box.intersection(&box, bx, by, bz, bw, bh, bd);

        platform::Image& map = mapAt(mapList, i);
        // Sized before the slot reference is taken, since growing the vector would move its
        // elements.
        if (drawn_.size() < static_cast<size_t>(n)) drawn_.resize(static_cast<size_t>(n));
        Drawn& slot = drawn_[static_cast<size_t>(i)];
        rt::Ref<platform::graphics4::Graphics> g = rt::checkNotNull(map.get_g4().get());
        // Written as a negation so that NaN extents count as empty too. The map is cleared to the
        // farthest depth, and its record is reset so that a later frame cannot match what was
        // drawn before.
        if (!(box.max_x - box.min_x > 0 && box.max_y - box.min_y > 0 && box.max_z - box.min_z > 0)) {
            g->begin();
            g->clear(std::nullopt, 1.0, std::nullopt);
            Shader::end(g.get());
            slot = Drawn{};
            continue;
        }
        // Pads each side by a tenth: a width of 10 becomes 12. Snapping follows the padding, since
        // padding afterwards would move the ends off the grid.
        const double px = 0.1 * (box.max_x - box.min_x), py = 0.1 * (box.max_y - box.min_y),
                     pz = 0.1 * (box.max_z - box.min_z);
        box.min_x -= px, box.max_x += px;
        box.min_y -= py, box.max_y += py;
        box.min_z -= pz, box.max_z += pz;
        snapSpan(box.min_x, box.max_x);
        snapSpan(box.min_y, box.max_y);
        snapSpan(box.min_z, box.max_z);
        const double sx = 1 / (box.max_x - box.min_x), sy = 1 / (box.max_y - box.min_y),
                     sz = 1 / (box.max_z - box.min_z);
        // Maps the box to -1..1 on each axis. For x from 10 to 14, sx is 0.25, the scale 0.5 and
        // the offset -6, so 10 goes to -1 and 14 to 1.
        const double ortho[16] = {2 * sx,
                                  0,
                                  0,
                                  0,
                                  0,
                                  2 * sy,
                                  0,
                                  0,
                                  0,
                                  0,
                                  2 * sz,
                                  0,
                                  -(box.max_x + box.min_x) * sx,
                                  -(box.max_y + box.min_y) * sy,
                                  -(box.max_z + box.min_z) * sz,
                                  1};
        Mat4& m = matrixAt(i);
        Mat4base::setMatrixFrom(m.matrix, ortho, 16);
        m.multiplyThisNative(light, true);
        std::array<double, 16> through;
        readElements(m, through.data());
        ShadowMapHandler* native = ShadowMapHandler::of(handler);
        // A digest of 0 forces a redraw, and handlers that are not native get it here.
        const uint64_t digest = native ? native->contentDigest(&m) : 0;
        // Reuse needs the same content digest, the same image and exactly equal matrix elements,
        // because a change in any of them can alter the depths.
        if (digest != 0 && slot.digest == digest && slot.map == &map && slot.matrix == through) {
            native->keepResult();
        } else {
            g->begin();
            g->clear(std::nullopt, 1.0, std::nullopt);
            ShadowMapHandler::render(handler, g.get(), &m);
            Shader::end(g.get());
            slot = Drawn{&map, through, digest};
        }
        rt::Float32Array& pane = *rt::checkNotNull(splitPane.get());
        // Writable by name: a shorter array keeps what it has.
        if (i < pane.length()) pane.data[static_cast<size_t>(i)] = static_cast<float>(depth);
        // The next slice starts where this one ended, so the two share a face.
        prev = depth;
    }
}

void PSSMShadowMap::bindSplitDepths(platform::graphics4::Graphics* g) {
    rt::checkNotNull(g);
    const rt::ArrayObj& mapList = *rt::checkNotNull(maps.get());
    rt::Float32Array& pane = *rt::checkNotNull(splitPane.get());
    // The location comes from the shader currently bound, which must therefore be set before this
    // runs.
    auto* location = rt::checkNotNull(Shader::bound.get())->getUniform(splitPaneName());
    if (mapList.length() == 4) {
        // Four splits are sent as one vector; entries missing from a shortened array are sent as
        // 0.
        auto at = [&](size_t i) { return i < pane.data.size() ? static_cast<double>(pane.data[i]) : 0.0; };
        g->setFloat4(location, at(0), at(1), at(2), at(3));
    } else {
        g->setFloats(location, &pane);
    }
}

void PSSMShadowMap::bind(platform::graphics4::Graphics* g, Shader* shader) {
    rt::checkNotNull(g);
    rt::checkNotNull(shader);
    // This step uses Shader::bound rather than the shader argument, so the caller binds that
    // shader first.
    bindSplitDepths(g);
    const rt::ArrayObj& mapList = *rt::checkNotNull(maps.get());
    const int32_t n = mapList.length();
    for (int32_t i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        // The shader's uniforms carry the split index in their names, such as shadowMats0 and
        // shadowMaps0.
        shader->uniformMatrix4(g, rt::String("shadowMats" + index), &matrixAt(i));
        auto* unit = shader->uniformImage(g, rt::String("shadowMaps" + index), &mapAt(mapList, i), true, true, false);
        // Compare mode makes a sample return the result of a depth test instead of the stored
        // depth.
        g->setTextureCompareMode(unit, true);
    }
}

// The published fields can be replaced by scripts, which is why the methods above check them for
// null on each use. The record of drawn maps is not published.
void PSSMShadowMap::reflect(rt::ClassBuilder<PSSMShadowMap>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.PSSMShadowMap")
        .ctor<int32_t, int32_t>()
        .field("bounds", &PSSMShadowMap::bounds)
        .field("point", &PSSMShadowMap::point)
        .field("lightDir", &PSSMShadowMap::lightDir)
        .field("lightTrans", &PSSMShadowMap::lightTrans)
        .field("maps", &PSSMShadowMap::maps)
        .field("matrices", &PSSMShadowMap::matrices)
        .field("splitPane", &PSSMShadowMap::splitPane)
        .method("bind", &PSSMShadowMap::bind)
        .method("generate", &PSSMShadowMap::generate)
        .method("setLightDir", &PSSMShadowMap::setLightDir)
        .method("followLight", &PSSMShadowMap::followLight)
        .staticMethod("splitPlane", &PSSMShadowMap::splitPlane)
        .constant("LAMBDA", rt::Dynamic(LAMBDA));
}

}  // namespace quonda::voxels::renderer
