// The game's helpers for meshes, textured objects, positional sounds, text templates and
// paths (the image loading and the primitive table live with the model tables).

#include <cmath>
#include <numbers>

#include "game/Main.h"
#include "physics/Vec3.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/MutableTemplate.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/sound/Sound.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "runtime/AnonObj.h"
#include "runtime/Builtin.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/area/Projectile.h"
#include "world/items/ItemParticle.h"
#include "world/lights/Billboard.h"
#include "world/objects/BaseObject.h"
#include "world/objects/StaticPos.h"
#include "world/sound/WorldSound.h"
#include "world/sound/WorldSoundLoop.h"

namespace game {

// Builds small meshes, textured objects, world sounds, text templates and reversed node paths,
// mostly handing them back as rt::Dynamic. The functions are largely independent and check their
// dynamic arguments by type, answering a wrong type with null, -1 or no write at all. Two results
// are shared rather than fresh: the double face, built on first use and kept in dbl_face, and the
// scratch vector of getTmpVec3. The vertex layout behind kObjectStride ties makeDblFace and
// setSphereVertex together, and the primitive table uses both. dbl_face refers to a heap object
// that is never deleted, so static destruction order cannot take it away.
rt::Dynamic& Main::dbl_face = *new rt::Dynamic();

namespace {

// Counted in floats per vertex. The offsets 0, 2, 3, 5 and 6 in makeDblFace and the order of
// values in setSphereVertex both follow this layout, so a change here has to reach both.
constexpr int32_t kObjectStride = 8;  // position, normal, texture coordinates
// The z of both quads. It equals the upper z bound that getPrimitive gives "dbl_quad", so the
// bounds stay right only if the two change together.
constexpr double kFaceLift = 0.0015;

// The double-sided face: two quads in one plane with opposite winding, corners given as
// (x, y), which are their texture coordinates too.
struct FaceQuad {
    double corners[8];
    double normalZ;
};
// The second row swaps left and right within each pair of corners, (1,0),(0,0) becoming
// (0,0),(1,0). That alone reverses the winding while the quad covers the same unit square.
constexpr FaceQuad kDblFaceQuads[] = {
    {{1, 0, 0, 0, 1, 1, 0, 1}, 1},
    {{0, 0, 1, 0, 0, 1, 1, 1}, -1},
};

rt::Ref<quonda::renderer::QuadRenderable> makeDblFace() {
    using quonda::renderer::QuadRenderable;
    auto face = rt::make<QuadRenderable>(2, quonda::voxels::world::ObjectRenderable::getFormat(false));
    // The vertices are written between lock and unlock; nothing may go into data after unlock.
    rt::Ref<rt::Float32Array> data = face->lock();
    for (int32_t q = 0; q < 2; ++q) {
        const FaceQuad& f = kDblFaceQuads[q];
        const double* c = f.corners;
        // Five calls fill one quad, each at its own offset in the vertex: x and y at 0, z at 2, a
        // zero normal x and y at 3, normal z at 5, texture coordinates at 6. Together they cover
        // all eight floats, so none keeps an unset value.
        QuadRenderable::setQuadVerts(data.get(), q, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], kObjectStride, 0);
        QuadRenderable::setQuadData(data.get(), q, kFaceLift, kFaceLift, kFaceLift, kFaceLift, kObjectStride, 2);
        QuadRenderable::setQuadVerts(data.get(), q, 0, 0, 0, 0, 0, 0, 0, 0, kObjectStride, 3);
        QuadRenderable::setQuadData(data.get(), q, f.normalZ, f.normalZ, f.normalZ, f.normalZ, kObjectStride, 5);
        QuadRenderable::setQuadVerts(data.get(), q, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], kObjectStride, 6);
    }
    face->unlock();
    return face;
}

// What a positional sound follows: a world object itself, or a fixed place of a vector or
// point; null for anything else.
rt::Dynamic soundPosition(const rt::Dynamic& source) {
    // Everything in the world that reports its own place: world objects, loose items,
    // projectiles, billboards and fixed places.
    if (source.as<world::BaseObject>() || source.as<world::ItemParticle>() || source.as<world::Projectile>() ||
        source.as<world::Billboard>() || source.as<world::StaticPos>())
        return source;
    // A vector or point is copied into a new StaticPos, so later changes to it do not move the
    // sound. This matters for the vector of getTmpVec3, which its next call overwrites.
    double x = 0, y = 0, z = 0;
    if (auto* v = source.as<physics::Vec3>()) {
        x = v->x, y = v->y, z = v->z;
    } else if (auto* p = source.as<quonda::renderer::Point>()) {
        x = p->x, y = p->y, z = p->z;
    } else {
        return rt::Dynamic();
    }
    return rt::Dynamic(rt::make<world::StaticPos>(x, y, z));
}

}  // namespace

rt::Dynamic Main::getDblFace() {
    // Later calls return the same mesh, which the "dbl_quad" primitive also uses, so a change to
    // its vertices shows everywhere it is drawn.
    if (dbl_face.isNull()) dbl_face = rt::Dynamic(makeDblFace());
    return dbl_face;
}

// Takes a point on the unit sphere and writes one vertex: the point halved as position, which
// gives radius 0.5 and fits the -0.5 to 0.5 bounds in getPrimitive, and the point itself as
// normal. Data that is not a Float32Array is ignored.
void Main::setSphereVertex(const rt::Dynamic& data, int32_t index, double x, double y, double z) {
    auto* a = data.as<rt::Float32Array>();
    if (!a) return;
    // Taking the absolute angle folds the texture at y = 0, so y and -y share a u and it stays
    // within 0 to 1. For (0, 1, 0) the angle is pi/2, giving u = 0.5 and v = 0.5; the pole z = 1
    // gives v = 0.5 + 0.5 = 1.
    const double values[kObjectStride] = {0.5 * x,
                                          0.5 * y,
                                          0.5 * z,
                                          x,
                                          y,
                                          z,
                                          std::fabs(std::atan2(y, x)) / std::numbers::pi,
                                          0.5 + std::asin(z) / std::numbers::pi};
    // Widened to 64 bits before multiplying, so a large index cannot overflow and wrap back into
    // the array. Each float is then checked by itself, and those outside the array are dropped.
    const int64_t start = int64_t{index} * kObjectStride;
    for (int32_t i = 0; i < kObjectStride; ++i) {
        const int64_t at = start + i;
        if (at >= 0 && at < a->length()) a->data[size_t(at)] = static_cast<float>(values[i]);
    }
}

rt::Dynamic Main::makeTexturedObject(const rt::Dynamic& model, const rt::Ref<platform::Image>& color,
                                     const rt::Ref<platform::Image>& normal, const rt::Ref<platform::Image>& emission,
                                     bool mipmap) {
    auto textures = rt::makeArray({rt::Dynamic(color ? color : black), rt::Dynamic(normal ? normal : no_normal),
                                   rt::Dynamic(emission ? emission : black)});
    return rt::Dynamic(rt::make<quonda::voxels::world::TexturedObject>(
        model.asRef<quonda::voxels::world::ObjectRenderable>(), textures, mipmap));
}

rt::Dynamic Main::playSoundAt(const rt::Dynamic& area, const rt::Dynamic& source, const rt::String& id, bool loop,
                              double scale, double volume) {
    if (area.isNull() || source.isNull()) return rt::Dynamic();
    const rt::Dynamic position = soundPosition(source);
    if (position.isNull() || id.isNull()) return rt::Dynamic();
    auto* sounds = quonda::sound::Sound::sound.as<rt::StringMap>();
    auto* definition = sounds ? sounds->get(id).as<quonda::sound::Sound>() : nullptr;
    // The checks stand before nextId, so a call that plays nothing does not advance the
    // definition's counter.
    if (!definition || definition->path.isNull()) return rt::Dynamic();
    // The definition's own counter, which effects played by id advance too.
    const rt::String file = quonda::sound::Sound::nextId(sounds->get(id)).asString();
    double factor = 1.0;
    if (auto* volumes = quonda::sound::Sound::sound_volume.as<rt::StringMap>()) {
        const rt::Dynamic v = volumes->get(id);
        // A missing or non-numeric entry leaves the factor at 1. With an entry of 0.5 and a volume
        // of 0.8 the sound is made with 0.4.
        if (v.isNumber()) factor = v.asNumber();
    }
    // A one-shot or looping sound of the world at that place.
    const rt::Ref<world::Area> shownIn = area.asRef<world::Area>();
    if (loop) return rt::Dynamic(rt::make<world::WorldSoundLoop>(shownIn, position, file, factor * volume, scale));
    return rt::Dynamic(rt::make<world::WorldSound>(shownIn, position, file, factor * volume, scale));
}

// Reuses the one vector in BaseObject::tmpVec, created on first need. The next call overwrites it,
// so a caller that wants to keep the values has to copy them.
rt::Dynamic Main::getTmpVec3(double x, double y, double z) {
    rt::Ref<physics::Vec3>& v = world::BaseObject::tmpVec;
    if (!v) v = rt::make<physics::Vec3>();
    v->set(x, y, z);
    return rt::Dynamic(v);
}

rt::Dynamic Main::getTextTemplate(const rt::String& title, const rt::Dynamic& values) {
    using quonda::common::mutable_::Mutable;
    const rt::Dynamic text = quonda::common::Lang::getTextFromTitle(title, rt::Dynamic());
    if (text.isNull()) return rt::Dynamic();
    auto map = rt::make<rt::StringMap>();
    if (auto* fields = values.as<rt::AnonObj>()) {
        // Each field name becomes a key in braces, so a field "name" fills "{name}". The loop runs
        // over a copy of the field list. A value that is not a Mutable is stored as null, but its
        // key stays in the map.
        for (const rt::AnonObj::Field& field : std::vector<rt::AnonObj::Field>(fields->fields()))
            map->set(rt::String("{" + std::string(field.first.view()) + "}"),
                     field.second.as<Mutable>() ? field.second : rt::Dynamic());
    }
    return rt::Dynamic(rt::make<quonda::common::mutable_::MutableTemplate>(text.asRef<Mutable>(), map));
}

double Main::floatArrayGet(const rt::Dynamic& array, int32_t index) {
    auto* a = array.as<rt::Float32Array>();
    // The value -1 also stands for a wrong type or an index out of range, so a caller cannot tell
    // it from a stored -1.
    if (!a || index < 0 || index >= a->length()) return -1.0;
    return a->data[size_t(index)];
}

// Copies the chain and leaves the original nodes untouched. If the parents run C to B to A, the
// result is a new A whose parents run to B and then C. The first copy gets no parent and so ends
// the new chain.
rt::Dynamic Main::reversePath(const rt::Dynamic& node) {
    using quonda::common::Node3D;
    auto* at = node.as<Node3D>();
    if (!at) return rt::Dynamic();
    auto copy = rt::make<Node3D>(at->x, at->y, at->z);
    // Each ancestor takes the chain built so far as its parent, and this is what turns the
    // direction round. The walk ends at a null parent, so the chain must not loop.
    for (Node3D* p = at->parent.get(); p; p = p->parent.get()) copy = rt::make<Node3D>(p->x, p->y, p->z, copy);
    return rt::Dynamic(copy);
}

}  // namespace game
