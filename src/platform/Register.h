#pragma once

namespace platform {

// Registers the platform classes that scripts reach by name.
void registerClasses();

}  // namespace platform
