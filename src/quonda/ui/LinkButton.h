#pragma once

#include <cstdint>

#include "quonda/ui/StaticButton.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace quonda::common {
class Font;
}

namespace quonda::ui {

// A link inside formatted text: a button without a skin whose face is one line of white
// text, tinted grey, brightening while the pointer is over it, that runs its script
// expression with its own variables when clicked.
class LinkButton : public StaticButton {
    RT_CLASS(LinkButton)
public:
    static int32_t HOVER;
    static int32_t UNHOVER;

    rt::Dynamic expr;
    rt::Ref<rt::StringMap> vars;

    LinkButton(const rt::Ref<common::Font>& font, const rt::String& text, const rt::Dynamic& expr, int32_t size,
               double width);

    void lerpColor(bool hover);
    void runExpr();
    // Both tints of every link; links already drawn change at their next hover.
    static void setLinkColor(int32_t hover, int32_t unhover);

private:
    void hoverChanged(bool hover, bool fromPointer);
};

}  // namespace quonda::ui
