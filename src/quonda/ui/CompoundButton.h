#pragma once

#include "quonda/ui/Button.h"
#include "runtime/ArrayObj.h"

namespace quonda::ui {

// A button made of other clickables: they are its children, take its hover, press and
// release, and a hit on any of them is a hit on the button.
class CompoundButton : public Button {
    RT_CLASS(CompoundButton)
public:
    rt::Ref<rt::ArrayObj> sub;

    // A null list is "Null Object Reference"; an element that is no clickable "Invalid Cast".
    CompoundButton(double x, double y, double width, double height, const rt::Dynamic& ui,
                   const rt::Ref<common::mutable_::Mutable>& text, const rt::Ref<rt::ArrayObj>& sub);

    bool containsPoint(double x, double y) override;
    void onHover(bool hover, bool fromPointer) override;
    void onPress(bool fromPointer) override;
    void onRelease(bool fromPointer) override;

private:
    template <class F>
    void eachSub(F f);
};

}  // namespace quonda::ui
