#pragma once

#include <cstdint>

#include "quonda/ui/TextField.h"

namespace quonda::console {

// The developer console's input line: a text field in the console's font and size whose
// Up and Down keys walk the history of confirmed lines instead of moving the caret.
class MyTextField : public ui::TextField {
    RT_CLASS(MyTextField)
public:
    // Called with true for Up and false for Down.
    rt::Dynamic onUp;

    MyTextField(const rt::Dynamic& container, double width, const rt::Dynamic& onUp);
    ~MyTextField() override;

    bool keyDown(int32_t keyCode) override;
};

}  // namespace quonda::console
