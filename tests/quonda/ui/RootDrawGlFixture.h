#pragma once

// The display tree's drawing fixture for the widgets, with solid rectangles, a button skin
// of solid looks, the classes they draw with, a screen-sized players' region and a white
// test font.

#include <cstdint>

#include "../text/TextFixture.h"
#include "TestRegion.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/Register.h"
#include "quonda/display/DisplayFixture.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/RootDrawGlFixture.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/Register.h"
#include "quonda/tile/Register.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/Register.h"
#include "runtime/Register.h"
#include "runtime/StringMap.h"

namespace quonda::ui::test {

using display::test::expectColour;
using display::test::kBlack;
using display::test::paint;
using display::test::RootDrawGlFixture;

// The classes every drawing test of the interface draws with.
inline void registerUiDrawingClasses() {
    rt::registerRuntimeClasses();
    display::test::registerDrawingClasses();
    event::registerClasses();
    common::registerClasses();
    common::mutable_::registerClasses();
    tile::registerClasses();
    lerp::registerClasses();
    controls::registerClasses();
    ui::registerClasses();
}

// The players' region over a whole window of the given size.
class ScreenRegion : public TestRegion {
public:
    ScreenRegion(double w, double h) : width_(w), height_(h) {}
    double getWidth() override { return width_; }
    double getHeight() override { return height_; }

private:
    double width_, height_;
};

// The text tests' letters as the default font, every glyph solid white; the caller resets
// the fonts.
inline void useWhiteLetters() {
    common::FontManager::font_map = rt::make<rt::StringMap>();
    common::FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
    rt::Ref<common::Font> font = text::test::letters(20, 15, 16);
    font->userData = rt::Dynamic(paint(64, 32, [](int, int) { return 0xFFFFFFFFu; }));
    common::FontManager::set("default", rt::Dynamic(font));
}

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
