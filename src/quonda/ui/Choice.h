#pragma once

#include <cstdint>

#include "quonda/ui/Window.h"

namespace rt {
class ArrayObj;
}

namespace quonda::ui {

// A window listing options: their label ids (texts of the language section `section`),
// one function per option, drawn with a button skin at a width. Selecting an option
// closes the window and runs that option's function.
class Choice : public Window {
    RT_CLASS(Choice)
public:
    rt::Ref<rt::ArrayObj> options;    // label ids
    rt::Ref<rt::ArrayObj> functions;  // one per option
    rt::Dynamic buttonSkin;
    rt::String section;
    int32_t width = 0;
    int32_t count = 1;
    bool flag = true;
    double halign = 0.5;
    double valign = 0.5;
    int32_t columns = 1;

    Choice(rt::Ref<rt::ArrayObj> options, rt::Dynamic buttonSkin, rt::String section, rt::Ref<rt::ArrayObj> functions,
           int32_t width, int32_t count, bool flag = true, double halign = 0.5, double valign = 0.5,
           int32_t columns = 1);

    // value: an option's label id or its index. Values that name no option do nothing.
    void onSelect(const rt::Dynamic& value);
};

}  // namespace quonda::ui
