#pragma once

namespace quonda::lerp {

// Registers the tween and keyframe animation classes, and the keyframe kinds, for creation
// and access by name. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::lerp
