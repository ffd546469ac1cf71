#pragma once

#include <cstdint>

#include "quonda/common/Font.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace platform {
class Xml;
}
namespace rt {
class IntMap;
}

namespace quonda::common {

class Font;

// One glyph of a font, or a placeholder glyph for an inline object (non-null userData).
class Character : public rt::RefObj {
    RT_CLASS(Character)
public:
    int32_t id = 0;
    double xoffset = 0;
    double yoffset = 0;
    double xadvance = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    rt::Ref<Font> font;
    // Preceding code -> kerning amount; null for glyphs without kerning.
    rt::Ref<rt::IntMap> kernings;
    rt::Dynamic userData;

    // With an element, reads a "char" element scaled by the font's internal scales; without
    // one, every number is 0 and there is no kerning map.
    Character(const rt::Ref<platform::Xml>& element, const rt::Ref<Font>& font);

    void addKerning(int32_t code, double amount);
    double getKerning(int32_t code) const;
    double getXOffset(int32_t previous = -1) const;
    double getYOffset() const { return yoffset; }
    double getXAdvance(int32_t previous = -1) const;
    virtual bool isDisplayable();
    double getWidth() const;
    double getHeight() const;
};

}  // namespace quonda::common
