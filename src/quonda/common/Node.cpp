#include "quonda/common/Node.h"

#include <utility>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

// Checked before a single byte goes out, so a refused chain leaves the stream as it was.
void checkWritable(const Node* node) {
    // A second pointer walks at half pace: meeting it again means the parent links form a
    // cycle, which would otherwise be written without end.
    const Node* slow = node;
    size_t steps = 0;
    for (const Node* n = node; n != nullptr; n = n->parent.get()) {
        if (n->x == Node::END_MARKER) rt::throwError("Node.write: x 2147483647 is reserved for the chain's end marker");
        if (steps > 0 && n == slow) rt::throwError("Node.write: the parent chain is a cycle");
        if ((steps++ & 1) != 0) slow = slow->parent.get();
    }
}

}  // namespace

Node::Node(int32_t x_, int32_t y_, rt::Ref<Node> parent_, double depth_)
    : x(x_), y(y_), parent(std::move(parent_)), depth(parent ? parent->depth + 1 : depth_) {}

Node::~Node() {
    // Releasing a long chain destructor inside destructor would exhaust the stack:
    // unlink the ancestors that only this chain holds, one at a time.
    rt::Ref<Node> p = std::move(parent);
    while (p && p->refCount() == 1) {
        rt::Ref<Node> next = std::move(p->parent);
        p = std::move(next);
    }
}

rt::Ref<Node> Node::getRoot() {
    Node* n = this;
    while (n->parent) n = n->parent.get();
    return rt::Ref<Node>(n);
}

rt::String Node::toString() const {
    return rt::String("Node [" + std::to_string(x) + "," + std::to_string(y) + "]");
}

bool Node::lessThan(const Node* a, const Node* b) {
    return rt::checkNotNull(a)->depth < rt::checkNotNull(b)->depth;
}

bool Node::greaterThan(const Node* a, const Node* b) {
    return rt::checkNotNull(a)->depth > rt::checkNotNull(b)->depth;
}

int32_t Node::sort(const Node* a, const Node* b) {
    double d = rt::checkNotNull(a)->depth - rt::checkNotNull(b)->depth;
    if (d > 0) return 1;
    if (d < 0) return -1;
    return 0;
}

double Node::getDepth(const Node* n) {
    return rt::checkNotNull(n)->depth;
}

void Node::write(const Node* node, BytesOutput* output) {
    rt::checkNotNull(output);
    checkWritable(node);
    for (const Node* n = node; n != nullptr; n = n->parent.get()) {
        output->writeInt32(n->x);
        output->writeInt32(n->y);
    }
    output->writeInt32(END_MARKER);
}

rt::Ref<Node> Node::read(BytesInput* input) {
    rt::checkNotNull(input);
    // The record lists the given node first and the root last, but each node needs its
    // parent at construction: collect the positions, then build from the root up.
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t x = input->readInt32(); x != END_MARKER; x = input->readInt32()) {
        int32_t y = input->readInt32();
        cells.emplace_back(x, y);
    }
    rt::Ref<Node> node;
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) node = rt::make<Node>(it->first, it->second, node);
    return node;
}

void Node::reflect(rt::ClassBuilder<Node>& c) {
    c.name("com.brellwick.quonda.common.Node")
        .ctor<int32_t, int32_t, rt::Ref<Node>, double>()
        .field("x", &Node::x)
        .field("y", &Node::y)
        .field("parent", &Node::parent)
        .field("depth", &Node::depth)
        .method("getRoot", &Node::getRoot)
        .method("toString", &Node::toString)
        .staticMethod("lessThan", &Node::lessThan)
        .staticMethod("greaterThan", &Node::greaterThan)
        .staticMethod("sort", &Node::sort)
        .staticMethod("getDepth", &Node::getDepth)
        .staticMethod("read", &Node::read)
        .staticMethod("write", &Node::write);
}

}  // namespace quonda::common
