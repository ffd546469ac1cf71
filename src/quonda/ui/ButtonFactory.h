#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace quonda::renderer {
class BlendMode;
}

namespace quonda::ui {

// How a button looks: a drawable per state, its natural size and how its label is drawn.
// A pure interface over a script-visible object.
class ButtonFactory {
public:
    virtual double defaultWidth() = 0;
    virtual double defaultHeight() = 0;
    // The state looks at a size, each a drawable or null (no look for that state).
    virtual rt::Dynamic createBG(double width, double height) = 0;
    virtual rt::Dynamic createHover(double width, double height) = 0;
    virtual rt::Dynamic createPressed(double width, double height) = 0;
    virtual rt::Dynamic createDisabled(double width, double height) = 0;
    // Label colour 0xRRGGBB; -1 is the default text colour.
    virtual int32_t getTextColor() = 0;
    // Label size; 0 or below is the default size.
    virtual int32_t getTextSize() = 0;
    // 0 left, 1 centred, 2 right.
    virtual int32_t getTextAlign() = 0;
    // The label's font, or null for the default one.
    virtual rt::Dynamic getFont() = 0;
    // Offset of the label's shadow to the right and down; 0 is none.
    virtual double getDropShadow() = 0;
    virtual int32_t getDropShadowColor() = 0;
    // Given to every state layer; null leaves the layers' own mode.
    virtual rt::Ref<renderer::BlendMode> getBlendMode() = 0;
    // How far the label moves down while pressed.
    virtual double getPressY() = 0;

protected:
    ~ButtonFactory() = default;
};

}  // namespace quonda::ui
