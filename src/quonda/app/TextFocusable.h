#pragma once

#include "quonda/display/Focusable.h"
#include "runtime/Class.h"

namespace quonda::app {

// The smallest focus target: ignores every key and text, and offers one fixed text for
// copying (and for cutting, which removes nothing).
class TextFocusable final : public rt::RefObj, public display::Focusable {
    RT_CLASS(TextFocusable)
public:
    rt::String txt;

    explicit TextFocusable(rt::String txt = rt::String());

    void gainFocus() override {}
    void loseFocus() override {}
    bool keyDown(int32_t) override { return false; }
    bool keyUp(int32_t) override { return false; }
    void textInput(const rt::String&) override {}
    rt::String onCopy(bool) override { return txt; }
    void onPaste(const rt::String&) override {}
    rt::Ref<display::DisplayObjectContainer> getContainer() override { return nullptr; }
};

}  // namespace quonda::app
