#pragma once

#include "runtime/DynamicKey.h"
#include "runtime/DynamicKeyMap.h"

namespace rt {

// Map keyed by enum value: equal enum values (same constructor, equal parameters) are one key.
class EnumValueMap final : public DynamicKeyMap<EnumValueMap, EnumKeyHash, EnumKeyEq> {};

}  // namespace rt
