#pragma once

namespace rt {

// Registers the runtime's own script-visible classes (iterators). Safe to call again.
[[gnu::cold]] void registerRuntimeClasses();

}  // namespace rt
