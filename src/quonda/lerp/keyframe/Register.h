#pragma once

namespace quonda::lerp::keyframe {

// Registers the keyframe contract and the engine's keyframe kinds for creation and access
// by name. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::lerp::keyframe
