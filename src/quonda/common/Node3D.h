#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {

// One step of a 3D path: grid position, the node it was reached from and the path cost.
class Node3D : public rt::RefObj {
    RT_CLASS(Node3D)
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    rt::Ref<Node3D> parent;
    double depth = 0;

    Node3D(int32_t x = 0, int32_t y = 0, int32_t z = 0, rt::Ref<Node3D> parent = {}, double depth = 0);
    ~Node3D() override;

    rt::Ref<Node3D> getParent(int32_t x, int32_t y, int32_t z);
    rt::Ref<Node3D> getRoot();
    rt::String toString() const;

    static bool lessThan(const Node3D* a, const Node3D* b);
    static bool greaterThan(const Node3D* a, const Node3D* b);

private:
    // Calls visit(n) for each node of the chain from `from` once at least (until it answers
    // true); whether the chain loops.
    template <class Visit>
    static bool walk(Node3D* from, Visit&& visit);
};

}  // namespace quonda::common
