/*
 * Walks outward from the camera's chunk and draws what can be seen. render empties the visited map
 * and the queue, seeds the start position and then, for each position taken from the front, draws
 * its chunk, closes its key and offers its six neighbours to handleChild. That method rejects
 * neighbours by face, by closed key and by projecting their box against the parent's cone;
 * survivors go to addNode, which queues a new node or widens one still waiting. A key in the map
 * is therefore absent, waiting with a node, or closed with null.
 */
#include "quonda/voxels/renderer/ChunkRenderer.h"

#include <cmath>

#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Dequeue.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/renderer/Node.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkList.h"
#include "quonda/voxels/world/ExpandableChunkList.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::voxels::renderer {

using quonda::renderer::Mat4base;
using world::Chunk;
using world::ChunkList;

rt::Ref<rt::ArrayObj> ChunkRenderer::points;

namespace {

// The chunk coordinate holding a cell coordinate, through the checked conversion (NaN and
// values beyond the Int range have a defined result there).
int32_t chunkOf(double v) {
    // Rounds down rather than toward zero, so cells just below the origin get their own chunk:
    // -0.5 * 0.0625 floors to -1, where truncation would give 0.
    return rt::doubleToInt(std::floor(v * 0.0625));
}

// The camera's cell inside its chunk, kept to 16 bits.
uint16_t layerIn(double v, int32_t chunk) {
    // At v = -3.5 the chunk is -1 and the floored cell is -4, so the result is -4 - (-16) = 12.
    return static_cast<uint16_t>(rt::wrapSub(rt::doubleToInt(std::floor(v)), rt::wrapMul(16, chunk)));
}

// Which side of a cone bound a projected coordinate lies on: -1 below lo, +1 above hi.
int32_t sideOf(double v, double lo, double hi) {
    // A NaN fails both comparisons and counts as inside, so it cannot help to reject a box.
    if (v < lo) return -1;
    if (v > hi) return 1;
    return 0;
}

// Counts, for one axis, the corners beyond the same bound as the first that was beyond
// one; 8 means the whole box lies beyond it.
struct SideCount {
    int32_t side = 0;
    int32_t count = 0;
    void add(int32_t s, bool firstCorner) {
        if (firstCorner) {
            side = s;
            count = s != 0 ? 1 : 0;
            return;
        }
        // A later corner may set the side when the earlier ones were inside, but the count can
        // then reach 7 at most.
        if (side == 0) side = s;
        if (s != 0 && s == side) ++count;
    }
};

// Node creation can be overridden and the map stores plain ChunkNode references, so the type is
// checked before the cone fields are used.
Node* asWalkNode(const rt::Dynamic& v) {
    auto* node = v.as<Node>();
    if (!node) rt::invalidCast();
    return node;
}

}  // namespace

ChunkRenderer::ChunkRenderer(const rt::Dynamic& manager_, const rt::Dynamic& bindShader_)
    : AChunkRenderer(manager_, bindShader_), visited_(rt::make<NodeMap>()) {}

rt::Ref<ChunkNode> ChunkRenderer::constructNode(int32_t x, int32_t y, int32_t z, int32_t depth) {
    return rt::make<Node>(x, y, z, depth);
}

int32_t ChunkRenderer::key(int32_t x, int32_t y, int32_t z) {
    // The constant is 512 + 512 * 1024 + 512 * 1048576, the three offsets in one sum. Keys are
    // distinct while each coordinate stays within -512..511; beyond that a field carries into the
    // next.
    const uint32_t k =
        static_cast<uint32_t>(x) + 1024u * static_cast<uint32_t>(y) + 1048576u * static_cast<uint32_t>(z) + 537395712u;
    return static_cast<int32_t>(k);
}

// Goes through the virtual render, so an override of it serves this entry too.
void ChunkRenderer::renderCamera(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) {
    rt::checkNotNull(camera);
    render(g, camera->x, camera->y, camera->z);
}

void ChunkRenderer::render(platform::graphics4::Graphics* g, double x, double y, double z) {
    if (!points) {
        std::vector<rt::Dynamic> made;
        for (int i = 0; i < 8; ++i) made.emplace_back(rt::make<quonda::renderer::Point>());
        points = rt::makeArray(std::move(made));
    }
    const int32_t cx = chunkOf(x), cy = chunkOf(y), cz = chunkOf(z);
    ChunkList* list = currentList();
    // Keep the list alive through the walk, whatever the hooks do to the manager.
    const rt::Ref<rt::RefObj> listHold(dynamic_cast<rt::RefObj*>(list));
    NodeMap* visited = visited_.get();
    visited->clear();

    nodeCacheIdx = 0;
    chunk_bounds = rt::Ref<common::Bounds3D_Int>(list->getBounds());
    // The camera is compared with the bounds in chunk units. For an expandable list the test stops
    // at the first operand, so only other lists need non-null bounds here.
    enterEmpty = dynamic_cast<world::ExpandableChunkList*>(list) != nullptr ||
                 !rt::checkNotNull(chunk_bounds.get())->contains(x * 0.0625, y * 0.0625, z * 0.0625);
    // Writable by name: a shorter array is replaced rather than written past.
    if (!pass_pos || pass_pos->length() < 3) pass_pos = rt::make<rt::Uint16Array>(3);
    pass_pos->data[0] = layerIn(x, cx);
    pass_pos->data[1] = layerIn(y, cy);
    pass_pos->data[2] = layerIn(z, cz);

    common::Dequeue& q = *rt::checkNotNull(queue.get());
    // A walk cut short by an error in a hook leaves nodes behind: they are not this walk's.
    q.clear();
    addNode(visited, cx, cy, cz, key(cx, cy, cz), 1, PASS, -1, 1, -1, 1);
    // The queue is first in, first out, so positions at one step leave before those at the next. A
    // node has thus gathered the cones of its parents one step nearer by the time it is drawn and
    // expanded.
    while (!q.isEmpty()) {
        // This reference keeps the node alive: closing its key below drops the map's reference
        // while handleChild still reads the cone.
        const rt::Dynamic held = q.removeFirst();
        Node* node = asWalkNode(held);
        const int32_t nx = node->x, ny = node->y, nz = node->z;
        Chunk* chunk = list->getChunk(nx, ny, nz);
        const rt::Ref<Chunk> chunkHold(chunk);
        if (chunk && canGenerate(chunk)) renderChunk(g, chunk, true);
        // Closing comes before the neighbours are offered, so a later step back to this position
        // is refused.
        visited->set(key(nx, ny, nz), nullptr);
        if (node->depth >= MAX_DEPTH) continue;
        handleChild(rt::wrapSub(nx, 1), ny, nz, node, visited, chunk, NEG_X);
        handleChild(nx, rt::wrapSub(ny, 1), nz, node, visited, chunk, NEG_Y);
        handleChild(nx, ny, rt::wrapSub(nz, 1), node, visited, chunk, NEG_Z);
        handleChild(rt::wrapAdd(nx, 1), ny, nz, node, visited, chunk, POS_X);
        handleChild(nx, rt::wrapAdd(ny, 1), nz, node, visited, chunk, POS_Y);
        handleChild(nx, ny, rt::wrapAdd(nz, 1), node, visited, chunk, POS_Z);
    }
}

void ChunkRenderer::handleChild(int32_t x, int32_t y, int32_t z, Node* parent, NodeMap* visited, Chunk* chunk,
                                int32_t dir) {
    if (!canEnter(chunk, parent, dir)) return;
    rt::checkNotNull(parent);
    rt::checkNotNull(visited);
    const int32_t k = key(x, y, z);
    // get returns null for absent and closed keys alike, so exists is needed to tell a new
    // position from a finished one.
    if (visited->exists(k) && visited->get(k) == nullptr) return;  // closed

    const quonda::renderer::ElementArray& m = rt::checkNotNull(trans.get())->elements();
    double e[16];
    for (int32_t i = 0; i < 16; ++i) e[i] = Mat4base::at(m, i);

    const double x0 = 16.0 * x, y0 = 16.0 * y, z0 = 16.0 * z;
    double minX = 2, maxX = -2, minY = 2, maxY = -2;
    SideCount sx, sy, sz;
    // The bits of i choose the corner: 5 is binary 101, so x and z take their upper side and y its
    // lower one.
    for (int32_t i = 0; i < 8; ++i) {
        const double qx = x0 + ((i & 4) != 0 ? 16 : 0);
        const double qy = y0 + ((i & 2) != 0 ? 16 : 0);
        const double qz = z0 + ((i & 1) != 0 ? 16 : 0);
        const double X = e[0] * qx + e[4] * qy + e[8] * qz + e[12];
        const double Y = e[1] * qx + e[5] * qy + e[9] * qz + e[13];
        const double Z = e[2] * qx + e[6] * qy + e[10] * qz + e[14];
        const double W = e[3] * qx + e[7] * qy + e[11] * qz + e[15];
        // Scaling the bounds by |W| avoids dividing first, and keeps lo below hi when W is
        // negative, as it can be for a corner behind the camera.
        const double a = std::fabs(W);
        const int32_t sideX = sideOf(X, a * parent->minXangle, a * parent->maxXangle);
        const int32_t sideY = sideOf(Y, a * parent->minYangle, a * parent->maxYangle);
        const int32_t sideZ = sideOf(Z, -a, a);
        sx.add(sideX, i == 0);
        sy.add(sideY, i == 0);
        sz.add(sideZ, i == 0);
        const double px = X / W, py = Y / W;
        // A corner beyond a bound pushes that side to the edge of the whole view instead of using
        // its quotient, which is misleading when W is negative; the clamp below brings it back to
        // the parent's bound.
        minX = sideX == -1 ? -1 : nanMin(minX, px);
        maxX = sideX == 1 ? 1 : nanMax(maxX, px);
        minY = sideY == -1 ? -1 : nanMin(minY, py);
        maxY = sideY == 1 ? 1 : nanMax(maxY, py);
    }
    if (sx.count == 8 || sy.count == 8 || sz.count == 8) return;

    // The 0.01 margin keeps a box seen edge-on from collapsing to zero width. With a parent cone
    // of 0.2..0.6 and a box over 0.5..0.9, the corners at 0.9 set maxX to 1, and the child gets
    // 0.49..0.6.
    minX = nanMax(minX - 0.01, parent->minXangle);
    maxX = nanMin(maxX + 0.01, parent->maxXangle);
    minY = nanMax(minY - 0.01, parent->minYangle);
    maxY = nanMin(maxY + 0.01, parent->maxYangle);
    // Both tests are false for NaN, so a cone that could not be computed lets the neighbour
    // through rather than dropping it.
    if (minX >= maxX || minY >= maxY) return;
    // Shift counts wrap modulo 32, as everywhere in the runtime.
    const int32_t entrance = static_cast<int32_t>(1u << (static_cast<uint32_t>(dir) & 31u));
    addNode(visited, x, y, z, k, rt::wrapAdd(parent->depth, 1), entrance, minX, maxX, minY, maxY);
}

Node* ChunkRenderer::addNode(NodeMap* visited, int32_t x, int32_t y, int32_t z, int32_t key, int32_t depth,
                             int32_t entrance, double minX, double maxX, double minY, double maxY) {
    rt::checkNotNull(visited);
    // A closed key also reads as null here and would be queued again, so callers screen closed
    // positions first, as handleChild does.
    if (ChunkNode* waiting = visited->get(key)) {
        Node* node = asWalkNode(rt::Dynamic(waiting));
        // The waiting node keeps its depth and its place in the queue; only its entrances and cone
        // grow.
        node->modifyAngle(entrance, minX, maxX, minY, maxY);
        return node;
    }
    Node* node = asWalkNode(rt::Dynamic(createNode(x, y, z, depth)));
    node->setAngle(entrance, minX, maxX, minY, maxY);
    visited->set(key, node);
    rt::checkNotNull(queue.get())->addLast(rt::Dynamic(node));
    return node;
}

void ChunkRenderer::traverse(rt::Tracer& t) {
    // visited_ is not registered as a script field, so it is reported to the tracer here.
    t(visited_);
    AChunkRenderer::traverse(t);
}

void ChunkRenderer::clearReferences() {
    // No walk may follow this call: render needs the map, which only the constructor creates.
    visited_ = nullptr;
    AChunkRenderer::clearReferences();
}

void ChunkRenderer::reflect(rt::ClassBuilder<ChunkRenderer>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.ChunkRenderer")
        .parent<AChunkRenderer>()
        .ctor<rt::Dynamic, rt::Dynamic>()
        .method("renderCamera", &ChunkRenderer::renderCamera)
        .method("constructNode", &ChunkRenderer::constructNode)
        .method("render", &ChunkRenderer::render)
        .method("addNode", &ChunkRenderer::addNode)
        .method("handleChild", &ChunkRenderer::handleChild)
        .constant("NEG_X", rt::Dynamic::fromInt(NEG_X))
        .constant("POS_X", rt::Dynamic::fromInt(POS_X))
        .constant("NEG_Y", rt::Dynamic::fromInt(NEG_Y))
        .constant("POS_Y", rt::Dynamic::fromInt(POS_Y))
        .constant("NEG_Z", rt::Dynamic::fromInt(NEG_Z))
        .constant("POS_Z", rt::Dynamic::fromInt(POS_Z))
        .constant("PASS", rt::Dynamic::fromInt(PASS))
        .constant("zNear", rt::Dynamic(zNear))
        .constant("zFar", rt::Dynamic::fromInt(zFar))
        .constant("ANG", rt::Dynamic::fromInt(ANG))
        .constant("MAX_DEPTH", rt::Dynamic::fromInt(MAX_DEPTH))
        .staticField("points", &ChunkRenderer::points);
}

}  // namespace quonda::voxels::renderer
