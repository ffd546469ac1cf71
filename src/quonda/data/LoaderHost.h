#pragma once

#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"

namespace quonda::data {

// What the data loader and the mod descriptions read of the game application base, which
// sits above them: the window skin an id without a "windowUI" gets, and the builder of
// display elements that lays out a mod's details. Both are statics of the application that
// scripts may assign, so they are read through on every call. The application base fills
// it when its classes register; until then both read null.
class LoaderHost {
public:
    LoaderHost() = delete;

    struct Hooks {
        const rt::Dynamic* noWindowSkin = nullptr;
        // Called (view, variables, locals) -> a display object or anything else.
        const rt::Dynamic* elementBuilder = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }

    static rt::Dynamic noWindowSkin();
    static rt::Dynamic elementBuilder();

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace quonda::data
