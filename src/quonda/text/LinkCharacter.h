#pragma once

#include <cstdint>

#include "quonda/common/Character.h"
#include "runtime/String.h"

namespace quonda::text {

// The placeholder glyph of a "link" tag: as wide as the link's visible text at its size; its
// userData makes the link's display object through makeIcon.
class LinkCharacter : public common::Character {
    RT_CLASS(LinkCharacter)
public:
    // (font, text, script, size, width) -> display object; replaceable.
    static rt::Dynamic& makeIcon;

    // parameter: the link text, optionally "|" and a script.
    LinkCharacter(const rt::String& parameter, const rt::Ref<common::Font>& font, int32_t size);

    void updateFont(const rt::Ref<common::Font>& font, int32_t size);
    bool isDisplayable() override { return true; }

    // The widgets' LinkButton; while it is not registered, a display of the link's text.
    static rt::Dynamic default_makeIcon(const rt::Ref<common::Font>& font, const rt::String& text,
                                        const rt::Dynamic& script, int32_t size, double width);
    // The text with every bracket tag removed.
    static rt::String visibleText(const rt::String& text);
};

}  // namespace quonda::text
