#pragma once

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// The list item renderer of lists of strings: every item becomes a plain button labelled
// with the item's text in the list's language section.
class StringRenderer : public rt::RefObj, public ListItemRenderer {
    RT_CLASS(StringRenderer)
public:
    rt::String section;
    display::InterfaceRef<ItemHandler> handler;
    double width = 0;
    rt::Dynamic ui;
    double padding = 0;

    StringRenderer(const rt::String& section, const display::InterfaceRef<ItemHandler>& handler, double width,
                   const rt::Dynamic& ui, double padding);

    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override;
    void update(const rt::Dynamic& display, const rt::Dynamic& item) override;
    double getWidth() override;
    double getHeight(const rt::Dynamic& item) override;

    // Without a section the id itself; otherwise the text the id names as a title, else the
    // id's text in the section.
    static rt::Ref<common::mutable_::Mutable> getMutable(const rt::String& section, const rt::String& id);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace quonda::ui
