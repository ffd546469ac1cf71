#pragma once

#include <cstdint>

#include "quonda/lerp/LerpSprite.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::controls {
class IControls;
}
namespace quonda::renderer {
class Point2D;
}

namespace quonda::ui {

class Container;
class IntValue;
class PointsDisplay;

// Picks an integer of an integer option by pointing at a row of pips: a press asks for the
// pip's count (the last filled pip asks for one less), a drag keeps asking, a hover makes
// the pips the press would add or remove pulse. It stores nothing itself: what the player
// asks for goes to updateValue, whose owner stores it and calls setValue. While the
// pointer is held the player's actions are swallowed.
class Points : public lerp::LerpSprite {
    RT_CLASS(Points)
public:
    rt::Ref<common::mutable_::Mutable> current;
    rt::Ref<IntValue> value;
    double spacing = 0;
    double height = 0;
    rt::Dynamic updateValue;
    rt::Ref<controls::IControls> controls;
    bool mouse = false;
    rt::Ref<PointsDisplay> display;
    bool pressed = false;

    static rt::Ref<renderer::Point2D>& point();

    Points(const rt::Ref<Container>& container, const rt::Ref<IntValue>& value, const rt::Dynamic& updateValue,
           const rt::Dynamic& off, const rt::Dynamic& on, double spacing);

    // Shows v clamped to the option's bounds (the lower bound wins when they cross).
    void setValue(int32_t v);
    double getWidth();
    double getHeight() { return height; }
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void down(event::Event* e);
    void move(event::Event* e);
    void up(event::Event* e);
    void modal(event::Event* e);

private:
    // The event's pointer in local coordinates; false when it carries none.
    bool localPointer(event::Event* e, double& x, double& y);
    bool inside(double x, double y);
    void listenActions(bool on);
};

}  // namespace quonda::ui
