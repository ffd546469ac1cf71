#pragma once

#include <cstdint>

#include "quonda/ui/ClickableWindow.h"

namespace rt {
class ArrayObj;
}

namespace quonda::ui {

// A clickable window around a scrolling list of rows drawn by a row renderer, placed on its
// container by alignment fractions. So far it keeps its rows and layout choices; the list,
// its scroll bar and the drawing come with the scroll widgets.
class ScrollWindow : public ClickableWindow {
    RT_CLASS(ScrollWindow)
public:
    static constexpr double PAD_TOP = 8;

    rt::Dynamic windowSkin;
    rt::Dynamic renderer;
    int32_t rows = 0;
    int32_t columns = 1;
    rt::Dynamic scrollSkin;
    bool closeButton = false;
    double padTop = PAD_TOP;
    rt::Ref<rt::ArrayObj> items;
    // The window's size in pixels, known once it is laid out.
    double windowWidth = 0;
    double windowHeight = 0;

    ScrollWindow(rt::Ref<Container> container, rt::Dynamic windowSkin, rt::Dynamic renderer, int32_t rows,
                 int32_t columns, rt::Dynamic scrollSkin, double halign = 0.5, double valign = 0, bool modal = false,
                 bool darken = false, bool animate = false, bool closeButton = false, double padTop = PAD_TOP);

    void addItem(const rt::Dynamic& item);
    void clearItems();
    double getWidth() const { return windowWidth; }
    double getHeight() const { return windowHeight; }
};

}  // namespace quonda::ui
