// The member names data and scripts reach text objects by, in their declared order.

#include <gtest/gtest.h>

#include "StageFixture.h"
#include "quonda/common/Character.h"
#include "quonda/text/FormattedText.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/RevealText.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/ui/TextField.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"

namespace quonda::text {

using common::CharacterPos;
using common::FontManager;
using ui::TextField;

namespace {

using test::StageFixture;

// The names of o's fields that are among wanted, in the object's order.
std::vector<std::string> listed(const rt::Dynamic& o, const std::vector<std::string>& wanted) {
    // Names outside wanted are skipped and a missing one leaves the list shorter. Comparing the
    // result with wanted therefore catches a lost field as well as a changed order, while further
    // fields of the object do no harm.
    std::vector<std::string> out;
    const rt::Ref<rt::ArrayObj> names = rt::fieldNames(o);
    for (const rt::Dynamic& n : names->items) {
        const std::string name = rt::toText(n).str();
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) out.push_back(name);
    }
    return out;
}

TEST_F(StageFixture, FieldsAreListedUnderTheirNamesInOrder) {
    struct Case {
        rt::Dynamic object;
        std::vector<std::string> names;
    };
    // Each list holds the names in the order expected from the object. It must not be empty, as
    // its first name labels the failure message.
    const Case cases[] = {
        {rt::Dynamic(font),
         {"fontName", "size", "lineHeight", "baseline", "characters", "file", "userData", "internalScaleX",
          "internalScaleY", "smooth"}},
        {rt::Dynamic(font->getCharacter('a')),
         {"id", "xoffset", "yoffset", "xadvance", "x", "y", "width", "height", "font", "kernings", "userData"}},
        {rt::Dynamic(rt::make<CharacterPos>(font->getCharacter('a'), 0, 0, 1, 97, 0)),
         {"character", "x", "y", "scale", "id", "line"}},
        {rt::Dynamic(rt::make<WrapCharacterPlacer>(10)),
         {"incCharacterHeight", "startY", "tx", "width", "line", "alignment", "spacing", "ty", "wordWrap",
          "linePadding", "currentLine"}},
        {rt::Dynamic(rt::make<TextDisplayable>(10, false, rt::String("a"))),
         {"__refCount", "text", "font", "size", "color", "placer", "__text"}},
        {rt::Dynamic(rt::make<MutableTextDisplayable>(10, false)),
         {"text", "mutable", "hasListener", "old", "oldf", "__refCount"}},
        {rt::Dynamic(rt::make<FormattedText>(rt::Dynamic(), 10, true, rt::String("a"))),
         {"format", "controls", "__txt", "mutable"}},
        {rt::Dynamic(rt::make<FormattedTextDisplayable>()), {"__refCount", "text", "bounds"}},
        {rt::Dynamic(rt::make<RevealText>(rt::Dynamic(), 10, true, rt::String("a"))),
         {"lines", "bounds", "_mask", "pause", "format", "controls", "__txt", "mutable"}},
        {rt::Dynamic(rt::make<TextField>(nullptr, 10)),
         {"mutable", "text", "mouse", "__input_type", "cursor", "cursor_end", "container", "selection", "HT", "scroll",
          "align_w", "max_length", "CURSOR_SIZE", "cursor_ct", "lastKey", "repeat_ct", "doDrag"}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(c.object, c.names), c.names) << c.names[0];
    auto field = rt::make<TextField>(nullptr, 10, rt::String("abc"));
    // Writing through reflection runs the field's setter and not a bare store: cursor_end follows
    // to 1, although only cursor was named.
    rt::writeMember(rt::Dynamic(field), "cursor", rt::Dynamic(1), true);
    EXPECT_EQ(field->cursor_end, 1);
    // The format is reached by name too, and its method is called with a font name that is not
    // set.
    auto format =
        rt::readMember(rt::Dynamic(rt::make<FormattedText>(rt::Dynamic(), 10, true, rt::String())), "format", true);
    // The fallback is the default font's Mutable itself, compared by identity, and not the font
    // inside it.
    EXPECT_EQ(rt::callMethod(format, "getFont", rt::Args({rt::Dynamic("nope")})).asObject(),
              static_cast<rt::RefObj*>(FontManager::defaultFont.get()));
}

TEST_F(StageFixture, DroppedTextObjectsAreReclaimed) {
    // The source lives through both counts and through every round. A text that stayed registered
    // with it would be kept alive and show up in the second count.
    auto source = rt::make<common::mutable_::Mutable>();
    // The markup has a second style and a link with a script, so that batches, children and parsed
    // scripts all take part.
    source->set(rt::Dynamic("[b]a[/b] [link=Go|x()]"));
    // The first round makes what lives for the run (script globals, the link parser).
    const auto round = [&] {
        auto formatted = rt::make<FormattedText>(rt::Dynamic(), 100, true, rt::String());
        formatted->setMutable(source);
        auto reveal = rt::make<RevealText>(rt::Dynamic(), 100, true, rt::String());
        reveal->setMutable(source);
        auto field = rt::make<TextField>(nullptr, 100, rt::String("abc"));
        // Raw pointers are enough here, since the three locals own the objects until the round
        // ends.
        for (display::DisplayObject* o :
             std::initializer_list<display::DisplayObject*>{formatted.get(), reveal.get(), field.get()}) {
            // Going on and off the stage starts and ends the listening, so that both halves are
            // part of what must leave nothing behind.
            stage()->addChild(o);
            stage()->removeChild(o);
        }
    };
    round();
    // Objects that refer to each other are not freed by their counts alone, so the collection has
    // to run before each reading.
    rt::Collector::collect();
    const int64_t before = rt::RefObj::liveCount();
    round();
    rt::Collector::collect();
    // An exact match is needed: a single object left by the second round would raise the number.
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace quonda::text
