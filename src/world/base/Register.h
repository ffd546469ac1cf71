#pragma once

namespace world {

// Registers the classes of the world for creation and access by name. Safe to call more
// than once.
[[gnu::cold]] void registerClasses();

}  // namespace world
