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
    // How far the notice rises over its life.
    static constexpr double DRIFT = -64;

    ItemPopup(const rt::Ref<quonda::ui::Container>& container, const rt::Ref<world::Item>& item);

    // Moves the notice, before its first frame, so that its line (the item's square and the
    // name's box) starts at (left, top) of its container; it rises from there.
    void place(double left, double top);
    // Where its line is now in its container, rising with it.
    double lineTop() const { return get_y() + extentTop; }
    double lineBottom() const { return get_y() + extentTop + extentHeight; }
    double lineLeft() const { return get_x() + extentLeft; }
    double lineRight() const { return get_x() + extentLeft + extentWidth; }

private:
    // The line in the notice's own pixels.
    double extentLeft = 0, extentTop = 0, extentWidth = 0, extentHeight = 0;
};

}  // namespace ui
