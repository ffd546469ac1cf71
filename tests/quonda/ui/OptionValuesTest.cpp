/*
 * Checks the contract of the option value kinds: the plain ones, whose value operations raise, and
 * the ones backed by an observable, which read and write through it. Each test builds its own
 * options, usually around a Mutable that it keeps hold of, so that a write made through the option
 * can be seen on the observable and the other way round. Two tests also go through static state,
 * the text size and the loaded languages, where the order of setting and reading is part of what
 * is checked. Script-side access by member or class name is covered next to the direct C++ calls.
 */
#include "OptionFixture.h"
#include "quonda/ui/ArrayOptionValue.h"
#include "quonda/ui/BoolValue.h"
#include "quonda/ui/FloatValue.h"
#include "quonda/ui/IntValue.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/MutableFloatValue.h"
#include "quonda/ui/MutableIntValue.h"
#include "quonda/ui/MutableOptionValue.h"
#include "quonda/ui/MutableStringValue.h"
#include "quonda/ui/MutableValue.h"
#include "quonda/ui/OptionValue.h"
#include "quonda/ui/StringValue.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace quonda::ui::test {
namespace {

using common::mutable_::Mutable;

class OptionValuesTest : public OptionFixture {
protected:
    // The loader gets the root element of the parsed text, so the XML must have a single root such
    // as the lang element.
    static void loadLang(const std::string& xml) {
        common::Lang::loadLanguage(platform::Xml::parse(rt::String(xml))->firstElement(), rt::String("data/lang/"));
    }
    // Keeps the order in which reflection reports the fields. The vectors are compared element by
    // element, so a reordered field fails a test just as a missing one does.
    static std::vector<std::string> names(const rt::Dynamic& o) {
        std::vector<std::string> out;
        const rt::Ref<rt::ArrayObj> fields = rt::fieldNames(o);
        for (const rt::Dynamic& v : fields->items) out.push_back(rt::toText(v).str());
        return out;
    }
    // Makes a fresh array on each call. A test that keeps the returned reference can change the
    // items after an option has been built on them.
    static rt::Ref<rt::ArrayObj> list(std::initializer_list<rt::Dynamic> items) {
        auto a = rt::makeArray();
        for (const rt::Dynamic& v : items) a->items.push_back(v);
        return a;
    }
};

TEST_F(OptionValuesTest, TheAbstractKindsRaiseOnTheirOperationsAndNeverNotify) {
    auto b = rt::make<BoolValue>(rt::String("b"));
    auto f = rt::make<FloatValue>(rt::String("f"));
    auto i = rt::make<IntValue>(rt::String("i"), 0, 3);
    auto s = rt::make<StringValue>(rt::String("s"));
    auto o = rt::make<OptionValue>(rt::String("o"));
    EXPECT_THROW(b->getValue(), rt::ScriptException);
    EXPECT_THROW(f->setValue(0.5), rt::ScriptException);
    EXPECT_THROW(i->getValue(), rt::ScriptException);
    EXPECT_THROW(s->setValue(rt::String("x")), rt::ScriptException);
    EXPECT_THROW(o->getOption(), rt::ScriptException);
    EXPECT_THROW(o->setOption(1), rt::ScriptException);
    EXPECT_THROW(o->optionToString(0), rt::ScriptException);
    // By name the error reaches the script as well.
    EXPECT_NE(errorOf([&] { rt::callMethod(rt::Dynamic(o), "getOption", {}); }), "");

    int heard = 0;
    const rt::Dynamic listener = counter(&heard);
    b->addListener(listener);
    // This function object was never added; removing it must do no harm.
    b->removeListener(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1));
    o->addListener(listener);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(s->maxLength(), -1);
    EXPECT_EQ(o->getColor(0), 0);
    EXPECT_EQ(o->getColor(7), 0);
    // The size is read from the static at each call and not kept at construction: the same object
    // answers 16 and then 24.
    text::TextFormat::SIZE = 16;
    EXPECT_EQ(o->getSize(), 16);
    text::TextFormat::SIZE = 24;
    EXPECT_EQ(o->getSize(), 24);
}

TEST_F(OptionValuesTest, ThePipCountIsNeverBelowTheUpperBound) {
    struct Case {
        // The total is the larger of the two numbers: 10 with 25 gives 25, while 10 with 5 is
        // raised to 10. The upper bound itself stays at 10 in every case.
        int32_t max, total, expected;
    } cases[] = {{10, 0, 10}, {10, 25, 25}, {10, 5, 10}, {10, 10, 10}};
    for (const Case& c : cases) {
        auto v = rt::make<IntValue>(rt::String("points"), 0, c.max, c.total);
        EXPECT_EQ(v->total, c.expected) << c.max << " " << c.total;
        EXPECT_EQ(v->maxValue(), c.max);
        EXPECT_EQ(v->minValue(), 0);
    }
    // Omitted by name, the total counts as 0.
    const rt::ClassInfo* info = rt::ClassRegistry::find("com.brellwick.quonda.ui.IntValue");
    ASSERT_NE(info, nullptr);
    // Only id, lower and upper bound are passed, so the 10 expected below comes from the upper
    // bound.
    const std::vector<rt::Dynamic> args{rt::Dynamic("p"), rt::Dynamic(0), rt::Dynamic(10)};
    const rt::Dynamic made = rt::createInstance(info, rt::Args(args));
    EXPECT_EQ(made.as<IntValue>()->total, 10);
}

TEST_F(OptionValuesTest, LabelsAreTheIdWithoutASectionAndFollowTheLanguageWithOne) {
    auto v = rt::make<BoolValue>(rt::String("Volume"));
    // With a default-constructed section no language is consulted and the id itself becomes the
    // text. A null id still gives an observable, but one that holds null.
    rt::Ref<Mutable> plain = v->getLabel(rt::String());
    EXPECT_EQ(textOf(plain.get()), "Volume");
    EXPECT_TRUE(rt::make<OptionValue>(rt::String())->getLabel(rt::String())->get().isNull());

    // The leading >> marks literal text: it is cut off and the rest is shown, even though a
    // section is given.
    auto marked = rt::make<StringValue>(rt::String(">>Shown as is"));
    EXPECT_EQ(textOf(marked->getLabel(rt::String("options")).get()), "Shown as is");

    // No language has the text yet: still an observable, which shows the text once a
    // language has it.
    auto later = rt::make<IntValue>(rt::String("volume"), 0, 5);
    // Taken before the language is loaded on purpose. The same object is read again after setLang,
    // which proves that a label already handed out is updated in place and need not be fetched
    // anew.
    rt::Ref<Mutable> label = later->getLabel(rt::String("options"));
    ASSERT_TRUE(label);
    loadLang(
        "<lang id='en'><section id='options'><text id='volume'>Volume</text></section>"
        "<section id='other'><text id='x'>Other</text></section></lang>");
    common::Lang::setLang(rt::String("en"));
    EXPECT_EQ(textOf(label.get()), "Volume");

    // A reference to another section's text is read first; the whole id is looked up only
    // when that text does not exist.
    EXPECT_EQ(textOf(rt::make<OptionValue>(rt::String("other.x"))->getLabel(rt::String("options")).get()), "Other");
    // Compares addresses, not texts: both lookups of the same section and id must return the one
    // shared observable.
    EXPECT_EQ(rt::make<OptionValue>(rt::String("other.y"))->getLabel(rt::String("options")).get(),
              common::Lang::getText(rt::String("options"), rt::String("other.y")).as<Mutable>());
}

TEST_F(OptionValuesTest, ReflectionListsTheFieldsAndKeepsTheirTypes) {
    auto m = observable(rt::Dynamic(1));
    auto iv = rt::make<MutableIntValue>(rt::String("i"), m, 0, 5);
    EXPECT_EQ(names(rt::Dynamic(rt::make<IntValue>(rt::String("i"), 0, 1))),
              (std::vector<std::string>{"id", "min", "max", "total"}));
    EXPECT_EQ(names(rt::Dynamic(rt::make<BoolValue>(rt::String("b")))), (std::vector<std::string>{"id"}));
    EXPECT_EQ(names(rt::Dynamic(iv)), (std::vector<std::string>{"value", "data", "id", "min", "max", "total"}));
    EXPECT_EQ(names(rt::Dynamic(rt::make<MutableFloatValue>(rt::String("f"), m))),
              (std::vector<std::string>{"value", "data", "min", "delta", "id"}));
    EXPECT_EQ(names(rt::Dynamic(rt::make<ArrayOptionValue>(rt::String("o"), m, rt::Dynamic(list({}))))),
              (std::vector<std::string>{"value", "min", "max", "data", "id"}));
    EXPECT_EQ(names(rt::Dynamic(rt::make<MutableStringValue>(rt::String("s"), m))),
              (std::vector<std::string>{"value", "data", "max_len", "id"}));
    EXPECT_EQ(names(rt::Dynamic(rt::make<MutableValue>(rt::String("v"), m))),
              (std::vector<std::string>{"id", "mutable", "data"}));

    const rt::Dynamic o(iv);
    // A reference field takes only an observable. Anything else leaves it null without raising,
    // and the value field below behaves the same with 3.
    rt::writeMember(o, "min", rt::Dynamic("not observable"), false);
    EXPECT_FALSE(iv->min);
    rt::writeMember(o, "max", rt::Dynamic(m), false);
    EXPECT_EQ(iv->max.get(), m.get());
    // Whole number fields convert by cutting off the fraction, so 7.9 becomes 7 and not 8.
    rt::writeMember(o, "total", rt::Dynamic(7.9), false);
    EXPECT_EQ(iv->total, 7);
    rt::writeMember(o, "value", rt::Dynamic(3), false);
    EXPECT_FALSE(iv->value);
    // Unknown names are treated differently by direction: writing raises, reading gives null.
    EXPECT_EQ(errorOf([&] { rt::writeMember(o, "nothing", rt::Dynamic(1), false); }), "Invalid field:nothing");
    EXPECT_TRUE(rt::readMember(o, "nothing", false).isNull());
    // Without its observable the value fails where it is used.
    EXPECT_THROW(iv->getValue(), rt::ScriptException);
}

TEST_F(OptionValuesTest, NumberedOptionsWrapToTheFarEnd) {
    auto m = observable(rt::Dynamic(1));
    // The range is 0 up to but not including 3, so the valid options are 0, 1 and 2.
    auto v = rt::make<MutableOptionValue>(rt::String("o"), m, rt::Dynamic(), 0, 3, rt::Dynamic());
    struct Case {
        int32_t asked, stored;
    } cases[] = {{-1, 2}, {3, 0}, {7, 0}, {-5, 2}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        v->setOption(c.asked);
        EXPECT_EQ(v->getOption(), c.stored) << c.asked;
    }
    int heard = 0;
    m->addEventListener(Mutable::UPDATED, counter(&heard));
    // Equal bounds leave no valid option, so setOption must not write at all. The observable still
    // holds 2 from the last case above, and the listener sits on it directly to catch a write.
    auto empty = rt::make<MutableOptionValue>(rt::String("o"), m, rt::Dynamic(), 4, 4, rt::Dynamic());
    empty->setOption(0);
    empty->setOption(9);
    EXPECT_EQ(heard, 0);
    // Without a colour function the colour is white; a function that returns null gives 0, as
    // checked at the end.
    EXPECT_EQ(v->getColor(1), 0xFFFFFF);
    // A text that is no observable is no text; a missing text function fails.
    v->values = rt::makeFunction([](rt::Args) { return rt::Dynamic("plain"); }, 1);
    EXPECT_FALSE(v->optionToString(0));
    v->values = rt::Dynamic();
    EXPECT_THROW(v->optionToString(0), rt::ScriptException);
    v->colors = rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1);
    EXPECT_EQ(v->getColor(0), 0);
}

TEST_F(OptionValuesTest, ArrayOptionsReadTheirListsByReference) {
    auto m = observable(rt::Dynamic(0));
    auto options = list({rt::Dynamic("Low"), rt::Dynamic("Mid"), rt::Dynamic(">>High")});
    // Two colours for three options do not match, so the list is not used: option 1 gets white and
    // not the 2 stored at its index.
    auto twoColours = rt::make<ArrayOptionValue>(rt::String("q"), m, rt::Dynamic(options),
                                                 rt::Dynamic(list({rt::Dynamic(1), rt::Dynamic(2)})));
    EXPECT_EQ(twoColours->max, 3);
    EXPECT_EQ(twoColours->getColor(1), 0xFFFFFF);
    auto colours = list({rt::Dynamic(0x111111), rt::Dynamic(0x222222), rt::Dynamic(0x333333)});
    auto v = rt::make<ArrayOptionValue>(rt::String("q"), m, rt::Dynamic(options), rt::Dynamic(colours));
    EXPECT_EQ(v->getColor(1), 0x222222);
    EXPECT_EQ(textOf(v->optionToString(0).get()), "Low");
    EXPECT_EQ(textOf(v->optionToString(2).get()), "High");
    // The option holds the same array, so a replaced entry shows at once. The bound was taken at
    // construction, though: after the push there are four entries but max stays 3, and asking for
    // 3 wraps to 0.
    options->items[0] = rt::Dynamic("Lowest");
    options->items.push_back(rt::Dynamic("Extra"));
    EXPECT_EQ(textOf(v->optionToString(0).get()), "Lowest");
    EXPECT_EQ(v->max, 3);
    v->setOption(3);
    EXPECT_EQ(v->getOption(), 0);
    v->setOption(-1);
    EXPECT_EQ(v->getOption(), 2);

    // Past the end the result is an observable holding null, not a null reference, so the caller
    // can read it without a check.
    rt::Ref<Mutable> outside = ArrayOptionValue::getValue(rt::Dynamic(options), 5);
    ASSERT_TRUE(outside);
    EXPECT_TRUE(outside->get().isNull());
    EXPECT_EQ(ArrayOptionValue::getCol(rt::Dynamic(colours), 9), 0);
    EXPECT_EQ(ArrayOptionValue::getCol(rt::Dynamic(colours), -1), 0);
    EXPECT_EQ(errorOf([&] { rt::make<ArrayOptionValue>(rt::String("q"), m, rt::Dynamic()); }), "Null Object Reference");
}

TEST_F(OptionValuesTest, ObservableKindsConvertWhatTheyReadAndWrite) {
    auto held = observable(rt::Dynamic(15));
    // Maps the held range 10 to 20 onto 0 to 1: 15 reads as (15 - 10) / 10 = 0.5. Writing does not
    // clamp, so 1.5 stores 10 + 1.5 * 10 = 25.
    auto f = rt::make<MutableFloatValue>(rt::String("f"), held, 10, 20);
    EXPECT_DOUBLE_EQ(f->getValue(), 0.5);
    f->setValue(1.5);
    EXPECT_DOUBLE_EQ(rt::toNumber(held->get()), 25);
    auto plain = rt::make<MutableFloatValue>(rt::String("f"), observable(rt::Dynamic(0.25)));
    EXPECT_DOUBLE_EQ(plain->getValue(), 0.25);

    auto n = observable(rt::Dynamic(0));
    // The check function receives the option and the asked value, and its result is what gets
    // stored: 4 goes in, 5 is held. A null result is stored so that it reads back as 0.
    auto i = rt::make<MutableIntValue>(rt::String("i"), n, 0, 10, 0,
                                       rt::makeFunction(
                                           [](rt::Args a) {
                                               EXPECT_NE(a[0].as<MutableIntValue>(), nullptr);
                                               return rt::Dynamic(rt::toInt(a[1]) + 1);
                                           },
                                           2));
    i->setValue(4);
    EXPECT_EQ(i->getValue(), 5);
    i->checkValue = rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 2);
    i->setValue(4);
    EXPECT_EQ(i->getValue(), 0);
    EXPECT_EQ(rt::make<MutableIntValue>(rt::String("i"), observable(rt::Dynamic()), 0, 1)->getValue(), 0);

    EXPECT_FALSE(rt::make<MutableBoolValue>(rt::String("b"), observable(rt::Dynamic()))->getValue());
    EXPECT_TRUE(rt::make<MutableBoolValue>(rt::String("b"), observable(rt::Dynamic(2)))->getValue());
    EXPECT_FALSE(rt::make<MutableBoolValue>(rt::String("b"), observable(rt::Dynamic(0)))->getValue());

    auto text = rt::make<MutableStringValue>(rt::String("s"), observable(rt::Dynamic(12)));
    EXPECT_EQ(text->getValue().str(), "12");
    EXPECT_EQ(text->maxLength(), -1);
    EXPECT_EQ(rt::make<MutableStringValue>(rt::String("s"), observable(rt::Dynamic()), 8)->maxLength(), 8);
    // A held null stays a null string and is not turned into text.
    EXPECT_TRUE(rt::make<MutableStringValue>(rt::String("s"), observable(rt::Dynamic()))->getValue().isNull());
}

// The row's text of a number that no 64-bit whole number holds: written as it stands, not
// as the -9223372036854775808 that rounding it gave.
TEST_F(OptionValuesTest, AWideNumberOptionShowsAHugeValueAsItStands) {
    const struct {
        double held;
        const char* shown;
    } cases[] = {{1e38, "1e+38"}, {-1e38, "-1e+38"}, {12.5, "13"}, {-30, "-30"}};
    for (const auto& c : cases) {
        // The row shows the held number and not its share of the range: 12.5 rounds to 13,
        // although getValue would scale it by the bounds. The huge values also lie outside -30 to
        // 50 and are shown unclamped.
        auto f = rt::make<MutableFloatValue>(rt::String("brightness"), observable(rt::Dynamic(c.held)), -30, 50);
        EXPECT_EQ(f->valueText(), c.shown) << c.held;
    }
}

TEST_F(OptionValuesTest, ListenersHangOnTheObservableAndHearOnlyRealChanges) {
    // Both options share this one observable, so a write through either reaches the listeners
    // added through both.
    auto setting = observable(rt::Dynamic(true));
    auto a = rt::make<MutableBoolValue>(rt::String("a"), setting);
    auto b = rt::make<MutableBoolValue>(rt::String("b"), setting);
    int heardA = 0, heardB = 0;
    // Kept in a variable because removal needs the same function object that was added.
    const rt::Dynamic la = counter(&heardA);
    a->addListener(la);
    // Adding the same listener twice must count once: the change below raises heardA to 1, not 2.
    a->addListener(la);
    b->addListener(counter(&heardB));
    // The observable already holds true, so nothing is announced.
    a->setValue(true);
    EXPECT_EQ(heardA, 0);
    b->setValue(false);
    EXPECT_EQ(heardA, 1);
    EXPECT_EQ(heardB, 1);
    // One removal is enough despite the two adds, and it leaves the listener added through b in
    // place.
    a->removeListener(la);
    a->setValue(true);
    EXPECT_EQ(heardA, 1);
    EXPECT_EQ(heardB, 2);
}

}  // namespace
}  // namespace quonda::ui::test
