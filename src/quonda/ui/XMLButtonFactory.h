#pragma once

#include <cstdint>
#include <vector>

#include "quonda/ui/ButtonFactory.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::renderer {
class BlendMode;
class Point;
}  // namespace quonda::renderer

namespace quonda::ui {

// A button skin read from a "buttonUI" element: state looks from solid colours, tiles or
// window skins, stacked from the element and its "child" elements, and the label's style.
// Its statics are shared by the progress-bar and scroll-bar skins.
class XMLButtonFactory : public rt::RefObj, public ButtonFactory {
    RT_CLASS(XMLButtonFactory)
public:
    rt::Dynamic bg;
    rt::Dynamic hover;
    rt::Dynamic pressed;
    rt::Dynamic disabled;
    int32_t color = -1;
    int32_t size = -1;
    int32_t align = 1;
    rt::Ref<renderer::BlendMode> blendMode;
    double dropShadow = 0;
    int32_t dropShadowColor = 0;
    double width = 20;
    double height = 16;
    double pressY = 0;

    explicit XMLButtonFactory(const rt::Ref<platform::Xml>& xml);

    // Reads the state looks of one element into bg, hover, pressed and disabled; tile and
    // window-skin looks also set the size from the normal-state look.
    void getFactories(const rt::Ref<platform::Xml>& xml);

    double defaultWidth() override { return width; }
    double defaultHeight() override { return height; }
    rt::Dynamic createBG(double width, double height) override;
    rt::Dynamic createHover(double width, double height) override;
    rt::Dynamic createPressed(double width, double height) override;
    rt::Dynamic createDisabled(double width, double height) override;
    int32_t getTextColor() override { return color; }
    int32_t getTextSize() override { return size; }
    int32_t getTextAlign() override { return align; }
    rt::Dynamic getFont() override { return {}; }
    double getDropShadow() override { return dropShadow; }
    int32_t getDropShadowColor() override { return dropShadowColor; }
    rt::Ref<renderer::BlendMode> getBlendMode() override;
    double getPressY() override { return pressY; }

    // Several looks as one: none null, one itself, more a compound in list order.
    static rt::Dynamic make(const rt::Ref<rt::ArrayObj>& factories);
    // The window skin of an id (the empty skin when none is registered); null for null.
    static rt::Dynamic get(const rt::Dynamic& id);
    // A tile factory for "name", "name:x,y"; null without a text or a tile.
    static rt::Dynamic getTile(const rt::Dynamic& text);
    // The insets of an element ("padding", then "padLeft", "padTop", "padRight",
    // "padBottom"), or null when all four are 0.
    static rt::Ref<renderer::Point> getPadding(const rt::Ref<platform::Xml>& xml);
    // A solid look of a hexadecimal colour with its own alpha.
    static rt::Dynamic getSolid(const rt::Dynamic& color, const rt::Ref<renderer::Point>& pad);

    // The value readings of the skin elements.
    // An attribute's text, or null when absent; a null element is "Null Object Reference".
    static rt::Dynamic attr(const platform::Xml* xml, const char* name);
    // Hexadecimal digits with "0x" put in front; no digits give 0, past 0xFFFFFFFF gives -1.
    static int32_t hexColor(const rt::Dynamic& text);
    // The longest leading decimal number; NaN without one.
    static double number(const rt::Dynamic& text);
    // A leading integer (decimal, or hexadecimal after "0x"); 0 without one.
    static int32_t integer(const rt::Dynamic& text);
    // "left" 0, "right" 2, anything else 1.
    static int32_t alignOf(const rt::Dynamic& text);
    // The element and its direct "child" elements, in document order.
    static std::vector<rt::Ref<platform::Xml>> layers(const rt::Ref<platform::Xml>& xml);
};

}  // namespace quonda::ui
