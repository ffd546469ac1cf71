/*
 * Answers a button's questions about its look: two answers are built from stored skins, the height
 * is stored too, and the rest are constants. The object keeps no record of the buttons it serves,
 * so one instance can be shared between them.
 */
#pragma once

#include <cstdint>

#include "quonda/ui/ButtonFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The built-in button skin: a normal and a hover look, 20 wide, its own height, the label
// in the default style.
class DefaultButtonFactory : public rt::RefObj, public ButtonFactory {
    RT_CLASS(DefaultButtonFactory)
public:
    // Both looks are kept as dynamic values and only interpreted when a drawable is requested.
    rt::Dynamic bg;
    rt::Dynamic hover;
    double height = 0;

    DefaultButtonFactory(rt::Dynamic bg, rt::Dynamic hover, double height);

    double defaultWidth() override { return 20; }
    double defaultHeight() override { return height; }
    rt::Dynamic createBG(double width, double height) override;
    rt::Dynamic createHover(double width, double height) override;
    // Null for pressed and for disabled: this skin supplies no separate look for either state.
    rt::Dynamic createPressed(double, double) override { return {}; }
    rt::Dynamic createDisabled(double, double) override { return {}; }
    int32_t getTextColor() override { return -1; }
    int32_t getTextSize() override { return -1; }
    int32_t getTextAlign() override { return 1; }
    rt::Dynamic getFont() override { return {}; }
    double getDropShadow() override { return 0; }
    int32_t getDropShadowColor() override { return 0; }
    rt::Ref<renderer::BlendMode> getBlendMode() override;
    double getPressY() override { return 0; }
};

}  // namespace quonda::ui
