#pragma once

namespace physics {

// Registers the kit's classes for creation and access by name. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace physics
