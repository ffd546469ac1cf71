#pragma once

#include <cstdint>

#include "quonda/ui/Clickable.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::text {
class TileFormattedText;
}

namespace quonda::ui {

// The skinned push button: up to four state layers from a button skin (normal, hover,
// pressed, disabled) switched as the focus handler reports hover, press, release and click,
// a label that sinks by the skin's press offset while pressed, and the callbacks stored in it.
class Button : public Clickable {
    RT_CLASS(Button)
public:
    rt::Ref<display::DisplayObjectContainer> bg;
    rt::Ref<display::DisplayObjectContainer> hover;
    rt::Dynamic params;
    rt::Ref<display::DisplayObjectContainer> press;
    rt::Ref<display::DisplayObjectContainer> disabled;
    rt::Ref<display::DisplayObjectContainer> inner;
    double pressY = 0;
    rt::Dynamic onClickFunc;
    rt::Dynamic onHoverFunc;
    rt::Dynamic _onPressFunc;
    rt::Dynamic _onReleaseFunc;

    // Negative sizes take the skin's default height (both of them); an object that is no
    // button skin is "Invalid Cast".
    Button(double x, double y, double width, double height, const rt::Dynamic& ui,
           const rt::Ref<common::mutable_::Mutable>& text, const rt::Dynamic& onClickFunc);

    bool isEnabled();
    void setEnabled(bool enabled);
    void onHover(bool hover, bool fromPointer) override;
    bool onClick() override;
    void onPress(bool fromPointer) override;
    void onRelease(bool fromPointer) override;

    static rt::Dynamic updateBlend(const rt::Dynamic& object, const rt::Dynamic& blend);
    // The label (and its drop shadow, behind it) for text in a width x height box, styled by
    // the skin; nothing for a null text.
    static void addButtonText(const rt::Ref<display::DisplayObjectContainer>& container,
                              const rt::Ref<common::mutable_::Mutable>& text, double width, double height,
                              const rt::Dynamic& ui, bool multiline = false);
    static rt::Ref<text::TileFormattedText> addText(const rt::Ref<common::mutable_::Mutable>& text, double width,
                                                    double height, int32_t color, int32_t size, const rt::Dynamic& font,
                                                    int32_t align, bool multiline = false);

private:
    bool ownInner() const { return inner && inner.get() != static_cast<const display::DisplayObjectContainer*>(this); }
    static void show(const rt::Ref<display::DisplayObjectContainer>& layer, bool on) {
        if (layer) layer->set_visible(on);
    }
};

}  // namespace quonda::ui
