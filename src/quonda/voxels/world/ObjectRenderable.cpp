/*
 * Reads, writes, caches and splits model meshes. The file order is counts, mesh data, box, clips
 * with their nodes, then subsets; read() and write() both follow it, so a change to one needs the
 * same change in the other. loadCached() keeps one ObjectData per path, which calls read() when
 * the bytes arrive. subsetMask() turns a name filter into bits, and makeSubset() turns bits into a
 * view sharing the box, clips and nodes of the full mesh. Vertex layouts and load records are
 * static, shared across meshes.
 */
#include "quonda/voxels/world/ObjectRenderable.h"

#include <string>
#include <vector>

#include "quonda/common/Assets.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/renderer/MeshInput.h"
#include "quonda/renderer/MeshOutput.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/ModelStream.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"
#include "quonda/voxels/world/ObjectData.h"
#include "quonda/voxels/world/SubsetRenderable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

using animation::Animation;
using animation::AnimTreeNode;
using animation::ModelStream;
using platform::graphics4::VertexData;
using platform::graphics4::VertexStructure;
using quonda::renderer::IndexedRenderable;

// The two vertex layouts stay null until getFormat() first builds them.
rt::Ref<VertexStructure> ObjectRenderable::FORMAT;
rt::Ref<VertexStructure> ObjectRenderable::ANIM_FORMAT;
rt::Dynamic ObjectRenderable::cache;
// Load records by path, filled by loadCached(). A record whose load failed stays too, so later
// requests for that path get null without another load.
rt::Ref<rt::StringMap> ObjectRenderable::objectCache;

namespace {

// The model file as the mesh data block's source and sink.
class ModelFileInput final : public quonda::renderer::MeshInput {
public:
    // Holds only a reference, so the input must outlive the adapter. Reads move the input's own
    // position, which lets readGeometry() work out an error offset from it afterwards.
    explicit ModelFileInput(common::BytesInput& in) : in_(in) {}
    int32_t readByte() override { return in_.readByte(); }
    int32_t readUInt16() override { return in_.readUInt16(); }
    int32_t readInt32() override { return in_.readInt32(); }
    double readFloat() override { return in_.readFloat(); }

private:
    common::BytesInput& in_;
};

// The writing counterpart: the mesh data lands in the output right after the counts write() has
// put there.
class ModelFileOutput final : public quonda::renderer::MeshOutput {
public:
    explicit ModelFileOutput(common::BytesOutput& out) : out_(out) {}
    void writeByte(int32_t v) override { out_.writeByte(v); }
    void writeUInt16(int32_t v) override { out_.writeUInt16(v); }
    void writeInt32(int32_t v) override { out_.writeInt32(v); }
    void writeFloat(double v) override { out_.writeFloat(v); }

private:
    common::BytesOutput& out_;
};

// Smallest records, for checking a count against the bytes left before reading it.
constexpr int64_t kMinClipBytes = 2 + 4 + 4;
constexpr int64_t kMinNodeBytes = 1 + 64 + 2;
constexpr int64_t kMinSubsetBytes = 2 + 4 + 4;

std::string num(int64_t v) {
    return std::to_string(v);
}

// Every node's child run lies in the list, and every node below node 0 is reached once and
// no deeper than the limit: the walk of a well-formed tree ends and touches each node once.
void checkTree(const rt::ArrayObj& tree, const std::vector<size_t>& at) {
    const int64_t n = static_cast<int64_t>(tree.items.size());
    // This pass covers nodes that node 0 never reaches as well, and it makes the unchecked
    // indexing of the walk below valid.
    for (int64_t i = 0; i < n; ++i) {
        const AnimTreeNode& node = *tree.items[static_cast<size_t>(i)].as<AnimTreeNode>();
        if (node.childCount == 0) continue;
        // Summed in 64 bits so a large childIdx cannot wrap. With 3 nodes, childIdx 2 and
        // childCount 1 give 3 and pass; childCount 2 gives 4 and is refused as children 2 to 3.
        if (node.childIdx < 0 || int64_t{node.childIdx} + node.childCount > n)
            ModelStream::fail(at[static_cast<size_t>(i)], "node " + num(i) + " has children " + num(node.childIdx) +
                                                              " to " +
                                                              num(int64_t{node.childIdx} + node.childCount - 1) +
                                                              ", outside the " + num(n) + " nodes");
    }
    // The walk starts at node 0, which an empty list does not have.
    if (n == 0) return;
    // Depth below node 0, with -1 for a node not reached yet, so one list serves as both the
    // visited mark and the depth limit. Nodes chained 0, 1, 2 get depths 0, 1 and 2.
    std::vector<int32_t> depth(static_cast<size_t>(n), -1);
    std::vector<int32_t> pending{0};
    depth[0] = 0;
    while (!pending.empty()) {
        const int32_t i = pending.back();
        pending.pop_back();
        const AnimTreeNode& node = *tree.items[static_cast<size_t>(i)].as<AnimTreeNode>();
        for (int32_t k = 0; k < node.childCount; ++k) {
            const int32_t c = node.childIdx + k;
            // Catches rings as well as shared children: if node 1 names node 0 as its child,
            // depth[0] is already 0. Without this the loop might not end.
            if (depth[static_cast<size_t>(c)] >= 0)
                ModelStream::fail(at[static_cast<size_t>(c)], "node " + num(c) + " is reached twice from node 0");
            depth[static_cast<size_t>(c)] = depth[static_cast<size_t>(i)] + 1;
            // A node exactly at the limit is still accepted.
            if (depth[static_cast<size_t>(c)] > ObjectRenderable::MAX_TREE_DEPTH)
                ModelStream::fail(at[static_cast<size_t>(c)],
                                  "node " + num(c) + " lies deeper than " + num(ObjectRenderable::MAX_TREE_DEPTH));
            pending.push_back(c);
        }
    }
}

// Reads the clips and then the nodes, the order of the file. countAt is the offset of the clip
// count, used for the error text.
void readSkin(common::BytesInput& in, size_t countAt, int32_t clipCount, ObjectRenderable& mesh) {
    // A clip takes at least 10 bytes, so a count of 500 needs 5000 bytes left before the first
    // clip is read.
    ModelStream::checkCount(in, countAt, "animationCount", clipCount, kMinClipBytes);
    std::vector<Animation::TrackId> ids;
    for (int32_t i = 0; i < clipCount; ++i) mesh.animations->items.emplace_back(Animation::read(in, &ids));

    const size_t nodesAt = in.position();
    const int32_t nodeCount = in.readUInt16();
    ModelStream::checkCount(in, nodesAt, "nodeCount", nodeCount, kMinNodeBytes);
    // Where each node starts in the file, so checkTree() can point at the faulty one once the
    // whole list is read.
    std::vector<size_t> at;
    for (int32_t i = 0; i < nodeCount; ++i) {
        at.push_back(in.position());
        mesh.tree->items.emplace_back(AnimTreeNode::read(&in));
    }
    checkTree(*mesh.tree, at);
    // Clips come before the nodes in the file, so their track ids can be checked only now. Each id
    // carries its own offset for the message.
    for (const Animation::TrackId& t : ids)
        if (t.id < 0 || t.id >= nodeCount)
            ModelStream::fail(t.offset, "track id " + num(t.id) + " has no node (" + num(nodeCount) + " nodes)");
}

void readSubsets(common::BytesInput& in, int32_t indexCount, ObjectRenderable& mesh) {
    const size_t countAt = in.position();
    const int32_t count = in.readUInt16();
    // Leaves meshes null rather than an empty list; subsetMask() and makeSubset() take null to
    // mean that the mesh is not divided.
    if (count == 0) return;
    ModelStream::checkCount(in, countAt, "subsetCount", count, kMinSubsetBytes);
    mesh.meshes = rt::makeArray();
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = in.position();
        rt::Ref<MeshSubsetInfo> s = MeshSubsetInfo::read(&in);
        // The end is exclusive and may equal indexCount, and an empty run is allowed. The sample
        // character has 108 indices in runs 0 to 36, 36 to 72 and 72 to 108.
        if (s->start < 0 || s->start > s->end || s->end > indexCount)
            ModelStream::fail(at, "subset " + num(i) + " runs from " + num(s->start) + " to " + num(s->end) +
                                      ", outside 0 to indexCount " + num(indexCount));
        mesh.meshes->items.emplace_back(std::move(s));
    }
}

// The mesh data block, its counts checked against the bytes left before anything is made.
rt::Ref<IndexedRenderable> readGeometry(common::BytesInput& in, size_t countsAt, int32_t vertexCount,
                                        int32_t indexCount, bool skinned) {
    // Negative counts go first: a negative vertexCount would make vertexBytes negative and slip
    // through the size check below.
    if (vertexCount < 0) ModelStream::fail(countsAt, "vertexCount " + num(vertexCount) + " is negative");
    if (indexCount < 0) ModelStream::fail(countsAt + 4, "indexCount " + num(indexCount) + " is negative");
    rt::Ref<VertexStructure> structure = ObjectRenderable::getFormat(skinned);
    const int64_t width = IndexedRenderable::indexWidth(vertexCount);
    // Multiplied in 64 bits: 100000000 skinned vertices of 64 bytes come to 6400000000, more than
    // 32 bits hold.
    const int64_t vertexBytes = int64_t{vertexCount} * rt::checkNotNull(structure.get())->byteSize();
    const int64_t left = static_cast<int64_t>(in.remaining());
    if (vertexBytes > left)
        ModelStream::fail(countsAt, "vertexCount " + num(vertexCount) + " needs " + num(vertexBytes) + " bytes, " +
                                        num(left) + " left");
    // The vertices are known to fit at this point, so the difference is not negative.
    if (int64_t{indexCount} * width > left - vertexBytes)
        ModelStream::fail(countsAt + 4, "indexCount " + num(indexCount) + " needs " + num(indexCount * width) +
                                            " bytes, " + num(left - vertexBytes) + " left after the vertices");
    rt::Ref<IndexedRenderable> mesh = rt::make<IndexedRenderable>(vertexCount, indexCount, structure);
    ModelFileInput source(in);
    try {
        mesh->read(source);
    } catch (const rt::ScriptException& e) {
        // The index just read is the one refused.
        ModelStream::fail(in.position() - static_cast<size_t>(width), rt::toText(e.value()).str());
    }
    return mesh;
}

}  // namespace

// Missing lists become empty arrays, so readSkin() can append to them and write() can take their
// length without a null test.
ObjectRenderable::ObjectRenderable(rt::Ref<quonda::renderer::IRenderable> r, rt::Ref<common::Bounds3D_Float> b,
                                   rt::Ref<rt::ArrayObj> clips, rt::Ref<rt::ArrayObj> nodes)
    : renderable(std::move(r)),
      bounds(std::move(b)),
      animations(clips ? std::move(clips) : rt::makeArray()),
      tree(nodes ? std::move(nodes) : rt::makeArray()) {}

rt::Ref<ObjectRenderable> ObjectRenderable::read(common::BytesInput* input) {
    common::BytesInput& in = *rt::checkNotNull(input);
    const size_t countsAt = in.position();
    // Both counts and the clip count are read before the geometry, because the clip count decides
    // the vertex layout: any clip at all means skinned vertices.
    const int32_t vertexCount = in.readInt32();
    const int32_t indexCount = in.readInt32();
    const int32_t clipCount = in.readUInt16();
    rt::Ref<IndexedRenderable> geometry = readGeometry(in, countsAt, vertexCount, indexCount, clipCount > 0);
    // Filled field by field, since the file stores two corners while the constructor takes a
    // corner and sizes.
    rt::Ref<common::Bounds3D_Float> box = rt::make<common::Bounds3D_Float>(0, 0, 0, 0, 0, 0);
    box->min_x = in.readFloat();
    box->min_y = in.readFloat();
    box->min_z = in.readFloat();
    box->max_x = in.readFloat();
    box->max_y = in.readFloat();
    box->max_z = in.readFloat();
    rt::Ref<ObjectRenderable> mesh = rt::make<ObjectRenderable>(geometry, box);
    // The clip count sits after two four-byte counts, hence offset 8. A file without clips has no
    // node list either, not even a zero count.
    if (clipCount > 0) readSkin(in, countsAt + 8, clipCount, *mesh);
    readSubsets(in, indexCount, *mesh);
    return mesh;
}

void ObjectRenderable::write(common::BytesOutput* output) const {
    common::BytesOutput& out = *rt::checkNotNull(output);
    // This check and the layout check below come before the first write, so a mesh refused by them
    // leaves the output untouched.
    IndexedRenderable* geometry = dynamic_cast<IndexedRenderable*>(renderable.get());
    if (!geometry) rt::throwError("Can only write indexed objects.");
    const rt::ArrayObj& clips = *rt::checkNotNull(animations.get());
    const quonda::renderer::CachedVertices& v = *rt::checkNotNull(geometry->vertices.get());
    // The reader takes the vertex size from the clip count: any other layout would read
    // back as different vertices.
    const int32_t expected = rt::checkNotNull(getFormat(!clips.items.empty()).get())->byteSize();
    if (rt::checkNotNull(v.structure.get())->byteSize() != expected)
        rt::throwError("The vertex layout does not match the animation count.");
    out.writeInt32(v.vertexCount);
    out.writeInt32(rt::checkNotNull(geometry->indices.get())->indexCount);
    out.writeUInt16(clips.length());
    ModelFileOutput sink(out);
    geometry->write(sink);
    const common::Bounds3D_Float& b = *rt::checkNotNull(bounds.get());
    // The same order in which read() fills the box: lower corner, then upper corner.
    for (double d : {b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z}) out.writeFloat(d);
    // The node list goes out only along with clips, because read() looks for it only when the clip
    // count is above zero.
    if (!clips.items.empty()) {
        for (const rt::Dynamic& a : clips.items) rt::checkNotNull(a.as<Animation>())->write(&out);
        const rt::ArrayObj& nodes = *rt::checkNotNull(tree.get());
        out.writeUInt16(nodes.length());
        for (const rt::Dynamic& n : nodes.items) rt::checkNotNull(n.as<AnimTreeNode>())->write(&out);
    }
    // A mesh without a subset list writes a zero count, which reads back as null.
    const int32_t subsetCount = meshes ? meshes->length() : 0;
    out.writeUInt16(subsetCount);
    for (int32_t i = 0; i < subsetCount; ++i)
        rt::checkNotNull(meshes->items[static_cast<size_t>(i)].as<MeshSubsetInfo>())->write(&out);
}

void ObjectRenderable::loadCached(const rt::String& path, const rt::Dynamic& onComplete) {
    // A missing path, or the text "null", is answered with a null mesh at once and gets no record
    // in the cache.
    if (path.isNull() || path.view() == "null") {
        rt::call(onComplete, {rt::Dynamic()});
        return;
    }
    if (!objectCache) objectCache = rt::make<rt::StringMap>();
    rt::Ref<ObjectData> entry = objectCache->get(path).asRef<ObjectData>();
    if (entry) {
        common::Assets::cachedRequest(1);
    } else {
        // The first request for a path starts its load; later ones find the record whether the
        // load is running, done or failed.
        entry = rt::make<ObjectData>(path);
        objectCache->set(path, rt::Dynamic(entry));
    }
    // Runs the callback right away if the load is over, so callers must be ready for it before
    // loadCached() returns.
    entry->addComplete(onComplete);
}

// Builds each layout once and returns the same object afterwards. Static vertices have 3 + 3 + 2
// floats, 32 bytes; animated ones add 4 + 4 for the bones, 64 bytes. Files hold vertices in this
// layout, so changing the elements changes the file format.
rt::Ref<VertexStructure> ObjectRenderable::getFormat(bool animated) {
    rt::Ref<VertexStructure>& slot = animated ? ANIM_FORMAT : FORMAT;
    if (!slot) {
        rt::Ref<VertexStructure> s = rt::make<VertexStructure>();
        s->add("vPos", VertexData::Float32_3X);
        s->add("vNormal", VertexData::Float32_3X);
        s->add("vTexCoord", VertexData::Float32_2X);
        if (animated) {
            s->add("boneIdx", VertexData::Float32_4X);
            s->add("boneWeight", VertexData::Float32_4X);
        }
        // Stored only when complete, so a failure while adding elements leaves no half-built
        // layout behind.
        slot = s;
    }
    return slot;
}

// Asks the filter about each subset by name and sets bit i for subset i if it agrees. With "body",
// "hat" and "cape" and a filter refusing only "hat", the result is 1 + 4 = 5. An undivided mesh
// gives -1, every bit set.
int32_t ObjectRenderable::subsetMask(const rt::Dynamic& filter) {
    if (!meshes) return -1;
    uint32_t mask = 0;
    // Held because the filter is foreign code and may replace the meshes field during the loop.
    rt::Ref<rt::ArrayObj> list = meshes;
    for (size_t i = 0; i < list->items.size(); ++i) {
        const MeshSubsetInfo* s = list->items[i].as<MeshSubsetInfo>();
        const rt::Dynamic name = s ? rt::Dynamic(s->name) : rt::Dynamic();
        if (rt::toBool(rt::call(filter, {name}))) mask |= 1u << (i % 32);
    }
    return static_cast<int32_t>(mask);
}

// Returns the mesh itself when there is nothing to leave out or it cannot be divided, otherwise a
// view kept for reuse. A view has no subset list of its own, so asking it for a subset gives the
// view back.
rt::Ref<ObjectRenderable> ObjectRenderable::makeSubset(int32_t mask) {
    auto* source = dynamic_cast<IndexedRenderable*>(renderable.get());
    if (!meshes || !source) return this;
    const uint32_t n = static_cast<uint32_t>(meshes->length());
    // One bit per subset; bits beyond them are dropped so that equal selections share a view. With
    // three subsets full is 7: mask -1 becomes 7 and returns this mesh, while masks 5 and 13 both
    // become 5.
    const uint32_t full = (1u << (n % 32)) - 1u;
    const int32_t effective = static_cast<int32_t>(static_cast<uint32_t>(mask) & full);
    if (effective == static_cast<int32_t>(full)) return this;
    if (!submeshes) submeshes = rt::make<rt::IntMap>();
    if (rt::Ref<ObjectRenderable> view = submeshes->get(effective).asRef<ObjectRenderable>()) return view;
    // The view keeps the box of the whole mesh, and its clips and nodes are the same arrays, so a
    // change to them shows in both.
    rt::Ref<ObjectRenderable> view = rt::make<ObjectRenderable>(
        rt::make<SubsetRenderable>(source, meshes.get(), effective), bounds, animations, tree);
    submeshes->set(effective, rt::Dynamic(view));
    return view;
}

// Clones the nodes into a new list, so that one user's changes to the list do not reach the mesh.
// A mesh without a tree gives an empty list.
rt::Ref<rt::ArrayObj> ObjectRenderable::copyTree() const {
    rt::Ref<rt::ArrayObj> copy = rt::makeArray();
    if (!tree) return copy;
    copy->items.reserve(tree->items.size());
    for (const rt::Dynamic& v : tree->items) {
        const AnimTreeNode* n = v.as<AnimTreeNode>();
        // An entry that is no node stays as null instead of being skipped: childIdx counts
        // positions in the list, and a gap closed up would shift them.
        copy->items.emplace_back(n ? rt::Dynamic(n->clone()) : rt::Dynamic());
    }
    return copy;
}

// The names scripts use. The last two constructor arguments may be left out; they then arrive as
// null and become empty arrays.
void ObjectRenderable::reflect(rt::ClassBuilder<ObjectRenderable>& c) {
    c.name("com.brellwick.quonda.voxels.world.ObjectRenderable")
        .ctor<rt::Ref<quonda::renderer::IRenderable>, rt::Ref<common::Bounds3D_Float>, rt::Ref<rt::ArrayObj>,
              rt::Ref<rt::ArrayObj>>({rt::Dynamic(), rt::Dynamic()})
        .field("renderable", &ObjectRenderable::renderable)
        .field("bounds", &ObjectRenderable::bounds)
        .field("animations", &ObjectRenderable::animations)
        .field("tree", &ObjectRenderable::tree)
        .field("meshes", &ObjectRenderable::meshes)
        .field("__submeshes", &ObjectRenderable::submeshes)
        .method("write", &ObjectRenderable::write)
        .method("copyTree", &ObjectRenderable::copyTree)
        .method("makeSubset", &ObjectRenderable::makeSubset)
        .method("subsetMask", &ObjectRenderable::subsetMask)
        .staticField("cache", &cache)
        .staticField("FORMAT", &FORMAT)
        .staticField("objectCache", &objectCache)
        .staticField("ANIM_FORMAT", &ANIM_FORMAT)
        .staticMethod("read", &ObjectRenderable::read)
        .staticMethod("getFormat", &ObjectRenderable::getFormat)
        .staticMethod("loadCached", &ObjectRenderable::loadCached);
}

}  // namespace quonda::voxels::world
