#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace platform {
class Xml;
}

namespace rt {
class StringMap;
}

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::display {
class Rectangle2D;
}

namespace quonda::data {

// What the data loader needs of the ui room, which sits above it, to make skins: the
// built-in button, scroll-bar and progress-bar skins, the drawable factories a "windowUI"
// element describes, the rectangles of its bounds elements, and the skins that read a
// "buttonUI", "scrollUI" or "progressUI" element whole. The ui room fills it when its
// classes register; until then every maker answers null (parseRepeat 0) and setSheet does
// nothing, so the loader runs (and is tested) without the ui room, its skins null.
class SkinMakers {
public:
    SkinMakers() = delete;

    using Rect = display::Rectangle2D;

    struct Hooks {
        // A plain colour (0xAARRGGBB; incAlpha: the alpha byte is used).
        rt::Dynamic (*solid)(int32_t color, bool incAlpha) = nullptr;
        rt::Dynamic (*defaultButton)(const rt::Dynamic& bg, const rt::Dynamic& hover, double height) = nullptr;
        rt::Dynamic (*defaultScroll)() = nullptr;
        rt::Dynamic (*defaultProgress)(const rt::Dynamic& bg, const rt::Dynamic& progress) = nullptr;
        // A bounds element's rectangle at scale 1, its scripts run with vars.
        rt::Dynamic (*rect)(const rt::Ref<platform::Xml>& element, const rt::Ref<rt::StringMap>& vars) = nullptr;
        // Factories whose sheet image arrives later (setSheet).
        rt::Dynamic (*knob)(Rect* outer, double top, double midSt, double midEnd, double bottom) = nullptr;
        rt::Dynamic (*stretch)(Rect* outer, Rect* inner, Rect* center, int32_t repeat, int32_t include) = nullptr;
        rt::Dynamic (*alphaStretch)(Rect* outer, Rect* inner, Rect* center,
                                    const rt::Ref<common::mutable_::Mutable>& alpha, int32_t repeat,
                                    int32_t include) = nullptr;
        void (*setSheet)(const rt::Dynamic& factory, const rt::Dynamic& image) = nullptr;
        // The repeat flags of a nine-slice skin's "repeat" attribute.
        int32_t (*parseRepeat)(const rt::String& text) = nullptr;
        rt::Dynamic (*buttonSkin)(const rt::Ref<platform::Xml>& element) = nullptr;
        rt::Dynamic (*scrollSkin)(const rt::Ref<platform::Xml>& element) = nullptr;
        rt::Dynamic (*progressSkin)(const rt::Ref<platform::Xml>& element) = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }

    static rt::Dynamic solid(int32_t color, bool incAlpha = false);
    static rt::Dynamic defaultButton(const rt::Dynamic& bg, const rt::Dynamic& hover, double height);
    static rt::Dynamic defaultScroll();
    static rt::Dynamic defaultProgress(const rt::Dynamic& bg, const rt::Dynamic& progress);
    static rt::Dynamic rect(const rt::Ref<platform::Xml>& element, const rt::Ref<rt::StringMap>& vars);
    static rt::Dynamic knob(Rect* outer, double top, double midSt, double midEnd, double bottom);
    static rt::Dynamic stretch(Rect* outer, Rect* inner, Rect* center, int32_t repeat, int32_t include);
    static rt::Dynamic alphaStretch(Rect* outer, Rect* inner, Rect* center,
                                    const rt::Ref<common::mutable_::Mutable>& alpha, int32_t repeat, int32_t include);
    // The image goes to the factory's sheet; a null factory is left alone.
    static void setSheet(const rt::Dynamic& factory, const rt::Dynamic& image);
    static int32_t parseRepeat(const rt::String& text);
    static rt::Dynamic buttonSkin(const rt::Ref<platform::Xml>& element);
    static rt::Dynamic scrollSkin(const rt::Ref<platform::Xml>& element);
    static rt::Dynamic progressSkin(const rt::Ref<platform::Xml>& element);

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace quonda::data
