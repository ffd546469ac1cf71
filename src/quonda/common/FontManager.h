#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace rt {
class StringMap;
}

namespace quonda::common {

// The fonts that text displays draw with: the default one, and fonts by name, each behind an
// observable value so that texts follow a font when it is replaced.
class FontManager : public rt::RefObj {
    RT_CLASS(FontManager)
public:
    // An observable value holding the font displays use when they name none; a change of
    // language puts the language's font here.
    static rt::Ref<common::mutable_::Mutable>& defaultFont;
    // Font name -> observable value holding that font; entries are never removed.
    static rt::Ref<rt::StringMap>& font_map;

    // The observable value of the name, or null when the name was never set.
    static rt::Ref<common::mutable_::Mutable> get(const rt::String& name);
    // Stores the font under the name: the name's observable font is made on first use and
    // set, so every text that follows the name updates. "default" also sets defaultFont.
    static void set(const rt::String& name, const rt::Dynamic& font);
    // Empties every entry, then sets "default" again to the font it held. Without a
    // "default" entry it fails.
    static void reset();
    // The default font's line height, rounded. Without a default font it fails.
    static int32_t lineHeight();

private:
    FontManager() = default;
};

}  // namespace quonda::common
