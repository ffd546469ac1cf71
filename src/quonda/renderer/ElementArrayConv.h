#pragma once

// How bound members take and hand out element lists: an array of numbers of another
// kind given by a script becomes a new element list. Include only where members are
// bound (reflect), after runtime/ClassBuilder.h.

#include "quonda/renderer/ElementArray.h"
#include "runtime/Convert.h"

template <>
struct rt::Conv<rt::Ref<quonda::renderer::ElementArray>> {
    static rt::Ref<quonda::renderer::ElementArray> from(const rt::Dynamic& v) {
        return quonda::renderer::ElementArray::fromValue(v);
    }
    static rt::Dynamic to(const rt::Ref<quonda::renderer::ElementArray>& r) noexcept { return rt::Dynamic(r); }
};
