#pragma once

#include "quonda/ui/StringButton.h"

namespace quonda::ui {
class TextField;
}

namespace quonda::ui {

class Container;
class StringValue;

// The option-list row of a text option: the label left of the split, a text field right
// of it. A click, or a move to the right, puts the keyboard focus into the field with all
// of its text selected; typed text becomes the option's value on Enter or when the field
// loses the focus, never while typing.
class InputOption : public StringButton {
    RT_CLASS(InputOption)
public:
    rt::Ref<ui::TextField> input;
    rt::Ref<StringValue> value;

    InputOption(const rt::Ref<Container>& container, const display::InterfaceRef<ItemHandler>& handler,
                const rt::String& section, const rt::Ref<StringValue>& value, double x, double y, double width,
                double split, const rt::Dynamic& ui);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    bool onClick() override;
    bool onMove(int32_t dx, int32_t dy) override;
    // Shows text with the caret at its end; true when the field's text changed.
    bool setValue(const rt::String& text);
    void updateValue(const rt::Dynamic& e);
    void update(const rt::Dynamic& e);

    // Null equals null and differs from every text; any other value differs from s unless
    // its text is exactly s.
    static bool dynamicStringDiffers(const rt::Dynamic& d, const rt::String& s);

private:
    void focusAll();
};

}  // namespace quonda::ui
