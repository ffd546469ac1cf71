#pragma once

#include "quonda/ui/ArrowOption.h"

namespace quonda::ui {

class Container;
class IntValue;
class PointFactory;
class Points;

// The option-list row of an integer option: the label left of the split, the option's pips
// centred right of it between a "<" and a ">" arrow. Moves, the arrows and the pips change
// the value one point at a time or to the pointed pip, always within the option's bounds;
// the arrows are disabled at the bounds, following bounds that change while shown.
class PointOption : public ArrowOption {
    RT_CLASS(PointOption)
public:
    rt::Ref<Points> points;
    rt::Ref<IntValue> value;

    PointOption(const rt::Ref<Container>& container, const display::InterfaceRef<ItemHandler>& handler,
                const rt::String& section, const rt::Ref<IntValue>& value, double x, double y, double width,
                double split, const rt::Dynamic& ui, const rt::Ref<PointFactory>& pts);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    bool onMove(int32_t dx, int32_t dy) override;
    // Clamps to the bounds (the lower one wins when they cross) and stores; true when the
    // stored value changed.
    bool setValue(int32_t n);
    void _setValue(int32_t n);
    void update(const rt::Dynamic& e);
    void updateEnabled(const rt::Dynamic& e);
};

}  // namespace quonda::ui
