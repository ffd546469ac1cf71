#pragma once

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class StringMap;
}
namespace quonda::eventscript {
class IXml;
}

namespace ui {

// Makes the item button of each item of an item list or inventory grid; every cell has the
// same size, 64 x 64 unless the template's "width" and "height" scripts say otherwise.
class ItemRenderer : public rt::RefObj, public quonda::ui::ListItemRenderer {
    RT_CLASS(ItemRenderer)
public:
    rt::Dynamic container;
    rt::Dynamic ui;
    quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler;
    rt::Ref<quonda::eventscript::IXml> renderer;
    double width = 64;
    double height = 64;

    ItemRenderer(rt::Dynamic container, rt::Dynamic ui, quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler,
                 rt::Ref<quonda::eventscript::IXml> renderer, const rt::Ref<rt::StringMap>& vars,
                 const rt::Dynamic& locals);

    // An item button; a null item (a cell outside an inventory's grid) gives an empty place.
    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override;
    void update(const rt::Dynamic& previous, const rt::Dynamic& item) override;
    double getWidth() override { return width; }
    double getHeight(const rt::Dynamic&) override { return height; }

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace ui
