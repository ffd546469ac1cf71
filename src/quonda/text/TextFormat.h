#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace rt {
class ArrayObj;
class ObjectMap;
class StringMap;
}  // namespace rt

namespace quonda::text {

class CharacterPlacer;
class Font;
class FormattedTextHandler;
class ScriptTextHandler;

// The bracket-tag markup parser and the text's default style. A parse lays the text out
// glyph by glyph through one placer and sorts the displayable glyphs into runs by font,
// colour and shake level (the glyph map); unknown tags go to the handler.
class TextFormat : public rt::RefObj {
    RT_CLASS(TextFormat)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.text.TextFormat";
    // Default text size and colour of new text elements; the size starts at START_SIZE.
    static constexpr int32_t START_SIZE = 16;
    static int32_t SIZE;
    static int32_t COLOR;
    // The colours rainbow text cycles through, one per glyph.
    static rt::Ref<rt::ArrayObj>& RAINBOW;
    // State of the "choose" tag's generator.
    static int32_t chooseRandomSeed;
    // Limits on the text that computing tags may insert into one parse, so that a tag that
    // inserts itself again cannot go on for ever.
    static constexpr int32_t MAX_INSERTIONS = 4096;
    static constexpr size_t MAX_INSERTED_BYTES = size_t(1) << 20;

    rt::Ref<rt::StringMap> vars;
    rt::Ref<CharacterPlacer> placer;
    rt::Ref<common::mutable_::Mutable> default_font;
    int32_t default_size = 0;
    int32_t default_color = 0;
    rt::Ref<common::mutable_::Mutable> bold;
    rt::Ref<common::mutable_::Mutable> italic;
    // The handler's object. Scripts may replace it by name; each call to the handler looks at
    // what it holds then.
    rt::Dynamic handler;

    // handlerObject must be a FormattedTextHandler, or an object that answers to its four
    // operations by name.
    TextFormat(const rt::Dynamic& handlerObject, double width, bool multiline, int32_t alignment = 0,
               bool wordWrap = true, double linePadding = 0);
    ~TextFormat() override;

    void setStyle(double width, bool multiline, int32_t alignment = 0, bool wordWrap = true, double linePadding = 0);
    // reset, parse, finish: every position in the map is final afterwards.
    void setText(const rt::String& text, const rt::Ref<rt::ObjectMap>& map);
    void parseFormattedText(const rt::String& text, const rt::Ref<rt::ObjectMap>& map);
    // Places plain text in one style; colour -1 is rainbow.
    void addText(const rt::String& text, const rt::Ref<common::mutable_::Mutable>& font,
                 const rt::Ref<rt::ObjectMap>& map, int32_t size, int32_t color, int32_t shake);
    // The named font when it is registered and holds a font, else default_font.
    rt::Ref<common::mutable_::Mutable> getFont(const rt::String& name);

    // What `handler` holds, seen as a handler: the object itself when it implements the
    // interface, else an adapter that calls its four operations by name. Null is a
    // "Null Object Reference", an object that is no handler an "Invalid Cast".
    FormattedTextHandler* getHandler() const;

    // The run of a style, made empty when missing.
    rt::Ref<rt::ArrayObj> getArray(const rt::Ref<rt::ObjectMap>& map, const rt::Ref<Font>& font, int32_t color,
                                   int32_t shake);
    static int32_t setChooseRandom(int32_t seed);
    static int32_t getChooseRandom() { return chooseRandomSeed; }
    // The option index the generator gives for a seed and a number of options.
    static int32_t chooseIndex(int32_t seed, int32_t n);
    // The text with every "[" doubled, so that markup shows it as it stands and runs none of
    // its tags: for names and messages that come from outside the game's own data.
    static rt::String escapeMarkup(const rt::String& text);

private:
    // The adapter of a handler that is a script object, over the field handler.
    std::unique_ptr<ScriptTextHandler> scriptHandler_;
};

}  // namespace quonda::text
