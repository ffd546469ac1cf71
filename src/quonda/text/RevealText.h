#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/text/FormattedTextHandler.h"
#include "quonda/text/WrapCharacterPlacer.h"
#include "runtime/ArrayObj.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::event {
class Event;
}
namespace rt {
class IntMap;
}

namespace quonda::common {
class CharacterPos;
class Font;
}  // namespace quonda::common

namespace quonda::text {

class FormattedTextDisplayable;
class TextFormat;

// One laid-out line of a typewriter text: its glyph batches and inline objects.
class Line : public display::DisplayObjectContainer {
    RT_CLASS(Line)
public:
    rt::Ref<rt::ObjectMap> map;
    rt::Ref<FormattedTextDisplayable> disp;
    double bottom = 0;

    explicit Line(double bottom);

    void start();
    void addCharacter(const rt::Ref<common::CharacterPos>& pos, const rt::Ref<common::Font>& font, int32_t colour,
                      int32_t shake);
    void finish();
    rt::Ref<display::Rectangle2D> getBounds();
};

// The wrapping placer of a typewriter text: every closed line appends a Line.
class LineCharacterPlacer : public WrapCharacterPlacer {
    RT_CLASS(LineCharacterPlacer)
public:
    rt::Ref<rt::ArrayObj> lines;

    LineCharacterPlacer(const rt::Ref<rt::ArrayObj>& lines, double width, int32_t alignment = 0, bool wordWrap = true,
                        double linePadding = 0);

    void reset() override;
    void newLine(const rt::Ref<common::Font>& font, double scale) override;
    void advanceLine() override;
};

// A pause mark: holds the reveal at pen x for length units of reveal amount.
class Pause : public rt::RefObj {
    RT_CLASS(Pause)
public:
    static constexpr int32_t DEFAULT_LENGTH = 1;

    double x = 0;
    double length = 0;

    Pause(double x, const rt::String& value);
    double getSortValue() const { return x; }
};

// Markup text revealed like a typewriter: laid out once into lines, which move from the
// hidden container through a clipped one (the line being uncovered) to the revealed one.
class RevealText : public display::DisplayObjectContainer, public FormattedTextHandler {
    RT_CLASS(RevealText)
public:
    static constexpr int32_t REVEALED = 0;
    static constexpr int32_t REVEALING = 1;
    static constexpr int32_t HIDDEN = 2;

    rt::Ref<rt::ArrayObj> lines;
    rt::Ref<display::Rectangle2D> bounds;
    rt::Ref<display::DisplayObject> _mask;
    rt::Dynamic onComplete;
    // Line index -> SortedArray of Pause; null until the first pause tag of a text.
    rt::Ref<rt::IntMap> pause;
    rt::Ref<TextFormat> format;
    rt::Dynamic controls;
    rt::String txt;
    rt::Ref<common::mutable_::Mutable> mutable_;

    RevealText(const rt::Dynamic& controls, double width, bool multiline, const rt::String& text, int32_t alignment = 0,
               bool wordWrap = true, double linePadding = 0);

    void setText(const rt::String& text);
    void setMutable(const rt::Ref<common::mutable_::Mutable>& m);
    void init(event::Event* e);
    void destroy(event::Event* e);
    void update(event::Event* e);
    double advanceReveal(double amount);
    bool isComplete();
    rt::Ref<display::DisplayObjectContainer> get(int32_t state);
    rt::Ref<display::Rectangle2D> textBounds();
    double getLength();
    double getHeight();
    void renderCharacter(const rt::Ref<common::CharacterPos>& pos, const rt::Ref<common::Font>& font, int32_t colour,
                         int32_t shake);

    rt::Ref<CharacterPlacer> createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                          double linePadding) override;
    bool startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                        const rt::Dynamic& insert) override;
    bool endCustomTag(const rt::String&) override { return false; }
    rt::Dynamic getControls() override { return controls; }

    // The player's reveal speed in pixels of line width per tick.
    static double getTextSpeed();

protected:
    // Builds the object; the text is set by the most derived constructor.
    struct NoText {};
    RevealText(NoText, const rt::Dynamic& controls, double width, bool multiline, int32_t alignment, bool wordWrap,
               double linePadding);

private:
    rt::Dynamic updater();
    display::DisplayObjectContainer* container(int32_t index);
};

}  // namespace quonda::text
