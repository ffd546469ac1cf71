#pragma once

#include <cstddef>

#include "runtime/Dynamic.h"

namespace rt {

// Key identity for maps keyed by object: objects by identity, texts by content, numbers by
// value, null equal to null.
struct IdentityKeyHash {
    size_t operator()(const Dynamic& k) const noexcept;
};
struct IdentityKeyEq {
    bool operator()(const Dynamic& a, const Dynamic& b) const noexcept;
};

// Key identity for maps keyed by enum value: enum values by enum, constructor and
// parameters; any other key as IdentityKey*.
struct EnumKeyHash {
    size_t operator()(const Dynamic& k) const noexcept;
};
struct EnumKeyEq {
    bool operator()(const Dynamic& a, const Dynamic& b) const;
};

}  // namespace rt
