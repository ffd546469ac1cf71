/*
 * Declares the function that registers the achievement namespace's classes.
 */
#pragma once

namespace quonda::achievement {

[[gnu::cold]] void registerClasses();

}  // namespace quonda::achievement
