/*
 * Tests that pin down how the keyframe kinds are built, printed, saved, loaded, blended and
 * applied to a display object. Keyframes are made either by registered class name, as a script
 * would make them, or directly with their constructor. The helpers turn a keyframe into text, a
 * list of saved attributes or a list of reflected fields, so that whole states can be compared at
 * once. Application is measured by the fixture's callback counters, which add up through a test,
 * so its statements depend on their order. Errors are compared by the text a script would see.
 */
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "LerpFixture.h"
#include "platform/Xml.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/CenterKeyframe.h"
#include "quonda/lerp/keyframe/ColorKeyframe.h"
#include "quonda/lerp/keyframe/DarkenKeyframe.h"
#include "quonda/lerp/keyframe/HSVKeyframe.h"
#include "quonda/lerp/keyframe/NullKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/RotationKeyframe.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "quonda/lerp/keyframe/ShakeKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/lerp/keyframe/YKeyframe.h"

namespace quonda::lerp::test {
namespace {

using namespace keyframe;

// Kinds are registered under this prefix; byName and emptyOf put it before the short class name.
constexpr const char* kPackage = "com.brellwick.quonda.lerp.keyframe.";

// Constructs through the class registry, so arguments pass the same conversions and defaults as in
// a script call. Arguments left off the end take their registered defaults. The name has to be
// that of a registered kind.
rt::Ref<Keyframe> byName(const std::string& cls, std::vector<rt::Dynamic> args = {}) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(kPackage + cls);
    EXPECT_NE(c, nullptr) << cls;
    return rt::Ref<Keyframe>(c->construct(rt::Args(args.data(), args.size())).as<Keyframe>());
}

// Allocates the kind without running its constructor, so constructor defaults such as an alpha of
// 1 are not set.
rt::Ref<Keyframe> emptyOf(const std::string& cls) {
    return rt::Ref<Keyframe>(rt::createEmptyInstance(rt::ClassRegistry::find(kPackage + cls)).as<Keyframe>());
}

// The attributes of an element as "name=value" in their order.
std::vector<std::string> attributes(platform::Xml& e) {
    std::vector<std::string> out;
    // The array is kept in a local because the loop below walks its items; a temporary here could
    // be gone before the first step.
    const rt::Dynamic names = e.attributeNames();
    for (const rt::Dynamic& n : names.as<rt::ArrayObj>()->items)
        out.push_back(n.asString().str() + "=" + e.get(n.asString()).asString().str());
    return out;
}

// Saves onto a new element, so the result holds just what this one call wrote, in writing order.
std::vector<std::string> saved(Keyframe& k) {
    rt::Ref<platform::Xml> e = platform::Xml::createElement(rt::String("key"));
    k.save(e.get());
    return attributes(*e);
}

using KeyframeKindsTest = LerpFixture;

// Every kind made by name: its defaults, its text, and that at its defaults it saves nothing.
TEST_F(KeyframeKindsTest, KindsMadeByNameHoldTheirDefaults) {
    struct Case {
        const char* cls;
        const char* text;
    };
    // The text is a tag, the frame and then the values: a lone value stands bare, a group stands
    // in brackets. Scales and colour multipliers start at 1 because that leaves the target as it
    // is, while offsets start at 0.
    const Case cases[] = {
        {"AlphaKeyframe", "ALPHA 0 1"},
        {"DarkenKeyframe", "DARKEN 0 1"},
        {"RotationKeyframe", "ROT 0 0"},
        {"XKeyframe", "X 0 0"},
        {"YKeyframe", "Y 0 0"},
        {"NullKeyframe", "NULL 0"},
        {"PositionKeyframe", "POS 0 [0,0]"},
        {"CenterKeyframe", "CEN 0 [0,0]"},
        {"ScaleKeyframe", "SCALE 0 [1,1]"},
        {"ShakeKeyframe", "SHAKE 0 0 [1,0]"},
        {"ColorKeyframe", "COLOR 0 [1,1,1] [0,0,0]"},
        {"HSVKeyframe", "HSV 0 [0,0,0,0]"},
    };
    for (const Case& c : cases) {
        rt::Ref<Keyframe> k = byName(c.cls);
        ASSERT_TRUE(k) << c.cls;
        EXPECT_EQ(k->toString().str(), c.text);
        // Conversion of a wrapped value must end in the same text as the direct call.
        EXPECT_EQ(rt::toText(rt::Dynamic(k)).str(), c.text);
        // The shake kind is left out because its save raises an error even at the defaults; the
        // error test below covers it.
        if (std::string(c.cls) != "ShakeKeyframe") {
            EXPECT_TRUE(saved(*k).empty()) << c.cls;
        }
    }
    // A null argument takes the default too.
    EXPECT_EQ(byName("AlphaKeyframe", {rt::Dynamic()})->toString().str(), "ALPHA 0 1");
    // One argument sets red, and the five after it keep their defaults.
    EXPECT_EQ(byName("ColorKeyframe", {rt::Dynamic(0.5)})->toString().str(), "COLOR 0 [0.5,1,1] [0,0,0]");
}

// A tween's start keyframe is made without the constructor: every number 0.
TEST_F(KeyframeKindsTest, KindsMadeWithoutTheirConstructorHoldZeros) {
    // The same kind made by its constructor reads "ALPHA 0 1", so the second 0 shows that the
    // constructor did not run.
    EXPECT_EQ(emptyOf("AlphaKeyframe")->toString().str(), "ALPHA 0 0");
    EXPECT_EQ(emptyOf("ScaleKeyframe")->toString().str(), "SCALE 0 [0,0]");
    EXPECT_EQ(emptyOf("ShakeKeyframe")->toString().str(), "SHAKE 0 0 [0,0]");
    EXPECT_EQ(emptyOf("ColorKeyframe")->toString().str(), "COLOR 0 [0,0,0] [0,0,0]");
}

TEST_F(KeyframeKindsTest, NumberTextFollowsFifteenDigits) {
    // The angle is held in radians and only the text form turns it into degrees: pi/2 prints as
    // 90.
    EXPECT_EQ(rt::make<RotationKeyframe>(M_PI / 2)->toString().str(), "ROT 0 90");
    // The saved attribute stays in radians. To fifteen digits pi/2 is 1.57079632679490, and the
    // trailing zero is dropped.
    EXPECT_EQ(saved(*rt::make<RotationKeyframe>(M_PI / 2)), std::vector<std::string>{"rotation=1.5707963267949"});
    auto a = rt::make<AlphaKeyframe>(0.5);
    a->frame = 12;
    EXPECT_EQ(a->toString().str(), "ALPHA 12 0.5");
    EXPECT_EQ(rt::make<XKeyframe>(1.0 / 3)->toString().str(), "X 0 0.333333333333333");
    // Small numbers switch to an exponent of at least two digits, so 1e-5 prints as 1e-05.
    EXPECT_EQ(rt::make<YKeyframe>(1e-5)->toString().str(), "Y 0 1e-05");
    EXPECT_EQ(rt::make<PositionKeyframe>(1.5, -2)->toString().str(), "POS 0 [1.5,-2]");
    // Saved, a negative zero is a plain 0; the text form keeps its sign.
    EXPECT_EQ(saved(*rt::make<XKeyframe>(-12.5)), std::vector<std::string>{"x=-12.5"});
    EXPECT_EQ(saved(*rt::make<AlphaKeyframe>(-0.0)), std::vector<std::string>{"alpha=0"});
    // The sign survives here because the text form prints the stored number itself.
    EXPECT_EQ(rt::make<AlphaKeyframe>(-0.0)->toString().str(), "ALPHA 0 -0");
}

TEST_F(KeyframeKindsTest, SaveWritesOnlyValuesOffTheirDefaults) {
    // The second scale equals its default of 1, so no attribute is written for it.
    EXPECT_EQ(saved(*rt::make<ScaleKeyframe>(2, 1)), std::vector<std::string>{"sx=2"});
    EXPECT_EQ(saved(*rt::make<CenterKeyframe>(3, 4)), (std::vector<std::string>{"x=3", "y=4"}));
    EXPECT_EQ(saved(*rt::make<ColorKeyframe>(0.5)), std::vector<std::string>{"red=0.5"});
    // The first three arguments are the multipliers and the next three the added amounts, so the
    // fifth is the green addition.
    EXPECT_EQ(saved(*rt::make<ColorKeyframe>(1, 1, 1, 0, 0.25)), std::vector<std::string>{"greenAdd=0.25"});
    // Attributes come out in the order of the arguments: the third is saturation, the fourth hue.
    // Both zeros before them are defaults and are skipped.
    EXPECT_EQ(saved(*rt::make<HSVKeyframe>(0, 0, -100, 30)), (std::vector<std::string>{"saturation=-100", "hue=30"}));
    // NaN is unequal to every number, the default included, so it counts as off its default and is
    // written.
    EXPECT_EQ(saved(*rt::make<AlphaKeyframe>(NAN)), std::vector<std::string>{"alpha=nan"});
}

TEST_F(KeyframeKindsTest, LoadReadsTheLeadingNumberOfPresentAttributes) {
    // One element carries attributes for several kinds; each load below picks out the names its
    // own kind knows and ignores the others.
    rt::Ref<platform::Xml> e =
        platform::Xml::parse(rt::String(R"(<key blue="2" x="0.5px" sx="abc" alpha=" 7"/>)"))->firstElement();
    auto c = rt::make<ColorKeyframe>();
    // Blue is the one colour attribute present, so the other five numbers keep what the
    // constructor gave them.
    c->load(e.get());
    EXPECT_EQ(c->toString().str(), "COLOR 0 [1,1,2] [0,0,0]");
    auto p = rt::make<PositionKeyframe>(1, 9);
    p->load(e.get());
    // Parsing stops at the first character that cannot belong to the number: "0.5px" gives 0.5.
    EXPECT_EQ(p->x, 0.5);
    EXPECT_EQ(p->y, 9);  // absent: kept
    auto s = rt::make<ScaleKeyframe>();
    s->load(e.get());
    // A present attribute with no leading number gives NaN instead of keeping the old value; only
    // an absent one does that.
    EXPECT_TRUE(std::isnan(s->scaleX));
    EXPECT_EQ(s->scaleY, 1);
    EXPECT_EQ(saved(*s), std::vector<std::string>{"sx=nan"});
    auto a = rt::make<AlphaKeyframe>(0.25);
    a->load(e.get());
    // Leading white space is skipped, and the value that was there before, 0.25, is overwritten.
    EXPECT_EQ(a->alpha, 7);
    // Round trip of a saved keyframe.
    auto h = rt::make<HSVKeyframe>(1.0 / 3, -2, 0, 720);
    // The third value is 0, its default, so it is not written and comes back from the constructor
    // of the second keyframe.
    rt::Ref<platform::Xml> out = platform::Xml::createElement(rt::String("key"));
    h->save(out.get());
    auto back = rt::make<HSVKeyframe>();
    back->load(out.get());
    // Compared as text because 1/3 is saved with fifteen digits, which does not give back the same
    // double but does give the same text.
    EXPECT_EQ(back->toString().str(), h->toString().str());
}

TEST_F(KeyframeKindsTest, InterpBlendsLinearlyWithoutClampingAndCopyMovesTheFrame) {
    auto a = rt::make<AlphaKeyframe>(0);
    auto b = rt::make<AlphaKeyframe>(1);
    // Both ends get a frame other than 0, so the frame of 0 in the result shows that a blend
    // inherits neither.
    a->frame = 3;
    b->frame = 8;
    // The temporary returned by interp lives to the end of this statement, long enough for the new
    // reference to take hold of the same object.
    auto quarter = rt::Ref<AlphaKeyframe>(dynamic_cast<AlphaKeyframe*>(a->interp(b.get(), 0.25).get()));
    EXPECT_EQ(quarter->alpha, 0.25);
    EXPECT_EQ(quarter->frame, 0);
    // A fraction past 1 overshoots the target: 0 + (1 - 0) * 1.5 = 1.5.
    EXPECT_EQ(dynamic_cast<AlphaKeyframe&>(*a->interp(b.get(), 1.5)).alpha, 1.5);
    EXPECT_EQ(dynamic_cast<AlphaKeyframe&>(*a->interp(b.get(), 0)).alpha, 0);

    // Angles are not wrapped: 350 to 10 degrees passes through 180.
    auto r =
        rt::make<RotationKeyframe>(6.10865238198015)->interp(rt::make<RotationKeyframe>(0.174532925199433).get(), 0.5);
    // The inputs are 350 and 10 degrees in radians. Their plain mean is 180 degrees; the short way
    // round would have ended at 0.
    EXPECT_NEAR(dynamic_cast<RotationKeyframe&>(*r).rotation, M_PI, 1e-9);

    // Red runs from 1 to 0, so 1.5 of the way lands at 1 - 1.5 = -0.5, below the range of a
    // visible colour and still not clamped.
    auto c = rt::make<ColorKeyframe>(1)->interp(rt::make<ColorKeyframe>(0).get(), 1.5);
    EXPECT_EQ(dynamic_cast<ColorKeyframe&>(*c).red, -0.5);
    // Halfway, the phase goes from 0 to 2 and gives 1, the x amplitude from 1 to 3 gives 2, and
    // the y amplitude from 0 to 4 gives 2. The flag cannot be blended; here the result has the
    // start's true, not the target's false.
    auto s =
        rt::make<ShakeKeyframe>(0, 1, 0, 0, 0, true)->interp(rt::make<ShakeKeyframe>(2, 3, 4, 5, 6, false).get(), 0.5);
    EXPECT_EQ(s->toString().str(), "SHAKE 0 1 [2,2]");
    EXPECT_TRUE(dynamic_cast<ShakeKeyframe&>(*s).abs);

    auto p = rt::make<PositionKeyframe>(1, 2);
    p->frame = 3;
    auto q = rt::make<PositionKeyframe>(9, 9);
    q->frame = 4;
    // Takes over the values of the other keyframe but keeps its own frame, 4 and not 3.
    q->set(p.get());
    EXPECT_EQ(q->toString().str(), "POS 4 [1,2]");
    // The frame of a copy is the argument, whatever the frame of the source.
    rt::Ref<Keyframe> moved = p->copy(7);
    EXPECT_EQ(moved->toString().str(), "POS 7 [1,2]");
    // Writing to the copy must leave the source as it was, so the two share no state.
    dynamic_cast<PositionKeyframe&>(*moved).x = 5;
    EXPECT_EQ(p->toString().str(), "POS 3 [1,2]");
}

// An alpha kind of its own that blends otherwise: the tracks must keep asking its interp.
class SquaredAlphaKeyframe : public AlphaKeyframe {
    // Gives the test kind a runtime class of its own, distinct from that of its parent.
    RT_CLASS(SquaredAlphaKeyframe)
public:
    using AlphaKeyframe::AlphaKeyframe;
    // Squares the fraction before the linear blend, so halfway from 0 to 1 gives 0.25 where the
    // parent gives 0.5. That difference shows which interp was asked.
    rt::Ref<Keyframe> interp(Keyframe* to, double x) override { return AlphaKeyframe::interp(to, x * x); }
};
// Names AlphaKeyframe as the parent and gives the single constructor argument the same default of
// 1.
void SquaredAlphaKeyframe::reflect(rt::ClassBuilder<SquaredAlphaKeyframe>& c) {
    c.name("test.SquaredAlphaKeyframe").parent<AlphaKeyframe>().ctor<double>({rt::Dynamic(1.0)});
}

// Every field of the keyframe as text, by name.
std::vector<std::string> fieldTexts(Keyframe& k) {
    // Reads the fields by reflection because toString leaves some out: the shake text has no base
    // point and no flag. As text, two NaN values also compare equal. A temporary keyframe may be
    // passed, since it outlives the call.
    std::vector<std::string> out;
    const rt::Dynamic self(static_cast<rt::RefObj*>(&k));
    const rt::Ref<rt::ArrayObj> names = rt::fieldNames(self);
    for (const rt::Dynamic& n : names->items)
        out.push_back(n.asString().str() + "=" + rt::toText(rt::readMember(self, n.asString().str(), false)).str());
    return out;
}

TEST_F(KeyframeKindsTest, ABlendInPlaceIsTheBlendInterpMakes) {
    // Each row holds a kind, the arguments of the start and those of the target. Start and target
    // differ in every argument, so a field left unblended shows up in the comparison.
    const std::vector<std::tuple<std::string, std::vector<rt::Dynamic>, std::vector<rt::Dynamic>>> kinds = {
        {"AlphaKeyframe", {rt::Dynamic(0.2)}, {rt::Dynamic(0.9)}},
        {"CenterKeyframe", {rt::Dynamic(1), rt::Dynamic(2)}, {rt::Dynamic(-3), rt::Dynamic(40)}},
        {"ColorKeyframe",
         {rt::Dynamic(1), rt::Dynamic(0.5), rt::Dynamic(0), rt::Dynamic(0.1), rt::Dynamic(0.2), rt::Dynamic(0.3)},
         {rt::Dynamic(0), rt::Dynamic(2), rt::Dynamic(1), rt::Dynamic(-1), rt::Dynamic(0), rt::Dynamic(9)}},
        {"DarkenKeyframe", {rt::Dynamic(1)}, {rt::Dynamic(0.25)}},
        {"HSVKeyframe", {rt::Dynamic(0.1), rt::Dynamic(0.2), rt::Dynamic(0.3), rt::Dynamic(0)},
         {rt::Dynamic(-1), rt::Dynamic(2), rt::Dynamic(0), rt::Dynamic(360)}},
        {"NullKeyframe", {}, {}},
        {"PositionKeyframe", {rt::Dynamic(5), rt::Dynamic(-5)}, {rt::Dynamic(50), rt::Dynamic(7)}},
        {"RotationKeyframe", {rt::Dynamic(0)}, {rt::Dynamic(3)}},
        {"ScaleKeyframe", {rt::Dynamic(1), rt::Dynamic(2)}, {rt::Dynamic(3), rt::Dynamic(0.5)}},
        {"ShakeKeyframe", {rt::Dynamic(0), rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3), rt::Dynamic(4), rt::Dynamic(1)},
         {rt::Dynamic(5), rt::Dynamic(6), rt::Dynamic(7), rt::Dynamic(8), rt::Dynamic(9), rt::Dynamic(0)}},
        {"XKeyframe", {rt::Dynamic(-2)}, {rt::Dynamic(8)}},
        {"YKeyframe", {rt::Dynamic(4)}, {rt::Dynamic(0)}},
    };
    for (const auto& [cls, fromArgs, toArgs] : kinds) {
        rt::Ref<Keyframe> from = byName(cls, fromArgs);
        rt::Ref<Keyframe> to = byName(cls, toArgs);
        // Neither frame is 0, and the output begins at frame 9. A match with interp, whose result
        // has frame 0, therefore needs the in-place blend to reset the frame as well.
        from->frame = 2;
        to->frame = 6;
        // An earlier blend, with every value and its frame elsewhere.
        rt::Ref<Keyframe> out = to->copy(9);
        // The output is reused from one fraction to the next, so anything left from an earlier
        // blend would show. The fractions lie inside the range, before its start and past its end.
        for (double x : {0.3, -0.5, 1.75}) {
            ASSERT_TRUE(from->interpInto(to.get(), x, *out)) << cls;
            EXPECT_EQ(fieldTexts(*out), fieldTexts(*from->interp(to.get(), x))) << cls << " at " << x;
        }
        // Into a keyframe of another kind it writes nothing.
        auto other = rt::make<XKeyframe>(7);
        other->frame = 3;
        // For XKeyframe this output is of the right kind and would be blended into, so the refusal
        // is not asked for there.
        if (cls != "XKeyframe") {
            EXPECT_FALSE(from->interpInto(to.get(), 0.5, *other)) << cls;
        }
        // A refused blend leaves both the value and the frame alone.
        EXPECT_EQ(other->toString().str(), "X 3 7");
    }

    // A kind derived from one of these blends its own way, in place never.
    rt::registerClass<SquaredAlphaKeyframe>();
    // Made after the class is registered just above.
    auto squared = rt::make<SquaredAlphaKeyframe>(0);
    auto one = rt::make<SquaredAlphaKeyframe>(1);
    EXPECT_EQ(dynamic_cast<AlphaKeyframe&>(*squared->interp(one.get(), 0.5)).alpha, 0.25);
    auto plain = rt::make<AlphaKeyframe>(0.75);
    // False means nothing was blended, so a caller has to turn to interp. Here the receiver is the
    // derived kind, and a linear blend would skip its override.
    EXPECT_FALSE(squared->interpInto(one.get(), 0.5, *plain));
    // The receiver is a plain alpha kind this time, but the keyframe to write into is a derived
    // one, and that is refused too.
    EXPECT_FALSE(rt::make<AlphaKeyframe>(0)->interpInto(one.get(), 0.5, *one));
    EXPECT_EQ(plain->alpha, 0.75);
    EXPECT_EQ(one->alpha, 1);

    // A target of another kind raises what interp raises.
    auto alpha = rt::make<AlphaKeyframe>(0);
    // A wrong output gives false, a wrong target raises. The output is a proper copy here, so the
    // error can come from the target alone.
    EXPECT_EQ(errorOf([&] { alpha->interpInto(rt::make<XKeyframe>().get(), 0.5, *alpha->copy(0)); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { alpha->interpInto(nullptr, 0.5, *alpha->copy(0)); }), "Null Object Reference");
}

TEST_F(KeyframeKindsTest, ApplyWritesOnlyChangesAndReadsBackWhatItWrote) {
    // The counters start at 0 and are not reset below, so each expected count includes the changes
    // before it.
    rt::Ref<display::Animatable> o = counted();
    // The object already has an alpha of 1, so nothing is written and no callback runs.
    rt::make<AlphaKeyframe>(1)->apply(rt::Dynamic(o));
    EXPECT_EQ(colourChanges, 0);
    rt::make<AlphaKeyframe>(0.5)->apply(rt::Dynamic(o));
    EXPECT_EQ(colourChanges, 1);
    EXPECT_EQ(o->colorTransform->alpha, 0.5);

    rt::make<ColorKeyframe>(1, 0.5, 1)->apply(rt::Dynamic(o));
    // Only green differs from what the object holds, so three multipliers cost one callback.
    EXPECT_EQ(colourChanges, 2);
    rt::make<HSVKeyframe>(10, 20, 30, 40)->apply(rt::Dynamic(o));
    // The callback runs once for each changed value, not once for each apply: four new values take
    // the count from 2 to 6.
    EXPECT_EQ(colourChanges, 6);
    EXPECT_EQ(o->colorTransform->green, 0.5);  // the HSV kind leaves the tint alone
    EXPECT_EQ(o->colorTransform->alpha, 0.5);  // and neither colour kind touches alpha

    // Read from the object and applied back: no change, no callback.
    for (const char* cls : {"AlphaKeyframe", "RotationKeyframe", "XKeyframe", "YKeyframe", "PositionKeyframe",
                            "CenterKeyframe", "ScaleKeyframe", "ColorKeyframe", "HSVKeyframe"}) {
        // The darken kind is not in this list because it writes one value to three multipliers,
        // which do change while they differ from each other.
        rt::Ref<Keyframe> k = byName(cls);
        k->setFromObject(rt::Dynamic(o));
        const int before = colourChanges + placementChanges;
        k->apply(rt::Dynamic(o));
        EXPECT_EQ(colourChanges + placementChanges, before) << cls;
    }

    // Darkness is read from red alone and written to all three multipliers.
    auto dark = rt::make<DarkenKeyframe>();
    // Red is 1 and green 0.5 at this point, so the darkness read is 1. Applying it changes green
    // alone and adds one callback, the seventh.
    dark->setFromObject(rt::Dynamic(o));
    dark->apply(rt::Dynamic(o));
    EXPECT_EQ(o->colorTransform->green, 1);
    EXPECT_EQ(colourChanges, 7);

    rt::make<PositionKeyframe>(3, 4)->apply(rt::Dynamic(o));
    rt::make<CenterKeyframe>(5, 6)->apply(rt::Dynamic(o));
    rt::make<ScaleKeyframe>(2, 1)->apply(rt::Dynamic(o));
    // Two changes for the position, two for the centre and one for the scale, whose second factor
    // was already 1.
    EXPECT_EQ(placementChanges, 5);
    EXPECT_EQ(o->transform->x, 3);
    EXPECT_EQ(o->transform->center_y, 6);
    EXPECT_EQ(o->transform->scaleX, 2);
    // A NaN is always a change.
    rt::make<XKeyframe>(NAN)->apply(rt::Dynamic(o));
    rt::make<XKeyframe>(NAN)->apply(rt::Dynamic(o));
    // NaN differs even from itself, so the second apply writes again, and both are counted: 5 + 2
    // = 7.
    EXPECT_EQ(placementChanges, 7);
}

TEST_F(KeyframeKindsTest, DarknessSetsTheThreeMultipliers) {
    rt::Ref<display::Animatable> o = counted();
    DarkenKeyframe::setDarkness(o.get(), 0.5);
    // Red, green and blue each go from 1 to 0.5 with a callback of their own; the second call
    // finds them equal and is silent.
    EXPECT_EQ(colourChanges, 3);
    DarkenKeyframe::setDarkness(o.get(), 0.5);
    EXPECT_EQ(colourChanges, 3);
    EXPECT_EQ(o->colorTransform->alpha, 1);

    auto fresh = rt::make<display::Animatable>();
    // The amount is subtracted from the present value and the new value is returned: 1 - 0.25 =
    // 0.75.
    EXPECT_EQ(DarkenKeyframe::addDarkness(fresh.get(), 0.25), 0.75);
    // 0.75 - 1 would be negative, so the result stops at 0.
    EXPECT_EQ(DarkenKeyframe::addDarkness(fresh.get(), 1), 0);
    // Nothing stops it at 1 on the way up: 1 - (-0.5) = 1.5.
    EXPECT_EQ(DarkenKeyframe::addDarkness(rt::make<display::Animatable>().get(), -0.5), 1.5);

    fresh->colorTransform->red = 0.2;
    auto d = rt::make<DarkenKeyframe>();
    d->setFromObject(rt::Dynamic(fresh));
    EXPECT_EQ(d->darken, 0.2);

    // By name, a target that is no display object arrives as null.
    const rt::Dynamic cls = classOf<DarkenKeyframe>();
    // The keyframe is a valid object but not a display one. The conversion of the argument turns
    // it into null, so the error is that of a null and not of a cast.
    const rt::Dynamic args[] = {rt::Dynamic(rt::make<AlphaKeyframe>()), rt::Dynamic(0.5)};
    EXPECT_EQ(errorOf([&] { rt::callMethod(cls, "setDarkness", rt::Args(args, 2)); }), "Null Object Reference");
}

TEST_F(KeyframeKindsTest, ShakeDisplacesAlongItsAmplitudes) {
    // The phase, the two amplitudes and the flag, then the position expected for a base point of
    // (10, 20).
    struct Case {
        double ct, dx, dy;
        bool abs;
        double x, y;
    };
    // The results follow base + amplitude * sin(phase). With an amplitude of 3, a phase of pi/2
    // gives 10 + 3 = 13 and -pi/2 gives 7; with the flag set the offset loses its sign and gives
    // 13 again.
    const Case cases[] = {
        {0, 3, 2, false, 10, 20},         // phase 0: on the base point
        {M_PI / 2, 3, 0, false, 13, -1},  // y has no amplitude: left alone
        {-M_PI / 2, 3, 0, true, 13, -1},  // folded to the amplitude's side
        {-M_PI / 2, 3, 0, false, 7, -1}, {M_PI / 2, 0, 2, false, -1, 22},
    };
    for (const Case& c : cases) {
        auto o = rt::make<display::Animatable>();
        // A start of -1 lies away from the base point, so an axis that was not written can be told
        // from one that was.
        o->transform->x = -1;
        o->transform->y = -1;
        rt::make<ShakeKeyframe>(c.ct, c.dx, c.dy, 10, 20, c.abs)->apply(rt::Dynamic(o));
        EXPECT_NEAR(o->transform->x, c.x, 1e-12) << c.ct << " " << c.dx;
        EXPECT_NEAR(o->transform->y, c.y, 1e-12) << c.ct << " " << c.dy;
    }
    // Without amplitudes the target is never reached.
    rt::make<ShakeKeyframe>(1, 0, 0)->apply(rt::Dynamic());
    // Reading an object restarts the phase, even when the read fails.
    auto s = rt::make<ShakeKeyframe>(5, 2, 3);
    // The phase was 5. It is reset before the object is cast, so the failing cast comes too late
    // to keep it.
    EXPECT_EQ(errorOf([&] { s->setFromObject(rt::Dynamic(rt::make<AlphaKeyframe>())); }), "Invalid Cast");
    EXPECT_EQ(s->ct, 0);
    // abs by name is true for a non-zero integer value.
    const rt::Dynamic half[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(),
                                rt::Dynamic(), rt::Dynamic(), rt::Dynamic(0.5)};
    // As an integer 0.5 becomes 0, hence false. The five nulls before it take their defaults.
    EXPECT_FALSE(dynamic_cast<ShakeKeyframe&>(*byName("ShakeKeyframe", std::vector<rt::Dynamic>(half, half + 6))).abs);
    const rt::Dynamic two[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(),
                               rt::Dynamic(), rt::Dynamic(), rt::Dynamic(2)};
    EXPECT_TRUE(dynamic_cast<ShakeKeyframe&>(*byName("ShakeKeyframe", std::vector<rt::Dynamic>(two, two + 6))).abs);
}

TEST_F(KeyframeKindsTest, PackedColours) {
    // Each byte is divided by 255: 0x33 is 51 and gives 0.2, 0x66 gives 0.4 and 0x99 gives 0.6.
    auto k = ColorKeyframe::fromInt(0x336699);
    EXPECT_EQ(k->toString().str(), "COLOR 0 [0.2,0.4,0.6] [0,0,0]");
    // The top byte plays no part, so a colour with its high bits set gives the same keyframe.
    EXPECT_EQ(ColorKeyframe::fromInt(static_cast<int32_t>(0xFF336699u))->toString().str(), k->toString().str());
    // The second argument replaces 255 as the divisor of the multipliers: 255 / 128 = 1.9921875,
    // so they can exceed 1.
    EXPECT_EQ(ColorKeyframe::fromInt(0xFFFFFF, 128)->red, 1.9921875);
    // The third argument is a packed colour for the added amounts.
    EXPECT_EQ(ColorKeyframe::fromInt(0, 255, 0xFF0000)->toString().str(), "COLOR 0 [0,0,0] [1,0,0]");

    // Each channel is blended by itself and rounded: 127.5 becomes 128, which is 0x80, both for
    // falling red and for rising blue.
    EXPECT_EQ(ColorKeyframe::interpolate(0xFF0000, 0x0000FF, 0.5), 0x800080);
    // Bits above the 24 of the colour are dropped even at a fraction of exactly 0 or 1, where an
    // end could have been returned unchanged.
    EXPECT_EQ(ColorKeyframe::interpolate(static_cast<int32_t>(0xAB123456u), 0x654321, 0), 0x123456);
    EXPECT_EQ(ColorKeyframe::interpolate(0x123456, static_cast<int32_t>(0xAB654321u), 1), 0x654321);
    // A channel wraps instead of stopping at 0xFF: 255 * 2 = 510 = 0x1FE, and the low byte 0xFE
    // remains.
    EXPECT_EQ(ColorKeyframe::interpolate(0, 0xFFFFFF, 2), 0xFEFEFE);
    // Any fraction, NaN included, gives some colour of 24 bits.
    EXPECT_EQ(ColorKeyframe::interpolate(0, 0xFFFFFF, NAN) & ~0xFFFFFF, 0);
}

TEST_F(KeyframeKindsTest, WrongKindsAndNullsRaiseScriptErrors) {
    auto a = rt::make<AlphaKeyframe>();
    auto target = rt::make<display::Animatable>();
    EXPECT_EQ(errorOf([&] { a->interp(rt::make<XKeyframe>().get(), 0.5); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { a->set(nullptr); }), "Null Object Reference");
    // Both kinds hold two numbers, but they are unrelated classes, so one cannot be set from the
    // other.
    EXPECT_EQ(errorOf([&] { rt::make<PositionKeyframe>()->set(rt::make<ScaleKeyframe>().get()); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { a->apply(rt::Dynamic(rt::make<XKeyframe>())); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { a->setFromObject(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { rt::make<DarkenKeyframe>()->apply(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { a->load(nullptr); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { a->save(nullptr); }), "");  // at its default it writes nothing
    EXPECT_EQ(errorOf([&] { rt::make<AlphaKeyframe>(0.5)->save(nullptr); }), "Null Object Reference");
    // Unlike the alpha kind, the colour kind needs an element even when all its values are at
    // their defaults.
    EXPECT_EQ(errorOf([&] { rt::make<ColorKeyframe>()->save(nullptr); }), "Null Object Reference");
    // The element is valid, so the error comes from the kind itself, which supports neither saving
    // nor loading.
    EXPECT_EQ(errorOf([&] { rt::make<ShakeKeyframe>()->save(platform::Xml::createElement(rt::String("k")).get()); }),
              "Not Implemented.");
    EXPECT_EQ(errorOf([&] { rt::make<ShakeKeyframe>()->load(platform::Xml::createElement(rt::String("k")).get()); }),
              "Not Implemented.");
    // A transform replaced by null is reached as null.
    target->transform = nullptr;
    EXPECT_EQ(errorOf([&] { rt::make<XKeyframe>()->apply(rt::Dynamic(target)); }), "Null Object Reference");

    // By name: another kind of object is an invalid cast, a field that is none is refused.
    const rt::Dynamic other[] = {rt::Dynamic(target)};
    EXPECT_EQ(errorOf([&] { rt::callMethod(rt::Dynamic(a), "set", rt::Args(other, 1)); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { rt::writeMember(rt::Dynamic(a), "beta", rt::Dynamic(1), false); }), "Invalid field:beta");
    rt::writeMember(rt::Dynamic(a), "alpha", rt::Dynamic(true), false);
    EXPECT_EQ(a->alpha, 1);
    // Reading an unknown field gives null where writing one raises an error.
    EXPECT_TRUE(rt::readMember(rt::Dynamic(a), "beta", false).isNull());

    // The null kind accepts anything.
    auto n = rt::make<NullKeyframe>();
    // None of these calls looks at its argument, so the nulls that raise errors for the alpha kind
    // pass here.
    n->apply(rt::Dynamic());
    n->save(nullptr);
    n->load(nullptr);
    n->frame = 3;
    EXPECT_EQ(n->toString().str(), "NULL 3");
    // The blend is a new keyframe of frame 0; the receiver's frame of 3 is not carried over.
    EXPECT_EQ(n->interp(nullptr, 9)->toString().str(), "NULL 0");
    EXPECT_EQ(errorOf([&] { rt::callMethod(rt::Dynamic(n), "set", rt::Args(other, 1)); }), "");
}

TEST_F(KeyframeKindsTest, SetPosReportsAChange) {
    auto p = rt::make<CenterKeyframe>(1, 2);
    // Returns whether either coordinate changed, so setting the present position gives false.
    EXPECT_FALSE(p->setPos(1, 2));
    EXPECT_TRUE(p->setPos(1, 3));
    EXPECT_EQ(p->y, 3);
    const rt::Dynamic none[] = {rt::Dynamic(), rt::Dynamic()};
    // Nulls passed by name arrive as 0. That moves (1, 3) to (0, 0), which is a change.
    EXPECT_TRUE(rt::toBool(rt::callMethod(rt::Dynamic(p), "setPos", rt::Args(none, 2))));
    EXPECT_EQ(p->toString().str(), "CEN 0 [0,0]");
}

}  // namespace
}  // namespace quonda::lerp::test
