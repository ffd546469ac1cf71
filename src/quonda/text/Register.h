#pragma once

namespace quonda::text {

// Registers the text classes that scripts reach by name.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::text
