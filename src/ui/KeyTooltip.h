#pragma once

#include "quonda/ui/Tooltip.h"

namespace ui {

// A HUD tooltip with the glyph of the key bound to one action at the left edge of its box;
// without an action it is a plain tooltip. The HUD places it in one of its own containers.
class KeyTooltip : public quonda::ui::Tooltip {
    RT_CLASS(KeyTooltip)
public:
    rt::String key;  // null: no key glyph

    KeyTooltip(const rt::Ref<quonda::ui::Container>& container, const rt::String& key, double x, double y,
               const rt::Ref<quonda::common::mutable_::Mutable>& text, int32_t align = 1);
};

}  // namespace ui
