#pragma once

namespace game {

// Registers every script-visible class of every module, in a fixed order, so that
// scripts and data can create and reach them by name. Safe to call more than once.
[[gnu::cold]] void registerAllClasses();

}  // namespace game
