#pragma once

#include "runtime/HookSlot.h"

namespace quonda::event {
class EventDispatcher;
}

namespace quonda::controls {

// What the controls need of the UI's pointer adapter (TouchAdapter.instance, in the ui room
// above them): the source of pointer-button events, and capturing and showing the cursor.
// The UI fills it at its registration; until then there is no pointer: no source, and the
// requests do nothing.
class PointerAdapter {
public:
    PointerAdapter() = delete;

    struct Hooks {
        // The adapter now, null while there is none.
        event::EventDispatcher* (*current)() = nullptr;
        // lock() or unlock(), showMouse() or hideMouse() on the adapter now, if any.
        void (*lock)(bool locked) = nullptr;
        void (*showCursor)(bool shown) = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }

    static event::EventDispatcher* current();
    static void lock(bool locked);
    static void showCursor(bool shown);

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace quonda::controls
