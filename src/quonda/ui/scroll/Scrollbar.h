#pragma once

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/InterfaceRef.h"
#include "runtime/Class.h"

namespace quonda::ui {
class Container;
}

namespace quonda::ui::scroll {

class ScrollKnob;
class ScrollList;
class ScrollUI;

// The bar at the right edge of a scrolling list: the skin's track and a knob whose length
// shows how much of the content fits and whose place shows the offset.
class Scrollbar : public display::DisplayObjectContainer {
    RT_CLASS(Scrollbar)
public:
    rt::Ref<ScrollList> list;
    rt::Ref<ScrollKnob> knob;
    display::InterfaceRef<ScrollUI> ui;

    Scrollbar(const rt::Ref<Container>& container, const rt::Ref<ScrollList>& list,
              const display::InterfaceRef<ScrollUI>& ui);
    ~Scrollbar() override;

    // The knob alone with an always-visible track, else the whole bar.
    rt::Ref<display::DisplayObject> getV();
    void update();
    // Moves the knob to y (clamped to the track) and scrolls the list to match.
    void setKnobPos(double y);
    double getWidth();
    double getHeight();
    void updateHeight();

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    ScrollUI& skin();
};

}  // namespace quonda::ui::scroll
