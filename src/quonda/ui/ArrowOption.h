#pragma once

#include "quonda/ui/StringButton.h"

namespace quonda::ui {

class PointFactory;
class StaticButton;

// An option-list row whose value steps between a "<" and a ">" arrow: the arrows, the step a
// click on each makes, and the hover of the row and its arrows told to the item handler as
// one. ChoiceOption and PointOption are such rows; scripts see them as string buttons.
class ArrowOption : public StringButton {
public:
    rt::Ref<StaticButton> left;
    rt::Ref<StaticButton> right;
    bool isHover = false;

    void onHover(bool hover, bool fromPointer) override;
    // Tells the handler the row's hover once the row and its arrows agree on it.
    void reportHover(bool hover);

    // Raises "Invalid Cast" when an arrow skin of the point skin is no button skin; rows
    // check this before they build anything.
    static void checkArrowSkins(PointFactory* pts);

    // The row's arrow fields in a row class's reflection table, where both rows list them.
    template <class R>
    static void reflectArrows(rt::ClassBuilder<R>& c) {
        c.field("left", &R::left).field("right", &R::right).field("isHover", &R::isHover);
    }

protected:
    using StringButton::StringButton;

    // The "<" and ">" arrows: 20 x h unless the point skin has arrow skins (whose sizes and
    // looks they take, without a text), the left one at split, the right one 2 pixels before
    // width, centred in h, repeating while held, each a step of onMove. Both are added to
    // the row.
    void addArrows(const rt::Dynamic& controls, double split, double width, double h, PointFactory* pts);

private:
    void stepLeft() { onMove(-1, 0); }
    void stepRight() { onMove(1, 0); }
};

}  // namespace quonda::ui
