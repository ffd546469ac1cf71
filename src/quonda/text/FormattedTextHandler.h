#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace rt {
class ObjectMap;
}

namespace quonda::text {

class CharacterPlacer;

// The owner of a TextFormat: it makes the placer and receives the tags the markup parser
// does not know. The glyph map is Font -> colour -> shake level -> positions; insert is a
// function of one value that splices the value's text into the markup to be parsed next.
class FormattedTextHandler {
public:
    virtual rt::Ref<CharacterPlacer> createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                                  double linePadding) = 0;
    virtual bool startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                                const rt::Dynamic& insert) = 0;
    virtual bool endCustomTag(const rt::String& tag) = 0;
    // The controls scheme whose bindings key glyphs show, or null.
    virtual rt::Dynamic getControls() = 0;

    // The four operations under their names, as the interface scripts see ("implemented"
    // by any object that answers to them). Registered once.
    static void registerInterface();
    static constexpr std::string_view kClassName = "com.brellwick.quonda.text.FormattedTextHandler";

protected:
    ~FormattedTextHandler() = default;
};

}  // namespace quonda::text
