#pragma once

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/LanguageOption.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::ui {

class Container;

class PointFactory;

// The list item renderer of option lists: each item becomes the row of its kind (points,
// slider, choice, check box, text input, plain button), labelled in the list's language
// section and reporting to the list's item handler; any other item becomes a text row.
// The value part of every row begins at split. addChildren, when set, decorates each row.
class OptionRenderer : public rt::RefObj, public ListItemRenderer {
    RT_CLASS(OptionRenderer)
public:
    rt::String section;
    display::InterfaceRef<ItemHandler> handler;
    double width = 0;
    rt::Ref<Container> container;
    rt::Dynamic ui;
    double pad_x = 0;
    double pad_y = 0;
    double split = 0;
    rt::Ref<PointFactory> pts;
    rt::Dynamic addChildren;

    // The shared language option; null until languageOption() first runs.
    static rt::Ref<LanguageOption>& language();

    // split is the fraction of width where the value part of a row begins.
    OptionRenderer(const rt::Ref<Container>& container, const rt::String& section,
                   const display::InterfaceRef<ItemHandler>& handler, double width, const rt::Dynamic& ui,
                   const rt::Ref<PointFactory>& pts, double pad_x, double pad_y, double split,
                   const rt::Dynamic& addChildren);

    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override;
    void update(const rt::Dynamic& display, const rt::Dynamic& item) override;
    double getWidth() override;
    double getHeight(const rt::Dynamic& item) override;
    rt::Dynamic runAddChildren(const rt::Dynamic& row, const rt::Dynamic& id);

    static rt::Ref<LanguageOption> languageOption();

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace quonda::ui
