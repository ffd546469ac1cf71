#pragma once

namespace quonda {

// Registers the classes of the top-level engine folder. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda
