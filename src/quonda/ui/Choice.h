#pragma once

#include <cstdint>

#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/ListWindow.h"

namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace quonda::ui {

class Details;
class StringButton;

// A modal list of named options. With a count of 1 each option is a button whose callback
// runs once the window has closed; otherwise each option is a check box and a confirm
// button runs the callbacks of the ticked options (the last ticked first) once exactly
// count are ticked (any number for a count of 0). The hovered option's tooltip shows in a
// panel under the list.
class Choice : public ListWindow, public ItemHandler {
    RT_CLASS(Choice)
public:
    static int32_t WIDTH;
    static double PAD_X;
    static double PAD_Y;

    rt::Ref<rt::StringMap> functionMap;  // option name -> callback; "__close" for cancel
    bool autoSelect = false;
    rt::Ref<rt::ArrayObj> selected;  // ticked names in ticking order; null for a single choice
    bool closeButton = false;
    rt::Ref<StringButton> confirmButton;
    rt::Ref<rt::StringMap> tooltips;
    rt::Ref<Details> details;
    int32_t count = 0;
    rt::Ref<common::mutable_::Mutable> mutable_;
    rt::Dynamic buttonUI;

    Choice(rt::Ref<Container> container, rt::Dynamic buttonUI, rt::String section, rt::Ref<rt::ArrayObj> options,
           rt::Ref<rt::ArrayObj> tooltipTexts, rt::Ref<rt::ArrayObj> callbacks, int32_t width, int32_t count,
           bool closeButton = true, double halign = 0.5, double valign = 0.5, int32_t cols = 1);

    void init(event::Event* e) override;
    bool isAccessible() override { return true; }
    void onCancel() override;
    virtual void onSelectName(const rt::Dynamic& name, const rt::Dynamic& button);

    void onSelect(const rt::Dynamic& name, const rt::Dynamic& button) override { onSelectName(name, button); }
    void onHover(const rt::Dynamic& name, const rt::Dynamic& button) override;
    bool isEnabled(const rt::Dynamic& name) override;
    bool isSelected(const rt::String& name);
    void setSelected(const rt::String& name, bool value);
    void runSelected();
    void updateMutable();

    // Calls a and then b, each when set.
    static rt::Dynamic func2(const rt::Dynamic& a, const rt::Dynamic& b);
};

}  // namespace quonda::ui
