#pragma once

namespace quonda::voxels::renderer {

// Registers the classes of this folder for creation and access by name. Safe to call more
// than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::voxels::renderer
