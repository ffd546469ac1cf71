#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {

class BytesInput;
class BytesOutput;

// One step of a 2D path: grid position, the node it was reached from and the path cost.
class Node : public rt::RefObj {
    RT_CLASS(Node)
public:
    // Stands for a null node in a chain record, so it cannot be a stored x.
    static constexpr int32_t END_MARKER = 2147483647;

    int32_t x = 0;
    int32_t y = 0;
    rt::Ref<Node> parent;
    double depth = 0;

    Node(int32_t x = 0, int32_t y = 0, rt::Ref<Node> parent = {}, double depth = 0);
    ~Node() override;

    rt::Ref<Node> getRoot();
    rt::String toString() const;

    static bool lessThan(const Node* a, const Node* b);
    static bool greaterThan(const Node* a, const Node* b);
    static int32_t sort(const Node* a, const Node* b);
    static double getDepth(const Node* n);
    static void write(const Node* node, BytesOutput* output);
    static rt::Ref<Node> read(BytesInput* input);
};

}  // namespace quonda::common
