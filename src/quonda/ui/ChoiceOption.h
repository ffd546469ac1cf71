#pragma once

#include "quonda/ui/ArrowOption.h"

namespace quonda::text {
class TileFormattedText;
}

namespace quonda::ui {

class OptionValue;
class PointFactory;

// The option-list row of a numbered option: the label left of the split, the current
// option's text between a "<" and a ">" arrow right of it. Left and right moves and the
// arrows (which repeat while held) step the option by one; a click on the body only tells
// the item handler. Hovers of the row and its arrows reach the handler as one.
class ChoiceOption : public ArrowOption {
    RT_CLASS(ChoiceOption)
public:
    rt::Ref<text::TileFormattedText> option;
    rt::Ref<OptionValue> value;
    double height = 0;

    ChoiceOption(const rt::Dynamic& controls, const display::InterfaceRef<ItemHandler>& handler,
                 const rt::String& section, const rt::Ref<OptionValue>& value, double x, double y, double width,
                 double split, const rt::Dynamic& ui, const rt::Ref<PointFactory>& pts);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    bool onMove(int32_t dx, int32_t dy) override;
    bool setValue(int32_t i);
    void update(const rt::Dynamic& e);
};

}  // namespace quonda::ui
