#pragma once

#include "quonda/ui/StringButton.h"

namespace quonda::text {
class TileFormattedText;
}

namespace quonda::ui {

class OptionValue;
class PointFactory;
class StaticButton;

// The option-list row of a numbered option: the label left of the split, the current
// option's text between a "<" and a ">" arrow right of it. Left and right moves and the
// arrows (which repeat while held) step the option by one; a click on the body only tells
// the item handler. Hovers of the row and its arrows reach the handler as one.
class ChoiceOption : public StringButton {
    RT_CLASS(ChoiceOption)
public:
    rt::Ref<text::TileFormattedText> option;
    rt::Ref<OptionValue> value;
    double height = 0;
    rt::Ref<StaticButton> left;
    rt::Ref<StaticButton> right;
    bool isHover = false;

    ChoiceOption(const rt::Dynamic& controls, const display::InterfaceRef<ItemHandler>& handler,
                 const rt::String& section, const rt::Ref<OptionValue>& value, double x, double y, double width,
                 double split, const rt::Dynamic& ui, const rt::Ref<PointFactory>& pts);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void onHover(bool hover, bool fromPointer) override;
    bool onMove(int32_t dx, int32_t dy) override;
    // Tells the handler the row's hover once the row and its arrows agree on it.
    void reportHover(bool hover);
    bool setValue(int32_t i);
    void update(const rt::Dynamic& e);

    // The "<" and ">" arrows of a value row: 20 x h unless the point skin has arrow skins
    // (whose sizes and looks they take, without a text), the left one at split, the right
    // one 2 pixels before width, centred in h, repeating while held. Both are added to row.
    static void makeArrows(StringButton* row, const rt::Dynamic& controls, double split, double width, double h,
                           PointFactory* pts, const rt::Dynamic& onHover, const rt::Dynamic& onLeft,
                           const rt::Dynamic& onRight, rt::Ref<StaticButton>& left, rt::Ref<StaticButton>& right);

    // Raises "Invalid Cast" when an arrow skin of the point skin is no button skin; rows
    // check this before they build anything.
    static void checkArrowSkins(PointFactory* pts);

private:
    void stepLeft() { onMove(-1, 0); }
    void stepRight() { onMove(1, 0); }
};

}  // namespace quonda::ui
