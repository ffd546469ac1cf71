#pragma once

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ItemHandler.h"
#include "runtime/String.h"

namespace quonda::ui {

// A button that stands for one item of a list: its clicks (while enabled) and its hovers
// (always) are told to the list's item handler with the item's id.
class StringButton : public Button {
    RT_CLASS(StringButton)
public:
    display::InterfaceRef<ItemHandler> handler;
    rt::String str;

    // height < 0 takes the skin's default height.
    StringButton(const display::InterfaceRef<ItemHandler>& handler, const rt::Ref<common::mutable_::Mutable>& text,
                 const rt::String& str, double x, double y, double width, double height, const rt::Dynamic& ui);

    void onHover(bool hover, bool fromPointer) override;
    bool onClick() override;

    // The default height of a button skin; null is "Null Object Reference", an object that
    // is no button skin "Invalid Cast".
    static double skinHeight(const rt::Dynamic& ui);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

protected:
    // The button's own hover look, without telling the item handler: rows that combine the
    // hover of their arrows with their own tell it themselves.
    void hoverQuietly(bool hover, bool fromPointer);
    rt::Dynamic strValue() const { return str.isNull() ? rt::Dynamic() : rt::Dynamic(str); }
};

}  // namespace quonda::ui
