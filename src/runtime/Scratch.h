#pragma once

#include <utility>

#include "runtime/Ref.h"

namespace rt {

// A shared scratch object or table the engine keeps in a static that scripts may write by
// name: one a script set to null (or to an object of another class, which arrives as null) is
// made again on use, with the given constructor arguments.
template <class T, class... A>
T& scratch(Ref<T>& slot, A&&... args) {
    if (!slot) slot = make<T>(std::forward<A>(args)...);
    return *slot;
}

}  // namespace rt
