#pragma once

namespace quonda::event {

// Registers the event classes for creation and access by name. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::event
