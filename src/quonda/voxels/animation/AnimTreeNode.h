#pragma once

#include <cstdint>
#include <vector>

#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::voxels::animation {

// One node of a skinned mesh's bone tree, kept in a flat list where node 0 is the root and
// the children of a node are a run of consecutive entries. Matrices are read with entry
// 4r + c as row r, column c (translation in entries 3, 7, 11).
class AnimTreeNode : public rt::RefObj {
    RT_CLASS(AnimTreeNode)
public:
    // A walk goes no deeper than this below its start, and writes no bone slot above
    // MAX_BONE: node lists come from files and scripts.
    static constexpr int32_t MAX_DEPTH = 256;
    static constexpr int32_t MAX_BONE = 1023;

    rt::Ref<quonda::renderer::Mat4> transform;
    int32_t childIdx = 0;
    int32_t childCount = 0;
    int32_t boneIdx = -1;
    rt::Ref<quonda::renderer::Mat4> boneOffset;
    rt::Ref<quonda::renderer::Mat4> absoluteTransform;

    AnimTreeNode();

    rt::Ref<AnimTreeNode> clone() const;

    // Composes this node's transform with parent (null for the root), writes the bone
    // matrices and walks the children below it in list order. Main thread.
    void traverse(quonda::renderer::Matrix3DArray* matrices, rt::ArrayObj* tree, quonda::renderer::Mat4* parent);
    // The collector's walk over held references keeps its name beside this one.
    using rt::RefObj::traverse;

    static rt::Ref<AnimTreeNode> read(common::BytesInput* in);
    void write(common::BytesOutput* out) const;
    static void readMat4(common::BytesInput* in, quonda::renderer::Mat4* mat);
    static void writeMat4(common::BytesOutput* out, quonda::renderer::Mat4* mat);

    // One list entry as a walk reads it: the node and its matrices' values, found on the
    // main thread so that the workers neither cast nor look anything up. Null where the
    // entry is no node.
    struct Slot {
        AnimTreeNode* node = nullptr;
        double* local = nullptr;
        double* absolute = nullptr;
        const double* offset = nullptr;  // null: the identity
        double* bone = nullptr;          // null: no bone slot written
    };
    struct Frame {
        const Slot* slot;
        int32_t next;
        int32_t depth;
    };
    // The scratch of one walk over one list, sized by prepare so that a walk on a worker
    // allocates nothing. Valid until the list, its nodes or the bone array change.
    struct Walk {
        std::vector<Slot> nodes;
        std::vector<uint8_t> seen;
        std::vector<Frame> stack;
    };

    // Main thread: gives every node of the list complete matrices, grows the bone array
    // (when given) to the highest slot the list names (up to MAX_BONE) with complete slot
    // matrices, and fills the walk's scratch for the list.
    static void prepare(const rt::ArrayObj& tree, quonda::renderer::Matrix3DArray* matrices, Walk& walk);
    // The same scratch found again without allocating, as a worker may: false when that is
    // not possible (a script grew the list, replaced a matrix or named a new bone slot since
    // prepare), and the main thread must prepare first.
    static bool refresh(const rt::ArrayObj& tree, const quonda::renderer::Matrix3DArray& matrices, Walk& walk);
    // The walk from node 0 of the prepared list, allocation-free: each entry is reached at
    // most once, a child run that leaves the list is skipped, and so is anything deeper
    // than MAX_DEPTH. parent is 16 values or null.
    static void walkFrom(const Slot& start, const double* parent, Walk& w);

    // The 16 values of m, or null when m is missing or shorter (not prepared).
    static double* values(quonda::renderer::Mat4* m);
    // Gives m (made when null) at least 16 values; main thread.
    static void complete(rt::Ref<quonda::renderer::Mat4>& m);

private:
    // The slot of this node, its matrices completed; main thread.
    Slot slotOf(quonda::renderer::Matrix3DArray* matrices);
    // The node's absolute matrix and bone slot.
    static void visit(const Slot& s, const double* parent);
};

}  // namespace quonda::voxels::animation
