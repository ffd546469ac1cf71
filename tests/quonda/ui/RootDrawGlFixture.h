#pragma once

// The display tree's drawing fixture for the widgets, with solid rectangles and a button skin
// of solid looks.

#include <cstdint>

#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/RootDrawGlFixture.h"
#include "quonda/ui/ButtonFactory.h"

namespace quonda::ui::test {

using display::test::expectColour;
using display::test::kBlack;
using display::test::paint;
using display::test::RootDrawGlFixture;

// A w x h rectangle of one ARGB colour.
inline rt::Dynamic solidRect(uint32_t argb, double w, double h) {
    return rt::Dynamic(rt::make<display::RectangleDisplayable>(static_cast<int32_t>(argb),
                                                               rt::make<display::Rectangle2D>(0, 0, w, h).get()));
}

// A button skin of opaque looks, one colour a state (pressed as normal).
class StateSkin : public rt::RefObj, public ButtonFactory {
public:
    uint32_t base, hover, disabled;
    StateSkin(uint32_t base_, uint32_t hover_, uint32_t disabled_) : base(base_), hover(hover_), disabled(disabled_) {}
    double defaultWidth() override { return 50; }
    double defaultHeight() override { return 30; }
    rt::Dynamic createBG(double w, double h) override { return solidRect(base, w, h); }
    rt::Dynamic createHover(double w, double h) override { return solidRect(hover, w, h); }
    rt::Dynamic createPressed(double w, double h) override { return solidRect(base, w, h); }
    rt::Dynamic createDisabled(double w, double h) override { return solidRect(disabled, w, h); }
    int32_t getTextColor() override { return -1; }
    int32_t getTextSize() override { return -1; }
    int32_t getTextAlign() override { return 1; }
    rt::Dynamic getFont() override { return {}; }
    double getDropShadow() override { return 0; }
    int32_t getDropShadowColor() override { return 0; }
    rt::Ref<renderer::BlendMode> getBlendMode() override { return nullptr; }
    double getPressY() override { return 0; }
};

}  // namespace quonda::ui::test
