#pragma once

#include <cstdint>

#include "quonda/lerp/LerpSprite.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class StringMap;
}
namespace quonda::eventscript {
class IXml;
}

namespace quonda::display {
class DisplayObject;
}
namespace quonda::event {
class Event;
}
namespace world {
class Item;
class ItemEvent;
}  // namespace world

namespace ui {

// One item stack drawn in a 64 x 64 square: the item's tile icon (or its definition's own
// template), the caller's template on top, and the count in the bottom-right corner. It
// follows the stack while it is on a stage: a count change relabels it, a definition change
// rebuilds it.
class ItemDisplay : public quonda::lerp::LerpSprite {
    RT_CLASS(ItemDisplay)
public:
    static constexpr int32_t PAD = 2;
    static constexpr int32_t WIDTH = 64;
    static constexpr int32_t HEIGHT = 64;

    rt::Ref<world::Item> item;
    rt::Ref<quonda::display::DisplayObject> count_;
    rt::Ref<quonda::display::DisplayObject> count_bg;
    rt::Dynamic container;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<quonda::eventscript::IXml> renderer;
    rt::Ref<quonda::eventscript::IXml> lastRenderer;
    rt::Ref<world::Item> lastItem;

    // countSize: the count's text size; null gives 20, and anything but a finite size above 0
    // no count at all.
    ItemDisplay(rt::Dynamic container, rt::Ref<world::Item> item, const rt::Dynamic& countSize = rt::Dynamic(),
                rt::Ref<quonda::eventscript::IXml> renderer = nullptr);

    void init(quonda::event::Event* e) override;
    void destroy(quonda::event::Event* e) override;
    void update_item(world::ItemEvent* e);
    void updateCount(quonda::event::Event* e);
    void updateInfo(quonda::event::Event* e);

private:
    // Builds the child elements of a template into this display.
    void addTemplate(const rt::Ref<quonda::eventscript::IXml>& xml);
    // The template's "onInit" or "onDestroy" event, with the recorded item as this.
    void runTemplateEvent(const rt::Ref<quonda::eventscript::IXml>& xml, const char* name);
    void settleDestroy();
    rt::Dynamic countEntry() const;
};

}  // namespace ui
