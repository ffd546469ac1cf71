#pragma once

#include "quonda/ui/Popup.h"

namespace world {
class Item;
}

namespace ui {

// The notice of a collected item: a popup with the item's name, the item's display beside it.
class ItemPopup : public quonda::ui::Popup {
    RT_CLASS(ItemPopup)
public:
    static constexpr int32_t PAD = 2;

    ItemPopup(const rt::Ref<quonda::ui::Container>& container, const rt::Ref<world::Item>& item);
};

}  // namespace ui
