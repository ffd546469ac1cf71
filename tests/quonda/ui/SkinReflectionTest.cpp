/*
 * Pins down the names under which the button, progress, scroll, stretch and knob skins can be
 * reached through the runtime's reflection. The first test wraps each skin in an rt::Dynamic,
 * compares its field list and reads its methods by name; static functions and constants are read
 * from the class value instead. The second makes skins from their class info with trailing
 * arguments left out and looks at the defaults that result. A renamed or reordered member fails
 * here even when the C++ callers still compile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinFixture.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/ui/DefaultButtonFactory.h"
#include "quonda/ui/DefaultProgressBarFactory.h"
#include "quonda/ui/KnobDrawableFactory.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "quonda/ui/XMLButtonFactory.h"
#include "quonda/ui/XMLProgressBarFactory.h"
#include "quonda/ui/XMLScrollFactory.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"

namespace quonda::ui::test {
namespace {

class SkinReflectionTest : public SkinFixture {
protected:
    // Copies the names in the order the runtime gives them, so the comparisons below fail on a
    // changed order as well as on a missing or extra name.
    static std::vector<std::string> fields(const rt::Dynamic& o) {
        std::vector<std::string> out;
        const rt::Ref<rt::ArrayObj> names = rt::fieldNames(o);
        for (const rt::Dynamic& n : names->items) out.push_back(rt::toText(n).str());
        return out;
    }
    // Reads each member without calling it, so a skin built from null drawables can be asked too.
    // EXPECT rather than ASSERT lets one run report every missing name.
    static void expectMethods(const rt::Dynamic& o, const std::vector<const char*>& names) {
        for (const char* n : names) EXPECT_TRUE(rt::isFunctionValue(rt::readMember(o, n, false))) << n;
    }
};

TEST_F(SkinReflectionTest, SkinsAnswerByTheirBindingNames) {
    // This list, like the two after it, is used for both the XML skin and the default skin of its
    // kind, so the two must answer to the same names and a caller can swap one for the other.
    const std::vector<const char*> button = {"defaultWidth",  "defaultHeight",  "createBG",      "createHover",
                                             "createPressed", "createDisabled", "getTextColor",  "getTextSize",
                                             "getTextAlign",  "getFont",        "getDropShadow", "getDropShadowColor",
                                             "getBlendMode",  "getPressY"};
    const std::vector<const char*> progress = {"createBG",    "createProgress", "setProgress",   "setBG",
                                               "getPercent",  "defaultWidth",   "defaultHeight", "textMultiplier",
                                               "getTextSize", "getTextOffsetY", "getFont"};
    const std::vector<const char*> scroll = {"isAlwaysVisible", "getWidth",      "getMinKnobHeight", "createScrollbar",
                                             "createKnob",      "setKnobHeight", "getDarkness"};

    // An element without children or attributes is enough, because the field list names members
    // whether or not the XML gave them a value.
    const rt::Dynamic xmlButton(rt::make<XMLButtonFactory>(xml("<buttonUI/>")));
    EXPECT_EQ(fields(xmlButton),
              (std::vector<std::string>{"bg", "hover", "pressed", "disabled", "color", "size", "align", "blendMode",
                                        "dropShadow", "dropShadowColor", "width", "height", "pressY"}));
    expectMethods(xmlButton, button);
    expectMethods(xmlButton, {"getFactories"});
    const rt::Dynamic defaultButton(rt::make<DefaultButtonFactory>(rt::Dynamic(), rt::Dynamic(), 20));
    // Three fields against fourteen methods: the default skin answers the whole button list while
    // exposing only the state it keeps.
    EXPECT_EQ(fields(defaultButton), (std::vector<std::string>{"bg", "hover", "height"}));
    expectMethods(defaultButton, button);
    // These belong to the class, so they are read from the class value; no instance is involved.
    for (const char* s : {"make", "get", "getTile", "getPadding", "getSolid"})
        EXPECT_TRUE(rt::isFunctionValue(rt::readMember(XMLButtonFactory::staticClassInfo()->classValue(), s, false)))
            << s;

    const rt::Dynamic xmlProgress(rt::make<XMLProgressBarFactory>(xml("<progressUI/>")));
    // The spelling is part of what is checked: this skin mixes in underscores, as in bg_white,
    // where the button skin above has dropShadow.
    EXPECT_EQ(fields(xmlProgress),
              (std::vector<std::string>{"bg", "progress", "white", "min", "max", "width", "height", "bg_white",
                                        "text_multiplier", "text_size", "text_offset", "font"}));
    expectMethods(xmlProgress, progress);
    const rt::Dynamic defaultProgress(rt::make<DefaultProgressBarFactory>(rt::Dynamic(), rt::Dynamic()));
    EXPECT_EQ(fields(defaultProgress), (std::vector<std::string>{"bg", "progress", "white"}));
    expectMethods(defaultProgress, progress);

    const rt::Dynamic xmlScroll(rt::make<XMLScrollFactory>(xml("<scrollUI/>")));
    EXPECT_EQ(fields(xmlScroll),
              (std::vector<std::string>{"bar", "knob", "darkness", "width", "knob_height", "visible"}));
    expectMethods(xmlScroll, scroll);
    const rt::Dynamic defaultScroll(rt::make<scroll::DefaultScrollUI>());
    EXPECT_EQ(fields(defaultScroll), (std::vector<std::string>{"scrollbar_factory", "knob_factory"}));
    expectMethods(defaultScroll, scroll);
    const rt::Dynamic scrollClass = scroll::DefaultScrollUI::staticClassInfo()->classValue();
    // The slider tests rely on these two numbers: with a knob of 10, a 200-pixel track leaves 190
    // pixels of travel.
    EXPECT_EQ(rt::toInt(rt::readMember(scrollClass, "SCROLL", false)), 6);
    EXPECT_EQ(rt::toInt(rt::readMember(scrollClass, "MIN_KNOB", false)), 10);

    const rt::Dynamic stretchClass = StretchDrawableFactory::staticClassInfo()->classValue();
    // Only the first element spells out std::pair, which fixes the type of the list; the others
    // convert to it. The values overlap as bits: 3 | 5 is 7, and each of the four contains 1.
    for (const auto& [name, value] : {std::pair{"CENTER", 1}, {"HORIZONTAL", 3}, {"VERTICAL", 5}, {"ALL", 7}})
        EXPECT_EQ(rt::toInt(rt::readMember(stretchClass, name, false)), value) << name;
    const rt::Dynamic knob(rt::make<KnobDrawableFactory>(image, rect(0, 0, 4, 4).get(), 1, 2, 3, 4));
    expectMethods(knob, {"getWidth", "getMinHeight", "getFullHeight", "makeDrawable", "create", "getHash"});
}

TEST_F(SkinReflectionTest, SkinsAreMadeByNameWithTheirDefaults) {
    // Four arguments are passed: the image and three rectangles. The repeat and include settings
    // are left out, so the runtime has to fill them in.
    const rt::Dynamic stretch =
        rt::createInstance(StretchDrawableFactory::staticClassInfo(),
                           std::vector<rt::Dynamic>{image, rt::Dynamic(rect(0, 0, 32, 32)),
                                                    rt::Dynamic(rect(4, 4, 24, 24)), rt::Dynamic(rect(8, 8, 16, 16))});
    auto* s = stretch.as<StretchDrawableFactory>();
    // Stops here on a wrong type, since the next lines read through the pointer.
    ASSERT_NE(s, nullptr);
    // The defaults are 0 for repeat and -1 for include.
    EXPECT_EQ(std::vector<int32_t>({s->repeat, s->include}), (std::vector<int32_t>{0, -1}));
    // __addRect with the scales left out draws one plain copy.
    const rt::Dynamic builder = rt::Dynamic(rt::make<ScriptTileBuilder>());
    rt::callMethod(stretch, "__addRect",
                   std::vector<rt::Dynamic>{builder, image, rt::Dynamic(3), rt::Dynamic(4), s->tiles->items[0]});
    // The reference stays valid because builder still holds the object that owns the list.
    const std::vector<Piece>& p = builder.as<ScriptTileBuilder>()->pieces;
    ASSERT_EQ(p.size(), 1u);
    EXPECT_FALSE(p[0].hasArgs);

    const rt::Dynamic progress = rt::createInstance(DefaultProgressBarFactory::staticClassInfo(),
                                                    std::vector<rt::Dynamic>{rt::Dynamic(), rt::Dynamic()});
    // Both drawables are null and the third setting is omitted, which gives 255.
    EXPECT_EQ(progress.as<DefaultProgressBarFactory>()->white, 255);
    const rt::Dynamic scroll = rt::createInstance(scroll::DefaultScrollUI::staticClassInfo(), {});
    // With no arguments at all the skin still ends up with a scrollbar factory of its own.
    EXPECT_FALSE(scroll.as<scroll::DefaultScrollUI>()->scrollbar_factory.isNull());
    // A wrong kind written by name is checked where it is used.
    rt::writeMember(scroll, "knob_factory", image, false);
    // The write just above goes through without an error although an image is no knob factory; the
    // cast fails only when createKnob needs the field.
    EXPECT_EQ(errorOf([&] { scroll.as<scroll::DefaultScrollUI>()->createKnob(); }), "Invalid Cast");
}

}  // namespace
}  // namespace quonda::ui::test
