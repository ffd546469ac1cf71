#pragma once

namespace platform {

// Registers the platform classes that scripts reach by name.
[[gnu::cold]] void registerClasses();

}  // namespace platform
