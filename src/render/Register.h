#pragma once

namespace render {

// Registers the classes of this folder for creation and access by name. Safe to call more
// than once.
[[gnu::cold]] void registerClasses();

}  // namespace render
