#pragma once

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ItemHandler.h"
#include "ui/AbstractSaveButton.h"

namespace ui {

// The row button of the save-slot list: reports clicks and hovers of its slot to the list.
class SaveButton : public AbstractSaveButton {
    RT_CLASS(SaveButton)
public:
    quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler;

    SaveButton(quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler, int32_t slot, double x, double y);

    void onHover(bool over, bool fromPointer) override;
    // Only the report: no pressed look is released and no click function runs.
    bool onClick() override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace ui
