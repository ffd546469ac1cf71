#include "quonda/common/Node3D.h"

#include <cstdint>
#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

Node3D::Node3D(int32_t x_, int32_t y_, int32_t z_, rt::Ref<Node3D> parent_, double depth_)
    : x(x_), y(y_), z(z_), parent(std::move(parent_)), depth(parent ? parent->depth + 1 : depth_) {}

Node3D::~Node3D() {
    // Releasing a long chain destructor inside destructor would exhaust the stack:
    // unlink the ancestors that only this chain holds, one at a time.
    rt::Ref<Node3D> p = std::move(parent);
    while (p && p->refCount() == 1) {
        rt::Ref<Node3D> next = std::move(p->parent);
        p = std::move(next);
    }
}

// Scripts may write any parent, so a chain can loop back on itself. A second walker two
// nodes a step meets the first within a loop after i steps, i at least the nodes before
// the loop and a multiple of its length: i more steps have seen every node.
template <class Visit>
bool Node3D::walk(Node3D* from, Visit&& visit) {
    Node3D* fast = from;
    size_t end = SIZE_MAX;
    size_t i = 0;
    for (Node3D* n = from; n && i < end; n = n->parent.get(), ++i) {
        if (visit(n)) return false;
        if (end != SIZE_MAX || !fast) continue;
        if (i > 0 && fast == n)
            end = 2 * i;
        else
            fast = fast->parent ? fast->parent->parent.get() : nullptr;
    }
    return end != SIZE_MAX;
}

rt::Ref<Node3D> Node3D::getParent(int32_t px, int32_t py, int32_t pz) {
    Node3D* found = nullptr;
    walk(this, [&](Node3D* n) {
        if (n->x != px || n->y != py || n->z != pz) return false;
        found = n;
        return true;
    });
    return rt::Ref<Node3D>(found);
}

rt::Ref<Node3D> Node3D::getRoot() {
    Node3D* last = this;
    const bool loops = walk(this, [&](Node3D* n) {
        last = n;
        return false;
    });
    if (loops)
        rt::throwError("Node3D.getRoot: the parents loop back and reach no root");
    return rt::Ref<Node3D>(last);
}

rt::String Node3D::toString() const {
    return rt::String("Node3D [" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "]");
}

bool Node3D::lessThan(const Node3D* a, const Node3D* b) {
    return rt::checkNotNull(a)->depth < rt::checkNotNull(b)->depth;
}

bool Node3D::greaterThan(const Node3D* a, const Node3D* b) {
    return rt::checkNotNull(a)->depth > rt::checkNotNull(b)->depth;
}

void Node3D::reflect(rt::ClassBuilder<Node3D>& c) {
    c.name("com.brellwick.quonda.common.Node3D")
        .ctor<int32_t, int32_t, int32_t, rt::Ref<Node3D>, double>()
        .field("x", &Node3D::x)
        .field("y", &Node3D::y)
        .field("z", &Node3D::z)
        .field("parent", &Node3D::parent)
        .field("depth", &Node3D::depth)
        .method("getParent", &Node3D::getParent)
        .method("getRoot", &Node3D::getRoot)
        .method("toString", &Node3D::toString)
        .staticMethod("lessThan", &Node3D::lessThan)
        .staticMethod("greaterThan", &Node3D::greaterThan);
}

}  // namespace quonda::common
