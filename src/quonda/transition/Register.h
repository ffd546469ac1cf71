#pragma once

namespace quonda::transition {

// Registers the transition classes for creation and access by name. Safe to call again.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::transition
