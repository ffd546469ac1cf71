#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::common {
class Font;
}

namespace quonda::text {

// What inline elements need of the widgets (the ui room, above text): the key cap a key glyph
// shows, the clickable of a link, and the windows' hue shift. The widgets fill it at their
// registration; until then a key glyph keeps its room with an empty object, 32 pixels wide,
// a link shows its text, and no hue shift is applied.
class InlineWidgets {
public:
    InlineWidgets() = delete;

    struct Hooks {
        // A KeyRenderer of the action in the binding table (null when none); its width.
        rt::Dynamic (*keyCap)(const rt::String& action, const rt::Dynamic& controls, bool noArrow) = nullptr;
        // KeyRenderer.WIDTH, read through on every call, as a script may assign it.
        const int32_t* keyWidth = nullptr;
        // A LinkButton showing text that runs the script when clicked.
        rt::Dynamic (*linkButton)(const rt::Ref<common::Font>& font, const rt::String& text, const rt::Dynamic& script,
                                  int32_t size, double width) = nullptr;
        // XMLWindow.setHSV.
        void (*hueShift)(const rt::Dynamic& target, const rt::Dynamic& hsv) = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }

    // Null while there are no widgets.
    static rt::Dynamic keyCap(const rt::String& action, const rt::Dynamic& controls, bool noArrow);
    static double keyWidth();
    static rt::Dynamic linkButton(const rt::Ref<common::Font>& font, const rt::String& text, const rt::Dynamic& script,
                                  int32_t size, double width);
    static void hueShift(const rt::Dynamic& target, const rt::Dynamic& hsv);

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace quonda::text
