#pragma once

namespace platform::graphics4 {

// Registers the graphics classes with the runtime. Safe to call more than once.
[[gnu::cold]] void registerClasses();

}  // namespace platform::graphics4
