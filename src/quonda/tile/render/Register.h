#pragma once

namespace quonda::tile::render {

// Registers the classes of the tile render folder. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::tile::render
