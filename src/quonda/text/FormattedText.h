#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/text/FormattedTextHandler.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::event {
class Event;
}

namespace quonda::common {
class CharacterPos;
}

namespace quonda::text {

class FormattedTextDisplayable;
class TextFormat;

// A display object showing markup text: its own drawable draws the glyph batches, and the
// inline objects of the text (links, images, tiles, keys) are its children. The text is set
// directly or follows an observable string while the object is on a stage.
class FormattedText : public display::DisplayObjectContainer, public FormattedTextHandler {
    RT_CLASS(FormattedText)
public:
    rt::Ref<TextFormat> format;
    // The controls scheme whose bindings key glyphs show; null follows the device used last.
    rt::Dynamic controls;
    rt::String txt;
    rt::Ref<common::mutable_::Mutable> mutable_;

    FormattedText(const rt::Dynamic& controls, double width, bool multiline, const rt::String& text,
                  int32_t alignment = 0, bool wordWrap = true);

    void setText(const rt::String& text);
    void setMutable(const rt::Ref<common::mutable_::Mutable>& source);
    void update(event::Event* e);
    void init(event::Event* e);
    void destroy(event::Event* e);
    bool renderIcons(display::Rectangle2D* bounds, common::CharacterPos* position);

    rt::Ref<CharacterPlacer> createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                          double linePadding) override;
    bool startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                        const rt::Dynamic& insert) override;
    bool endCustomTag(const rt::String& tag) override;
    rt::Dynamic getControls() override { return controls; }

    // The inline object a placeholder glyph makes: its userData called, checked to be a
    // display object.
    static rt::Ref<display::DisplayObject> makeInline(const rt::Dynamic& maker);

private:
    rt::Dynamic updater();
};

}  // namespace quonda::text
