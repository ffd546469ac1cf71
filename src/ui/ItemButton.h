#pragma once

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ItemHandler.h"

namespace quonda::eventscript {
class IXml;
}

namespace world {
class Item;
}

namespace ui {

// The 64 x 64 button of one item stack in item lists and inventory grids: it shows the
// stack's item display, reports clicks and hovers to its item handler and starts greyed
// when the handler does not enable the item.
class ItemButton : public quonda::ui::Button {
    RT_CLASS(ItemButton)
public:
    quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler;
    rt::Ref<world::Item> item;

    ItemButton(rt::Dynamic container, const rt::Dynamic& ui,
               quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler, rt::Ref<world::Item> item, double x,
               double y, rt::Ref<quonda::eventscript::IXml> renderer);

    bool onClick() override;
    void onHover(bool hover, bool fromPointer) override;
    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace ui
