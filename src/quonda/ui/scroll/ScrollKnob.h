#pragma once

#include "quonda/lerp/LerpSprite.h"
#include "runtime/Class.h"

namespace quonda::controls {
class IControls;
}
namespace quonda::renderer {
class Point2D;
}

namespace quonda::ui {
class Container;
}

namespace quonda::ui::scroll {

class Scrollbar;

// The knob of a scroll bar: dragged by the pointer, or paging the list toward a press on the
// track while the button is held; shaded when hovered and pressed. While it holds the
// pointer the region's actions are swallowed one above the current priority.
class ScrollKnob : public lerp::LerpSprite {
    RT_CLASS(ScrollKnob)
public:
    static constexpr int32_t REPEAT = 5;
    static constexpr int32_t REPEAT_WAIT = 20;
    static constexpr int32_t FUZZY = 0;

    rt::Ref<Scrollbar> bar;
    double _height = 1.0;
    rt::Ref<controls::IControls> controls;
    bool mouse = false;
    double repeat_ct;
    double MAX_MOVE = 0;
    rt::Ref<renderer::Point2D> pressed;
    bool hovered = false;
    double downY = 0;

    static rt::Ref<renderer::Point2D>& point();

    ScrollKnob(const rt::Ref<Container>& container, const rt::Ref<Scrollbar>& bar);
    ~ScrollKnob() override;

    double getHeight() { return _height; }
    void setHeight(double height);
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void checkRepeat(event::Event* e);
    void updateBar();
    void move(event::Event* e);
    bool inBounds(const rt::Ref<renderer::Point2D>& p, double pad = 0);
    bool inScrollBounds(const rt::Ref<renderer::Point2D>& p, double pad = 0);
    static void modal(const rt::Dynamic& e);
    void down(event::Event* e);
    void up(event::Event* e);

private:
    // The pointer in the bar's coordinates, as a new point.
    rt::Ref<renderer::Point2D> local(event::Event* e);
    void darkenTo(int32_t state);
    void swallowActions(bool on);
};

}  // namespace quonda::ui::scroll
