#include "quonda/voxels/world/ModelSamples.h"

#include <cmath>

#include "quonda/common/BytesOutput.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"
#include "quonda/voxels/world/ModelPalette.h"

namespace quonda::voxels::world {

using animation::Animation;
using animation::AnimationTrack;
using animation::AnimCache;
using animation::AnimTreeNode;

namespace {

// How a box is painted and which of its faces it leaves out. Without a cell, each face's
// texture runs over the whole image; with one, the box takes the cell's colour from a patch
// around its centre. A left-out face is one another box covers, or one the eye of the
// character it belongs to would see from inside.
struct BoxLook {
    int32_t cell = -1;  // a ModelPalette::Cell, or -1
    uint8_t omit = 0;   // bit i leaves out face i: +x, -x, +y, -y, +z, -z
};
constexpr uint8_t OMIT_PX = 1, OMIT_NX = 2, OMIT_PY = 4, OMIT_NY = 8, OMIT_PZ = 16;

struct SampleMesh {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    bool skinned = false;
    // The game's frame passes keep the faces that wind clockwise seen from outside, as the
    // built-in primitives wind; the fixtures of the model tests wind the other way.
    bool clockwise = false;

    uint32_t vertexCount() const { return static_cast<uint32_t>(vertices.size() / (skinned ? 16 : 8)); }

    // An axis-aligned box, four vertices per face wound counter-clockwise seen from outside,
    // each face's texture running over the whole image. bone: the slot the box follows.
    void addBox(const double lo[3], const double hi[3], int32_t bone, BoxLook look = {}) {
        // Per face: the normal's axis and sign, and two axes u, v with u x v = the normal.
        struct Face {
            int axis, sign, u, v;
        };
        static const Face faces[6] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                                      {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};
        static const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // A patch of six tenths of the cell: bilinear sampling inside it never reaches the
        // next cell, and the texture coordinates never collapse to one point.
        double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (look.cell >= 0) {
            const auto cell = static_cast<ModelPalette::Cell>(look.cell);
            const double r = 0.3 / ModelPalette::SIDE;
            u0 = ModelPalette::u(cell) - r, u1 = ModelPalette::u(cell) + r;
            v0 = ModelPalette::v(cell) - r, v1 = ModelPalette::v(cell) + r;
        }
        for (size_t i = 0; i < 6; ++i) {
            if (look.omit & (1u << i)) continue;
            const Face& f = faces[i];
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
                vertices.push_back(static_cast<float>(c[0] ? u1 : u0));
                vertices.push_back(static_cast<float>(c[1] ? v1 : v0));
                if (skinned) {
                    const float b = static_cast<float>(bone);
                    vertices.insert(vertices.end(), {b, 0, 0, 0, 1, 0, 0, 0});
                }
            }
            if (clockwise)
                indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            else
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

// A static box of one palette colour, from its two corners.
void paintedBox(SampleMesh& m, double x0, double y0, double z0, double x1, double y1, double z1,
                ModelPalette::Cell cell, uint8_t omit = 0) {
    const double lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    m.addBox(lo, hi, -1, {cell, omit});
}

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
    static const std::vector<std::string> names{"prop",    "tool",  "character", "hero",
                                                "pickaxe", "block", "generator", "battery"};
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

rt::Ref<ObjectRenderable> ModelSamples::hero() {
    using P = ModelPalette;
    SampleMesh m;
    m.clockwise = true;
    // The eye (1.5 up the vertical axis, where the hero's definition puts it) is inside the head, above the torso and the
    // legs and between the arms, so every face it could see from there faces away from it or
    // is left out: the first-person view shows none of the body.
    paintedBox(m, -0.2, -0.12, 0, 0.2, 0.12, 0.62, P::TROUSERS, OMIT_PZ);
    paintedBox(m, -0.26, -0.15, 0.62, 0.26, 0.15, 1.28, P::SHIRT, OMIT_PZ);
    paintedBox(m, 0.26, -0.09, 0.7, 0.36, 0.09, 1.26, P::SHIRT, OMIT_NX | OMIT_PZ);
    paintedBox(m, -0.36, -0.09, 0.7, -0.26, 0.09, 1.26, P::SHIRT, OMIT_PX | OMIT_PZ);
    paintedBox(m, -0.2, -0.19, 1.28, 0.2, 0.19, 1.72, P::HELMET);
    // The visor on the front (-y, where the character looks), around the eye's height.
    paintedBox(m, -0.16, -0.22, 1.44, 0.16, -0.19, 1.6, P::VISOR, OMIT_PY);
    return rt::make<ObjectRenderable>(m.renderable(), box(-0.36, -0.22, 0, 0.36, 0.19, 1.72));
}

rt::Ref<ObjectRenderable> ModelSamples::pickaxe() {
    using P = ModelPalette;
    SampleMesh m;
    m.clockwise = true;
    // A wooden handle up z from the origin, the steel head across x at its top.
    paintedBox(m, -0.03, -0.03, 0, 0.03, 0.03, 0.7, P::WOOD);
    paintedBox(m, -0.07, -0.05, 0.6, 0.07, 0.05, 0.77, P::HOUSING);
    paintedBox(m, -0.34, -0.035, 0.64, 0.34, 0.035, 0.72, P::STEEL);
    return rt::make<ObjectRenderable>(m.renderable(), box(-0.34, -0.05, 0, 0.34, 0.05, 0.77));
}

rt::Ref<ObjectRenderable> ModelSamples::block() {
    SampleMesh m;
    m.clockwise = true;
    // A block carried in the hand: a cube a third of a cell wide about the height where the
    // pickaxe's head is held, so the hand's placing shows it where the pickaxe shows. Each
    // face takes the whole image, a material's texture.
    const double lo[3] = {-0.16, -0.16, 0.36}, hi[3] = {0.16, 0.16, 0.68};
    m.addBox(lo, hi, -1);
    return rt::make<ObjectRenderable>(m.renderable(), box(-0.16, -0.16, 0.36, 0.16, 0.16, 0.68));
}

rt::Ref<ObjectRenderable> ModelSamples::generator() {
    using P = ModelPalette;
    SampleMesh m;
    m.clockwise = true;
    // A machine on one cell (the origin at the middle of its floor): a housing with a
    // warning band on a plate, a stack, a lamp, a flywheel, and the cable's terminal on -x.
    paintedBox(m, -0.45, -0.45, 0, 0.45, 0.45, 0.1, P::DARK);
    paintedBox(m, -0.38, -0.3, 0.1, 0.38, 0.3, 0.72, P::HOUSING);
    paintedBox(m, -0.39, -0.31, 0.5, 0.39, 0.31, 0.56, P::STRIPE);
    paintedBox(m, 0.18, -0.06, 0.72, 0.3, 0.06, 0.98, P::DARK);
    paintedBox(m, -0.2, -0.06, 0.72, -0.08, 0.06, 0.8, P::LAMP);
    paintedBox(m, -0.24, 0.31, 0.18, 0.04, 0.36, 0.46, P::COPPER);
    paintedBox(m, -0.45, -0.08, 0.25, -0.38, 0.08, 0.4, P::COPPER);
    return rt::make<ObjectRenderable>(m.renderable(), box(-0.45, -0.45, 0, 0.45, 0.45, 0.98));
}

rt::Ref<ObjectRenderable> ModelSamples::battery() {
    using P = ModelPalette;
    SampleMesh m;
    m.clockwise = true;
    // A charge cell 0.6 wide and 0.9 high: a band and a cap, two poles on top and the
    // cable's terminal on -x.
    paintedBox(m, -0.28, -0.28, 0, 0.28, 0.28, 0.8, P::CHARGE);
    paintedBox(m, -0.29, -0.29, 0.3, 0.29, 0.29, 0.42, P::DARK);
    paintedBox(m, -0.3, -0.3, 0.8, 0.3, 0.3, 0.86, P::DARK);
    paintedBox(m, -0.18, -0.05, 0.86, -0.08, 0.05, 0.94, P::COPPER);
    paintedBox(m, 0.08, -0.05, 0.86, 0.18, 0.05, 0.94, P::STEEL);
    paintedBox(m, -0.34, -0.06, 0.2, -0.28, 0.06, 0.32, P::COPPER);
    return rt::make<ObjectRenderable>(m.renderable(), box(-0.34, -0.3, 0, 0.3, 0.3, 0.94));
}

rt::Ref<ObjectRenderable> ModelSamples::make(const std::string& kind) {
    if (kind == "prop") return prop();
    if (kind == "tool") return tool();
    if (kind == "character") return character();
    if (kind == "hero") return hero();
    if (kind == "pickaxe") return pickaxe();
    if (kind == "block") return block();
    if (kind == "generator") return generator();
    if (kind == "battery") return battery();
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
