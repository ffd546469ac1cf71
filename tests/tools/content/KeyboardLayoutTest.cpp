/*
 * Parses the default keyboard layout from the content source folder and compares the names of its
 * key elements with a set built in code. The keys are first collected in a map by name, which
 * exposes repeated names and then serves the checks on icons and types. Whole sets are compared,
 * so a name too many in the layout fails just as a missing one does.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "platform/Xml.h"
#include "runtime/ArrayObj.h"
#include "runtime/Values.h"

namespace content {
namespace {

// The names under which bindable keyboard keys look themselves up in a layout.
std::set<std::string> bindableKeyNames() {
    std::set<std::string> names;
    for (char c = '0'; c <= '9'; ++c) names.insert(std::string("KEY_") + c);
    for (char c = 'A'; c <= 'Z'; ++c) names.insert(std::string("KEY_") + c);
    for (char c = '0'; c <= '9'; ++c) names.insert(std::string("NUMPAD_") + c);
    for (int i = 1; i <= 12; ++i) names.insert("F" + std::to_string(i));
    for (const char* n :
         {"BACKSPACE", "TAB",     "ENTER",      "LSHIFT",       "LCTRL",     "LALT",          "CAPS_LOCK", "ESCAPE",
          "SPACE",     "PAGE_UP", "PAGE_DOWN",  "END",          "HOME",      "LEFT",          "UP",        "RIGHT",
          "DOWN",      "INSERT",  "DELETE",     "SEMICOLON",    "EQUALS",    "NUM_LOCK",      "MINUS",     "COMMA",
          "PERIOD",    "SLASH",   "BACK_QUOTE", "LEFT_BRACKET", "BACKSLASH", "RIGHT_BRACKET", "QUOTE",     "??"})
        names.insert(n);
    return names;
}

// The default layout names every bindable key exactly once, so that no key glyph falls
// back to the "?" placeholder, and the arrow keys show arrows.
TEST(KeyboardLayoutTest, TheDefaultLayoutDescribesEveryBindableKeyOnce) {
    // A file that cannot be opened reads as empty text, so the check below stops the test before
    // anything is parsed.
    std::ifstream in(CONTENT_SOURCE_DIR "/ui/keyboard.xml", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty());
    const rt::Ref<platform::Xml> root = platform::Xml::parse(rt::String(text))->firstElement();
    ASSERT_TRUE(root);
    std::map<std::string, rt::Ref<platform::Xml>> keys;
    const rt::Dynamic all = root->elementsNamed("key");
    for (const rt::Dynamic& d : all.as<rt::ArrayObj>()->items) {
        rt::Ref<platform::Xml> key(d.as<platform::Xml>());
        const std::string name(key->get("name").stringView());
        // emplace keeps the first key and returns false for a repeated name; the set comparison
        // below could not notice the repeat.
        EXPECT_TRUE(keys.emplace(name, key).second) << "twice: " << name;
        // A caption is text; an element there would fail the layout's reader.
        if (rt::Ref<platform::Xml> first = key->firstChild()) {
            EXPECT_NE(first->get_nodeType(), platform::Xml::Element) << name;
        }
    }
    std::set<std::string> names;
    for (const auto& [name, key] : keys) names.insert(name);
    EXPECT_EQ(names, bindableKeyNames());

    const std::map<std::string, std::string> arrows = {
        {"UP", "up_arrow"}, {"DOWN", "down_arrow"}, {"LEFT", "left_arrow"}, {"RIGHT", "right_arrow"}};
    for (const auto& [name, icon] : arrows) {
        // This has to stop the test on a missing name, because keys[name] would insert a null
        // reference and the next line would use it.
        ASSERT_TRUE(keys.count(name)) << name;
        EXPECT_EQ(keys[name]->get("icon").stringView(), icon) << name;
    }
    for (const auto& [name, key] : keys) {
        const rt::Dynamic type = key->get("type");
        // The type may be left out; only a type that is given has to be one of the two words.
        if (!type.isNull()) {
            EXPECT_TRUE(type.stringView() == "medium" || type.stringView() == "large") << name;
        }
    }
}

}  // namespace
}  // namespace content
