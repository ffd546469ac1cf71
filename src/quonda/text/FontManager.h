#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace rt {
class StringMap;
}

namespace quonda::text {

// The fonts that text displays draw with: the default one, and fonts by name.
class FontManager : public rt::RefObj {
    RT_CLASS(FontManager)
public:
    // An observable value holding the font displays use when they name none; a change of
    // language puts the language's font here.
    static rt::Ref<common::mutable_::Mutable>& defaultFont;
    // Font name -> observable value holding that font; the application registers its
    // default font under "default".
    static rt::Ref<rt::StringMap>& font_map;

    // Stores the font under the name: the name's observable font is made on first use and
    // set, so every text that follows the name updates. "default" also sets defaultFont.
    static void set(const rt::String& name, const rt::Dynamic& font);

private:
    FontManager() = default;
};

}  // namespace quonda::text
