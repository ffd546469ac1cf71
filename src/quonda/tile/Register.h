#pragma once

namespace quonda::tile {

// Registers the classes of the tile folder. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::tile
