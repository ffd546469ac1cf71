#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::text {

// A bitmap font: a texture page with the glyph images and a description of the glyphs.
// For now it reads what loading needs: where its page image is and whether it is
// drawn smoothed.
class Font : public rt::RefObj {
    RT_CLASS(Font)
public:
    // Whether fonts whose description does not say are drawn smoothed.
    static bool SMOOTH;

    // The page image's path: the page element's "file" in the description's folder.
    rt::String file;
    // From the info element's "smooth": "true" or "1" is true, any other value false,
    // SMOOTH when it is missing.
    bool smooth = true;
    // Whatever the owner attaches; the loader puts the loaded page image here.
    rt::Dynamic userData;

    Font(const rt::Ref<platform::Xml>& element, const rt::String& path);
};

}  // namespace quonda::text
