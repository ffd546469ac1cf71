#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quonda::voxels::animation {

// A list entry as T, testing for the exact registered class before the general cast: the
// animation workers read thousands of entries per update, nearly all of exactly their class.
template <class T>
T* exactAs(const rt::Dynamic& v) {
    rt::RefObj* o = v.asObject();
    if (!o) return nullptr;
    const rt::ClassInfo* wanted = T::staticClassInfo();
    if (wanted && o->classInfo() == wanted) return static_cast<T*>(o);
    return dynamic_cast<T*>(o);
}

}  // namespace quonda::voxels::animation
