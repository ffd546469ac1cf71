#pragma once

namespace rt {

// The one set of hooks of a seam: the typed calls an upper room fills at start-up or at its
// registration for a room below it, which calls through them and answers its own default
// while one is empty. Never destroyed, so code that runs at exit still finds what was filled.
template <class Hooks>
Hooks& hookSlot() {
    static Hooks& filled = *new Hooks();
    return filled;
}

}  // namespace rt
