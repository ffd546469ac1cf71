#pragma once

namespace rt {

// Registers the runtime's own script-visible classes (iterators). Safe to call again.
void registerRuntimeClasses();

}  // namespace rt
