#pragma once

#include "runtime/DynamicKey.h"
#include "runtime/DynamicKeyMap.h"

namespace rt {

// Map keyed by object identity (texts by content).
class ObjectMap final : public DynamicKeyMap<ObjectMap, IdentityKeyHash, IdentityKeyEq> {};

}  // namespace rt
