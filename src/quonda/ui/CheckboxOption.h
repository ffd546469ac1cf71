#pragma once

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/ToggleButton.h"
#include "runtime/String.h"

namespace quonda::ui {

// The option-list row of an on/off option: a check box with the label; a click flips the
// option and, while the row is enabled, tells the item handler; hovers are told always.
class CheckboxOption : public ToggleButton {
    RT_CLASS(CheckboxOption)
public:
    display::InterfaceRef<ItemHandler> handler;
    rt::String str;

    CheckboxOption(const display::InterfaceRef<ItemHandler>& handler, const rt::String& section,
                   const rt::Ref<BoolValue>& value, double x, double y, double width, const rt::Dynamic& ui);

    void onHover(bool hover, bool fromPointer) override;
    bool onClick() override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace quonda::ui
