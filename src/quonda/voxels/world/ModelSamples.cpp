#include "quonda/voxels/world/ModelSamples.h"

#include <cmath>

#include "quonda/common/BytesOutput.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"

namespace quonda::voxels::world {

using animation::Animation;
using animation::AnimationTrack;
using animation::AnimCache;
using animation::AnimTreeNode;

namespace {

struct SampleMesh {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    bool skinned = false;

    uint32_t vertexCount() const { return static_cast<uint32_t>(vertices.size() / (skinned ? 16 : 8)); }

    // An axis-aligned box, four vertices per face wound counter-clockwise seen from outside,
    // each face's texture running over the whole image. bone: the slot the box follows.
    void addBox(const double lo[3], const double hi[3], int32_t bone) {
        // Per face: the normal's axis and sign, and two axes u, v with u x v = the normal.
        struct Face {
            int axis, sign, u, v;
        };
        static const Face faces[6] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                                      {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};
        static const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Face& f : faces) {
            const uint32_t first = vertexCount();
            for (const auto& c : corners) {
                double p[3];
                p[f.axis] = f.sign > 0 ? hi[f.axis] : lo[f.axis];
                p[f.u] = c[0] ? hi[f.u] : lo[f.u];
                p[f.v] = c[1] ? hi[f.v] : lo[f.v];
                double n[3] = {0, 0, 0};
                n[f.axis] = f.sign;
                for (double x : p) vertices.push_back(static_cast<float>(x));
                for (double x : n) vertices.push_back(static_cast<float>(x));
                vertices.push_back(static_cast<float>(c[0]));
                vertices.push_back(static_cast<float>(c[1]));
                if (skinned) {
                    const float b = static_cast<float>(bone);
                    vertices.insert(vertices.end(), {b, 0, 0, 0, 1, 0, 0, 0});
                }
            }
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }

    rt::Ref<quonda::renderer::IndexedRenderable> renderable() const {
        auto r = rt::make<quonda::renderer::IndexedRenderable>(static_cast<int32_t>(vertexCount()),
                                                               static_cast<int32_t>(indices.size()),
                                                               ObjectRenderable::getFormat(skinned));
        auto& v = r->vertices->lock()->data;
        std::copy(vertices.begin(), vertices.end(), v.begin());
        r->vertices->unlock();
        auto& ix = r->indices->lock()->data;
        std::copy(indices.begin(), indices.end(), ix.begin());
        r->indices->unlock();
        return r;
    }
};

rt::Ref<common::Bounds3D_Float> box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return rt::make<common::Bounds3D_Float>(x0, y0, z0, x1 - x0, y1 - y0, z1 - z0);
}

// Row-major translation, as the bone tree reads matrices.
rt::Ref<quonda::renderer::Mat4> translation(double x, double y, double z) {
    auto m = rt::make<quonda::renderer::Mat4>();
    m->_set(3, x);
    m->_set(7, y);
    m->_set(11, z);
    return m;
}

rt::Ref<AnimTreeNode> node(int32_t childIdx, int32_t childCount, int32_t bone, double z) {
    auto n = rt::make<AnimTreeNode>();
    n->childIdx = childIdx;
    n->childCount = childCount;
    n->boneIdx = bone;
    n->transform = translation(0, 0, z);
    // The offset undoes the rest pose, so a bone at rest leaves its vertices in place.
    if (bone >= 0) n->boneOffset = translation(0, 0, -z);
    return n;
}

// A rotation of angle (radians) about z as a quaternion key.
void addTurn(AnimationTrack& t, double time, double angle, AnimCache& c) {
    t.addRotation(time, std::cos(angle / 2), 0, 0, std::sin(angle / 2), &c);
}

rt::Ref<Animation> idleClip(AnimCache& c) {
    auto a = rt::make<Animation>(rt::String("idle"), 40.0);
    auto body = rt::make<AnimationTrack>(1);
    auto head = rt::make<AnimationTrack>(2);
    // Breathing: the body rises and sinks; the head looks a little left and right.
    for (int k = 0; k <= 4; ++k) {
        const double t = k * 10.0;
        body->addPosition(t, 0, 0, k % 2 ? 0.04 : 0.0, &c);
        body->addRotation(t, 1, 0, 0, 0, &c);
        body->addScale(t, 1, 1, 1, &c);
        head->addPosition(t, 0, 0, ModelSamples::HEAD_Z, &c);
        addTurn(*head, t, k % 2 ? 0.2 : -0.2, c);
        head->addScale(t, 1, 1, 1, &c);
    }
    body->finish(&c);
    head->finish(&c);
    a->tracks->items = {rt::Dynamic(body), rt::Dynamic(head)};
    return a;
}

rt::Ref<Animation> walkClip(AnimCache& c) {
    auto a = rt::make<Animation>(rt::String("walk"), 20.0);
    auto body = rt::make<AnimationTrack>(1);
    auto head = rt::make<AnimationTrack>(2);
    // A sway about z and a bob, the head nodding along.
    for (int k = 0; k <= 4; ++k) {
        const double t = k * 5.0;
        const double side = k % 4 == 1 ? 1 : k % 4 == 3 ? -1 : 0;
        body->addPosition(t, 0, 0, side == 0 ? 0.0 : 0.08, &c);
        addTurn(*body, t, 0.15 * side, c);
        body->addScale(t, 1, 1, 1, &c);
        head->addPosition(t, 0, 0, ModelSamples::HEAD_Z, &c);
        addTurn(*head, t, -0.1 * side, c);
        head->addScale(t, 1, 1, 1, &c);
    }
    body->finish(&c);
    head->finish(&c);
    a->tracks->items = {rt::Dynamic(body), rt::Dynamic(head)};
    return a;
}

}  // namespace

const std::vector<std::string>& ModelSamples::kinds() {
    static const std::vector<std::string> names{"prop", "tool", "character"};
    return names;
}

rt::Ref<ObjectRenderable> ModelSamples::prop() {
    SampleMesh m;
    const double lo[3] = {-0.5, -0.5, 0}, hi[3] = {0.5, 0.5, 1};
    m.addBox(lo, hi, -1);
    return rt::make<ObjectRenderable>(m.renderable(), box(-0.5, -0.5, 0, 0.5, 0.5, 1));
}

rt::Ref<ObjectRenderable> ModelSamples::tool() {
    SampleMesh m;
    const double handleLo[3] = {-0.04, -0.04, 0}, handleHi[3] = {0.04, 0.04, 0.8};
    const double headLo[3] = {-0.2, -0.06, 0.8}, headHi[3] = {0.2, 0.06, 1.0};
    m.addBox(handleLo, handleHi, -1);
    m.addBox(headLo, headHi, -1);
    return rt::make<ObjectRenderable>(m.renderable(), box(-0.2, -0.06, 0, 0.2, 0.06, 1.0));
}

rt::Ref<ObjectRenderable> ModelSamples::character() {
    SampleMesh m;
    m.skinned = true;
    const double bodyLo[3] = {-0.3, -0.2, 0}, bodyHi[3] = {0.3, 0.2, 1.4};
    const double hatLo[3] = {-0.25, -0.25, HEAD_Z}, hatHi[3] = {0.25, 0.25, HEAD_Z + 0.4};
    const double capeLo[3] = {-0.3, 0.2, 0.3}, capeHi[3] = {0.3, 0.24, 1.3};
    m.addBox(bodyLo, bodyHi, BODY_BONE);
    m.addBox(hatLo, hatHi, HEAD_BONE);
    m.addBox(capeLo, capeHi, BODY_BONE);
    auto c = rt::make<AnimCache>();
    auto clips = rt::makeArray({rt::Dynamic(idleClip(*c)), rt::Dynamic(walkClip(*c))});
    // Node 0 holds the body (bone 0), whose child is the head (bone 1).
    auto nodes = rt::makeArray({rt::Dynamic(node(1, 1, -1, 0)), rt::Dynamic(node(2, 1, BODY_BONE, 0)),
                                rt::Dynamic(node(0, 0, HEAD_BONE, HEAD_Z))});
    auto mesh = rt::make<ObjectRenderable>(m.renderable(), box(-0.3, -0.25, 0, 0.3, 0.25, HEAD_Z + 0.4), clips, nodes);
    mesh->meshes = rt::makeArray({rt::Dynamic(rt::make<MeshSubsetInfo>(rt::String("body"), 0, 36)),
                                  rt::Dynamic(rt::make<MeshSubsetInfo>(rt::String("hat"), 36, 72)),
                                  rt::Dynamic(rt::make<MeshSubsetInfo>(rt::String("cape"), 72, 108))});
    return mesh;
}

rt::Ref<ObjectRenderable> ModelSamples::make(const std::string& kind) {
    if (kind == "prop") return prop();
    if (kind == "tool") return tool();
    if (kind == "character") return character();
    return nullptr;
}

std::vector<uint8_t> ModelSamples::bytes(const std::string& kind) {
    rt::Ref<ObjectRenderable> mesh = make(kind);
    if (!mesh) return {};
    auto out = rt::make<common::BytesOutput>();
    mesh->write(out.get());
    return out->getBytes();
}

}  // namespace quonda::voxels::world
