#pragma once

#include <cstdint>

#include "quonda/controls/IControls.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Class.h"

namespace quonda::ui {

class Container;
class Slider;

// The knob of a slider: dragged by the pointer, or paging towards a press on the track while
// it is held. While the pointer holds the slider the region's actions are swallowed.
class SliderKnob : public lerp::LerpSprite {
    RT_CLASS(SliderKnob)
public:
    static constexpr double KNOB = 1.0, KNOBPRESS = 0.5, KNOBHOVER = 0.7;
    static constexpr int32_t REPEAT = 5, REPEAT_WAIT = 20, MAX_MOVE = 20, FUZZY = 0;
    static rt::Ref<renderer::Point2D>& point();

    rt::Ref<Slider> bar;
    rt::Ref<controls::IControls> controls;
    bool mouse = false;
    double repeat_ct;
    rt::Ref<renderer::Point2D> pressed;
    bool hovered = false;
    double downX = 0;

    SliderKnob(const rt::Ref<Container>& container, const rt::Ref<Slider>& bar);

    double getWidth();
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void down(event::Event* e);
    void move(event::Event* e);
    void up(event::Event* e);
    void checkRepeat(event::Event* e);
    void updateBar();
    bool inBounds(renderer::Point2D* p, double pad = 0);
    bool inScrollBounds(renderer::Point2D* p, double pad = 0);
    void modal(const rt::Dynamic& e);

private:
    // The pointer's place in the slider's coordinates, or null for another event.
    rt::Ref<renderer::Point2D> local(event::Event* e);
    void darken(double to);
    void setModal(bool on);
};

}  // namespace quonda::ui
