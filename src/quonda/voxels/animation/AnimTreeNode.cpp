/*
 * Composes a flat list of bone nodes into absolute and bone matrices, and stores single nodes as
 * bytes. prepare completes the matrices and gathers raw pointers to their values into a Walk;
 * refresh gathers them again without allocating; walkFrom then runs over that scratch with its own
 * stack and calls visit for each entry it reaches. traverse strings these together for a single
 * call. The pointers lead into the matrices' vectors, so whatever may resize one has to happen
 * before they are taken.
 */
#include "quonda/voxels/animation/AnimTreeNode.h"

#include <algorithm>
#include <cstring>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/animation/ExactCast.h"
#include "quonda/voxels/animation/ModelStream.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::animation {

using quonda::renderer::ElementArray;
using quonda::renderer::Mat4;
using quonda::renderer::Matrix3DArray;

namespace {

// out = a x b in the row-major reading, into a local result so that out may alias either.
void multiplyRows(const double* a, const double* b, double* out) {
    double r[16];
    for (int row = 0; row < 4; ++row) {
        const double a0 = a[4 * row], a1 = a[4 * row + 1], a2 = a[4 * row + 2], a3 = a[4 * row + 3];
        // Two pure translations add up: with x offsets 2 in a and 3 in b, entry 3 is 1 * 3 + 0 + 0
        // + 2 * 1 = 5.
        for (int c = 0; c < 4; ++c) r[4 * row + c] = a0 * b[c] + a1 * b[4 + c] + a2 * b[8 + c] + a3 * b[12 + c];
    }
    std::memcpy(out, r, sizeof r);
}

// Null stays null, because a missing bone offset has a meaning of its own: the identity.
rt::Ref<Mat4> copyOf(const Mat4* m) {
    if (!m) return nullptr;
    rt::Ref<Mat4> c = rt::make<Mat4>();
    quonda::renderer::Mat4base::setMatrix(c->matrix, m->matrix);
    return c;
}

}  // namespace

AnimTreeNode::AnimTreeNode() : transform(rt::make<Mat4>()), absoluteTransform(rt::make<Mat4>()) {}

// The clone gets matrices of its own, so posing one leaves the other alone. absoluteTransform is
// not copied, as a walk computes it anew. childIdx is copied as a plain number and so only fits a
// list laid out in the same order.
rt::Ref<AnimTreeNode> AnimTreeNode::clone() const {
    rt::Ref<AnimTreeNode> n = rt::make<AnimTreeNode>();
    if (transform) quonda::renderer::Mat4base::setMatrix(n->transform->matrix, transform->matrix);
    n->childIdx = childIdx;
    n->childCount = childCount;
    n->boneIdx = boneIdx;
    n->boneOffset = copyOf(boneOffset.get());
    return n;
}

// The pointer leads into the matrix's vector and dies when that vector is resized or replaced.
double* AnimTreeNode::values(Mat4* m) {
    if (!m || !m->matrix || m->matrix->items.size() < 16) return nullptr;
    return m->matrix->items.data();
}

void AnimTreeNode::complete(rt::Ref<Mat4>& m) {
    if (!m) m = rt::make<Mat4>();
    if (!m->matrix) m->matrix = quonda::renderer::Mat4base::createIdentity();
    // Entries past the end read as 0, so padding with zeros keeps the matrix's value.
    if (m->matrix->items.size() < 16) m->matrix->items.resize(16, 0.0);
}

namespace {

// The bone array's slots, grown to hold slot maxBone, each a complete matrix.
void prepareSlots(Matrix3DArray& matrices, int32_t maxBone) {
    if (!matrices.mats) matrices.mats = rt::makeArray();
    std::vector<rt::Dynamic>& slots = matrices.mats->items;
    // Rounds the slot count up to a multiple of 8: maxBone 7 gives 8 slots, 8 gives 16, and -1 (no
    // bones) gives 0. The array only grows, so slots beyond the count stay.
    const size_t wanted = maxBone < 0 ? 0 : static_cast<size_t>((maxBone + 1 + 7) / 8 * 8);
    if (slots.size() < wanted) slots.resize(wanted);
    for (rt::Dynamic& s : slots) {
        // Freshly grown slots are empty and fail this cast, as does a value of another type; both
        // are replaced by a new matrix.
        Mat4* m = exactAs<Mat4>(s);
        if (!m) {
            s = rt::Dynamic(rt::make<Mat4>());
            m = s.as<Mat4>();
        }
        if (!m->matrix) m->matrix = quonda::renderer::Mat4base::createIdentity();
        if (m->matrix->items.size() < 16) m->matrix->items.resize(16, 0.0);
    }
}

}  // namespace

// Completes the matrices first, since values gives null for a short one and completing may move
// the storage. With no matrices, or a boneIdx outside the array, bone stays null and visit stops
// after the absolute matrix.
AnimTreeNode::Slot AnimTreeNode::slotOf(Matrix3DArray* matrices) {
    complete(transform);
    complete(absoluteTransform);
    if (boneOffset) complete(boneOffset);
    Slot s;
    s.node = this;
    s.local = values(transform.get());
    s.absolute = values(absoluteTransform.get());
    s.offset = values(boneOffset.get());
    if (matrices && matrices->mats && boneIdx >= 0 && boneIdx <= MAX_BONE &&
        static_cast<size_t>(boneIdx) < matrices->mats->items.size())
        s.bone = values(matrices->mats->items[static_cast<size_t>(boneIdx)].as<Mat4>());
    return s;
}

// Works in two passes. The first finds the nodes and the highest bone they name, so that
// prepareSlots can grow the array once; only then does slotOf take pointers into it.
void AnimTreeNode::prepare(const rt::ArrayObj& tree, Matrix3DArray* matrices, Walk& walk) {
    const size_t n = tree.items.size();
    walk.nodes.resize(n);
    int32_t maxBone = -1;
    for (size_t i = 0; i < n; ++i) {
        AnimTreeNode* node = exactAs<AnimTreeNode>(tree.items[i]);
        walk.nodes[i].node = node;
        if (node && node->boneIdx <= MAX_BONE) maxBone = std::max(maxBone, node->boneIdx);
    }
    if (matrices) prepareSlots(*matrices, maxBone);
    for (Slot& s : walk.nodes) s = s.node ? s.node->slotOf(matrices) : Slot{};
    walk.seen.assign(n, 0);
    walk.stack.clear();
    // Frames sit at depths 0 to MAX_DEPTH, which is 257 at most, so the reserve of 258 means a
    // walk never reallocates the stack.
    walk.stack.reserve(MAX_DEPTH + 2);
}

bool AnimTreeNode::refresh(const rt::ArrayObj& tree, const Matrix3DArray& matrices, Walk& walk) {
    const size_t n = tree.items.size();
    // Scratch of another size would have to be resized, which may allocate, so it is refused. A
    // later false can leave walk.nodes partly rewritten; the walk is usable again only after
    // prepare.
    if (walk.nodes.size() != n || walk.seen.size() != n || walk.stack.capacity() < MAX_DEPTH + 2) return false;
    const std::vector<rt::Dynamic>* slots = matrices.mats ? &matrices.mats->items : nullptr;
    for (size_t i = 0; i < n; ++i) {
        Slot s;
        if (AnimTreeNode* node = exactAs<AnimTreeNode>(tree.items[i])) {
            s.node = node;
            s.local = values(node->transform.get());
            s.absolute = values(node->absoluteTransform.get());
            if (!s.local || !s.absolute) return false;
            // A missing offset is fine and means the identity; one that is present but too short
            // needs prepare.
            if (node->boneOffset && !(s.offset = values(node->boneOffset.get()))) return false;
            if (node->boneIdx >= 0 && node->boneIdx <= MAX_BONE) {
                const auto b = static_cast<size_t>(node->boneIdx);
                if (!slots || b >= slots->size() || !(s.bone = values(exactAs<Mat4>((*slots)[b])))) return false;
            }
        }
        walk.nodes[i] = s;
    }
    return true;
}

// absolute = parent x local, then bone = absolute x offset, so the absolute matrix has to be
// finished first. memmove is used because a script may have put the same matrix in both fields.
void AnimTreeNode::visit(const Slot& s, const double* parent) {
    if (parent)
        multiplyRows(parent, s.local, s.absolute);
    else
        std::memmove(s.absolute, s.local, 16 * sizeof(double));
    if (!s.bone) return;
    if (s.offset)
        multiplyRows(s.absolute, s.offset, s.bone);
    else
        std::memmove(s.bone, s.absolute, 16 * sizeof(double));
}

void AnimTreeNode::walkFrom(const Slot& start, const double* parent, Walk& w) {
    if (!start.node) return;
    // Cleared on each walk, so one prepared Walk can serve many walks.
    std::fill(w.seen.begin(), w.seen.end(), uint8_t{0});
    w.stack.clear();
    const size_t count = std::min(w.nodes.size(), w.seen.size());
    // Marks the root as done, so a child run that names entry 0 cannot lead the walk round in a
    // circle.
    if (count > 0 && w.nodes[0].node == start.node) w.seen[0] = 1;
    visit(start, parent);
    w.stack.push_back({&start, 0, 0});
    while (!w.stack.empty()) {
        Frame& f = w.stack.back();
        const AnimTreeNode& n = *f.slot->node;
        // 64-bit sums, since childIdx and childCount come from files and scripts and could
        // overflow 32 bits when added.
        const int64_t first = n.childIdx;
        const int64_t end = first + n.childCount;
        // Pops a frame whose children are done, or whose run cannot be walked. A run is dropped
        // whole: with 10 entries, childIdx 8 and childCount 3 end at 11, so entries 8 and 9 are
        // not visited through it either.
        if (f.next >= n.childCount || first < 0 || end > static_cast<int64_t>(count) || f.depth >= MAX_DEPTH) {
            w.stack.pop_back();
            continue;
        }
        const size_t idx = static_cast<size_t>(first + f.next);
        ++f.next;
        const int32_t depth = f.depth + 1;
        // Taken before the push, while f is still the top frame. A parent's absolute matrix is
        // finished by now, since a frame is pushed only after its node was visited.
        const double* parentValues = f.slot->absolute;
        // An entry named by two parents belongs to the one that reaches it first.
        if (w.seen[idx]) continue;
        w.seen[idx] = 1;
        const Slot& child = w.nodes[idx];
        if (!child.node) continue;
        visit(child, parentValues);
        if (w.stack.size() < w.stack.capacity()) w.stack.push_back({&child, 0, depth});
    }
}

void AnimTreeNode::traverse(Matrix3DArray* matrices, rt::ArrayObj* tree, Mat4* parent) {
    rt::checkNotNull(matrices);
    rt::checkNotNull(tree);
    Walk w;
    prepare(*tree, matrices, w);
    // This node need not be in the list, so its slot is found separately, and after prepare
    // because that may grow the bone array. prepare sizes the array by the listed nodes alone.
    const Slot start = slotOf(matrices);
    // The parent's values are copied, so the walk may write to that same matrix without changing
    // its own input, and a parent with fewer than 16 entries still gives 16 values.
    double parentValues[16];
    const double* p = nullptr;
    if (parent) {
        for (int k = 0; k < 16; ++k) parentValues[k] = quonda::renderer::Mat4base::at(parent->elements(), k);
        p = parentValues;
    }
    walkFrom(start, p, w);
}

// Entries go in index order, as in writeMat4; the two must change together.
void AnimTreeNode::readMat4(common::BytesInput* in, Mat4* mat) {
    rt::checkNotNull(in);
    ElementArray& e = rt::checkNotNull(mat)->elements();
    for (int k = 0; k < 16; ++k) quonda::renderer::Mat4base::put(e, k, in->readFloat());
}

void AnimTreeNode::writeMat4(common::BytesOutput* out, Mat4* mat) {
    rt::checkNotNull(out);
    const ElementArray& e = rt::checkNotNull(mat)->elements();
    for (int k = 0; k < 16; ++k) out->writeFloat(quonda::renderer::Mat4base::at(e, k));
}

// The record is childCount, childIdx (only when there are children), the transform, boneIdx, and
// the bone offset (only when boneIdx is not negative). write keeps the same order and conditions.
// boneAt is noted before the index is read, so that a failure points at the field itself.
rt::Ref<AnimTreeNode> AnimTreeNode::read(common::BytesInput* in) {
    rt::checkNotNull(in);
    rt::Ref<AnimTreeNode> n = rt::make<AnimTreeNode>();
    n->childCount = in->readByte();
    if (n->childCount != 0) n->childIdx = ModelStream::readInt16(*in);
    readMat4(in, n->transform.get());
    const size_t boneAt = in->position();
    n->boneIdx = ModelStream::readInt16(*in);
    if (n->boneIdx > MAX_BONE)
        ModelStream::fail(boneAt, "boneIdx " + std::to_string(n->boneIdx) + " is above " + std::to_string(MAX_BONE));
    if (n->boneIdx >= 0) {
        n->boneOffset = rt::make<Mat4>();
        readMat4(in, n->boneOffset.get());
    }
    return n;
}

void AnimTreeNode::write(common::BytesOutput* out) const {
    rt::checkNotNull(out);
    // childCount is one byte in the file: more children would read back as other nodes.
    if (childCount < 0 || childCount > 255) rt::throwError("Overflow");
    out->writeByte(childCount);
    // After the range check above, this is the same condition as the reader's test for nonzero.
    if (childCount > 0) ModelStream::writeInt16(*out, childIdx);
    writeMat4(out, rt::checkNotNull(transform.get()));
    ModelStream::writeInt16(*out, boneIdx);
    if (boneIdx >= 0) {
        // A bone without an offset reads back with the identity, which is what it meant.
        rt::Ref<Mat4> offset = boneOffset ? boneOffset : rt::make<Mat4>();
        writeMat4(out, offset.get());
    }
}

// traverse also names the collector's inherited method, so the cast picks the overload that
// scripts get.
void AnimTreeNode::reflect(rt::ClassBuilder<AnimTreeNode>& c) {
    c.name("com.brellwick.quonda.voxels.animation.AnimTreeNode")
        .field("transform", &AnimTreeNode::transform)
        .field("childIdx", &AnimTreeNode::childIdx)
        .field("childCount", &AnimTreeNode::childCount)
        .field("boneIdx", &AnimTreeNode::boneIdx)
        .field("boneOffset", &AnimTreeNode::boneOffset)
        .field("absoluteTransform", &AnimTreeNode::absoluteTransform)
        .method("clone", &AnimTreeNode::clone)
        .method("write", &AnimTreeNode::write)
        .method("traverse", static_cast<void (AnimTreeNode::*)(quonda::renderer::Matrix3DArray*, rt::ArrayObj*,
                                                               quonda::renderer::Mat4*)>(&AnimTreeNode::traverse))
        .staticMethod("read", &AnimTreeNode::read)
        .staticMethod("readMat4", &AnimTreeNode::readMat4)
        .staticMethod("writeMat4", &AnimTreeNode::writeMat4);
}

}  // namespace quonda::voxels::animation
