#pragma once

namespace quonda::renderer {

// Registers the 3D math, colour and GPU mesh classes with the runtime. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::renderer
