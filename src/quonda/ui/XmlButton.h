#pragma once

#include <cstdint>

#include "quonda/ui/Button.h"

namespace quonda::ui {

class XmlItemRenderer;

// A clickable row of a row-template list: the skin's button whose content layer holds the
// row's elements; clicks and hovers go to the list's item handler with the row's item. A
// row whose item the handler reports as not enabled is drawn faded but still reports.
class XmlButton : public Button {
    RT_CLASS(XmlButton)
public:
    rt::Dynamic handler;  // an ItemHandler, or null
    rt::Dynamic item;
    int32_t startChildIdx = 0;  // the skin layers of inner, which update keeps
    rt::Ref<XmlItemRenderer> renderer;

    XmlButton(rt::Dynamic handler, rt::Dynamic item, double x, double y, double width, double height,
              const rt::Dynamic& skin, rt::Ref<XmlItemRenderer> renderer);

    void onHover(bool hover, bool fromPointer) override;
    bool onClick() override;
    // Builds the row's elements again, keeping the skin layers.
    void update();
};

}  // namespace quonda::ui
